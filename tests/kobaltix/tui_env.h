#pragma once
// A framework world for layout tests: layout files, pictures and sheets written into the
// game's resource folder at test time, the layout loader, and a finger on the stage.
#include "fw_env.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kx_test {

struct rgba {
    uint8_t r, g, b, a = 255;
};

class tui_env {
public:
    tui_env() { std::filesystem::create_directories(env.root / "data" / "documents"); }

    // A game layout, by the name the game loads it with.
    void layout(const std::string& name, const nlohmann::json& doc) { env.write_resource("res/" + name, doc.dump()); }
    void remove_layout(const std::string& name) { std::filesystem::remove(env.root / "res" / "res" / name); }

    // A picture of one colour, written as a real PNG under the game's resources.
    void png(const std::string& name, int w, int h, rgba c = {200, 40, 40}) {
        auto path = env.root / "res" / "res" / name;
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    // A sheet of frames of w x h in one row, each its own colour, named in order.
    void sheet(const std::string& name, int w, int h, const std::vector<std::string>& names,
               const std::vector<rgba>& colours) {
        int n = static_cast<int>(names.size());
        auto path = env.root / "res" / "res" / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * n, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        nlohmann::json frames = nlohmann::json::array(), table = nlohmann::json::object();
        for (int i = 0; i < n; ++i) {
            SDL_Rect r{i * w, 0, w, h};
            const rgba& c = colours[static_cast<size_t>(i) % colours.size()];
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
            frames.push_back({{"x", i * w}, {"y", 0}, {"width", w}, {"height", h}});
            table[names[static_cast<size_t>(i)]] = i + 1;
        }
        ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        env.write_resource("res/" + name + ".jsn",
                           nlohmann::json{{"options", {{"frames", frames}}}, {"names", table}}.dump());
    }

    kx::mgr_tui& tui() { return env.reg->get<kx::mgr_tui>(); }
    kx::mod_utils& utils() { return env.reg->get<kx::mod_utils>(); }

    kx::tui_node_ptr load(const std::string& name, kx::tui_handler handler = {}, kx::tui_options_ptr options = nullptr) {
        auto root = tui().loadtui(name, std::move(handler), std::move(options));
        if (root) env.eng->stage()->insert(root->display());
        return root;
    }

    // A finger on the stage, at the clock's present time.
    bool touch(const std::string& phase, double x, double y) {
        return env.eng->input().touch(phase, x, y, env.eng->now());
    }
    void tap(double x, double y) {
        touch("began", x, y);
        touch("ended", x, y);
    }
    void advance(int64_t ms) { env.eng->advance(ms); }

    std::string error_log() const { return fw_env::slurp(env.documents_file("error.log")); }

    fw_env env;
};

// One node entry, to keep the fixtures short.
inline nlohmann::json node(const std::string& type, const std::string& id, nlohmann::json fields = nlohmann::json::object()) {
    fields["type"] = type;
    fields["id"] = id;
    return fields;
}

// A document of the current form whose root group has the screen's size.
inline nlohmann::json document(nlohmann::json children, nlohmann::json root_fields = nlohmann::json::object()) {
    nlohmann::json doc = node("group", "root");
    if (root_fields.is_object()) doc.update(root_fields);
    if (!doc.contains("ver")) doc["ver"] = 3;
    if (!doc.contains("boxsize")) doc["boxsize"] = {100, 100, 1};
    doc["children"] = std::move(children);
    return doc;
}

}  // namespace kx_test
