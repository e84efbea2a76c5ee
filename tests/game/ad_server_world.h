#pragma once
// The maker's server on loopback for the game played headless: it answers the app request
// with the ad data a test gives, whose img_base points back at it, and serves the ad
// pictures by name. The game's clock waits for the loopback's answers, so a download takes no
// game time, as on a fast network.
#include "kobaltix/core/mod_data.h"
#include "platform/services/http.h"
#include "support/game_driver.h"
#include "support/loopback_server.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ads_e2e {

using json = nlohmann::json;

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture the art tools made for a sample app.
inline std::string shipped_picture(const std::string& gametype, const std::string& name) {
    return read_bytes(std::string(KX_SOURCE_DIR) + "/apps/" + gametype + "/kobaltix_app/ads/images/" + name);
}

// The real HTTP client, counting the requests whose answer has not reached the loop's
// queue yet (the worker hands every answer over through the poster given here).
class counting_http : public platform::http_client {
public:
    explicit counting_http(platform::engine& eng)
        : _inner(std::make_unique<platform::curl_http_client>([&eng, handed = _handed](std::function<void()> fn) {
              eng.post(std::move(fn));
              ++*handed;
          })) {}
    platform::http_handle request(platform::http_request req, platform::http_completion done) override {
        ++_asked;
        return _inner->request(std::move(req), std::move(done));
    }
    bool cancel(platform::http_handle handle) override {
        // A dropped request hands nothing over.
        bool dropped = _inner->cancel(handle);
        if (dropped) ++*_handed;
        return dropped;
    }
    bool all_answered() const { return *_handed >= _asked; }

private:
    int _asked = 0;
    std::shared_ptr<std::atomic<int>> _handed = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<platform::curl_http_client> _inner;
};

// One record of a house list with open dates.
inline json house(const std::string& method, int adid, const std::string& aid, const std::string& img, int w, int h,
                  json extra = json::object()) {
    json r = {{"ad_method", method}, {"adid", adid},  {"aid", aid},     {"priority", 1},
              {"img", img},          {"width", w},    {"height", h},    {"begin_date", "0000-00-00 00:00:00"},
              {"end_date", "0000-00-00 00:00:00"}};
    r.update(extra);
    return r;
}

class ad_server {
public:
    // ads: the ad data of the reply, img_base set to this server; pictures: name below
    // img_base -> bytes. Neither changes once the server answers.
    void serve(json ads, std::map<std::string, std::string> pictures) {
        ads["img_base"] = base() + "/img/";
        std::string reply = json{{"ads", std::move(ads)}}.dump();
        http.on([reply, pictures = std::move(pictures)](const httplib::Request& req, httplib::Response& res) {
            if (req.method == "POST" && req.path == "/a/") {
                res.set_content(reply, "application/json");
                return;
            }
            const std::string prefix = "/img/";
            if (req.method == "GET" && req.path.rfind(prefix, 0) == 0) {
                auto it = pictures.find(req.path.substr(prefix.size()));
                if (it != pictures.end()) {
                    res.set_content(it->second, "image/png");
                    return;
                }
            }
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
    }
    std::string base() const { return http.base(); }
    int gets_of(const std::string& name) {
        int n = 0;
        for (const auto& r : http.requests()) n += r.method == "GET" && r.path == "/img/" + name;
        return n;
    }

    // Points the game at this server (as --server does) and lets its clock wait for the answers.
    void attach(test::game_driver& game) {
        game.before_start = [this](platform::engine& eng) {
            eng.settings["server"] = base();
            auto client = std::make_unique<counting_http>(eng);
            _client = client.get();
            eng.set_http(std::move(client));
        };
        game.advance_by = [this, &game](int64_t ms) {
            auto& eng = game.eng();
            for (int64_t left = ms; left > 0; left -= step_ms) {
                wait_for_answers();
                eng.advance(std::min(left, step_ms));
            }
        };
    }
    // Waits, in real time, until every request sent has its answer queued for the loop;
    // the next frame runs it.
    void wait_for_answers() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (_client && !_client->all_answered() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    test::loopback_server http;

private:
    static constexpr int64_t step_ms = 20;
    counting_http* _client = nullptr;
};

// The game has the server's reply once the ad data's img_base is the server's.
inline bool has_reply(test::game_driver& game, const ad_server& server, int64_t timeout_ms = 8000) {
    return game.wait_for(
        [&] {
            auto base = game.modules().get<kx::mod_data>().get("ads", "img_base");
            return base.is_string() && base.get<std::string>() == server.base() + "/img/";
        },
        timeout_ms);
}

// The picture a house ad's group shows, wherever the cache put it.
inline const platform::image* picture_in(const platform::display_object* o) {
    if (auto* img = dynamic_cast<const platform::image*>(o)) return img;
    if (auto* g = dynamic_cast<const platform::group*>(o))
        for (auto& c : g->children())
            if (auto* img = picture_in(c.get())) return img;
    return nullptr;
}

// The mean colour of a rectangle of a picture file, in 0..255 per channel.
inline std::optional<std::array<double, 3>> mean_colour(const std::string& path, int x0, int y0, int x1, int y1) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(s->w, x1), y1 = std::min(s->h, y1);
    std::array<double, 3> sum{0, 0, 0};
    double n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    SDL_FreeSurface(s);
    if (n == 0) return std::nullopt;
    for (auto& c : sum) c /= n;
    return sum;
}

}  // namespace ads_e2e
