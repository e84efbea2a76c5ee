#pragma once
// A world for the level manager, the level counters and analytics: level tables written by
// the test, the data-store sections they use, a recording analytics service, and stand-ins
// for the game network and the ads hub. reload() starts the same app again on the same files.
#include "fw_env.h"
#include "kobaltix/levels/level_hooks.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/levels/mgr_levelhelper.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/core/syscfg.h"
#include "platform/services/analytics.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kx_test {

// Records what the level manager reports to the game network.
class fake_game_network : public kx::module, public kx::level_game_network {
public:
    void onLevelComplete(int level_id) override { achievements.push_back(level_id); }
    void setScore(int64_t score) override { scores.push_back(score); }
    std::vector<int> achievements;
    std::vector<int64_t> scores;
};

// Records the prompts asked of the ads hub.
class fake_rate_prompts : public kx::module, public kx::level_rate_prompts {
public:
    struct ask {
        std::string call;
        platform::scene* scene;
        std::string tag;
        nlohmann::json params;
    };
    void show_rate_after_use(platform::scene* scene, const std::string& tag, const nlohmann::json& params) override {
        asks.push_back({"show_rate_after_use", scene, tag, params});
    }
    void show_rate_mssage_screen_ad(platform::scene* scene, const std::string& tag,
                                    const nlohmann::json& params) override {
        asks.push_back({"show_rate_mssage_screen_ad", scene, tag, params});
    }
    std::vector<ask> asks;
};

// Counts the finished saves of one file in a folder: every save ends in a rename onto it.
class save_counter {
public:
    save_counter(const std::filesystem::path& folder, std::string name) : _name(std::move(name)) {
        std::filesystem::create_directories(folder);
        // Non-blocking, so that take() can empty the queue and return instead of waiting for the
        // next save.
        _fd = inotify_init1(IN_NONBLOCK);
        // The watch sits on the folder because a rename puts a new file in place of the old one,
        // and a watch on the file would stay with the old. A file written directly under the name
        // counts too, when it is closed. The folder has to exist first, or the watch cannot be
        // added.
        if (_fd >= 0) inotify_add_watch(_fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~save_counter() {
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor a second time.
    save_counter(const save_counter&) = delete;
    save_counter& operator=(const save_counter&) = delete;

    // Saves since the last call.
    int take() {
        int count = 0;
        alignas(inotify_event) char buf[8192];
        for (;;) {
            ssize_t n = ::read(_fd, buf, sizeof buf);
            if (n <= 0) break;
            for (char* p = buf; p < buf + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                // The name is padded with zero bytes and len covers the padding, so it is compared
                // as a C string; an event with len 0 carries no name.
                if (ev->len > 0 && _name == ev->name) ++count;
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return count;
    }
    bool ok() const { return _fd >= 0; }

private:
    std::string _name;
    int _fd = -1;
};

class level_world {
public:
    static constexpr const char* stages_name = "kobaltix_app/level/stages.jsn";
    static constexpr const char* levels_name = "kobaltix_app/level/levels.jsn";
    static constexpr const char* params_name = "kobaltix_app/level/params.jsn";

    explicit level_world(platform::device_profile device = {}) : env(device) {
        std::filesystem::create_directories(env.root / "data" / "documents");
        install_analytics();
        prepare(*env.reg);
    }

    // Each call overwrites all three files: leaving params out replaces earlier ones with an empty
    // array.
    void tables(const nlohmann::json& stages, const nlohmann::json& levels,
                const nlohmann::json& params = nlohmann::json::array()) {
        env.write_resource(stages_name, stages.dump());
        env.write_resource(levels_name, levels.dump());
        env.write_resource(params_name, params.dump());
    }

    kx::registry& reg() { return _second ? *_second : *env.reg; }
    kx::mgr_level& level() { return reg().get<kx::mgr_level>(); }
    kx::mgr_levelhelper& helper() { return reg().get<kx::mgr_levelhelper>(); }
    kx::mod_data& data() { return reg().get<kx::mod_data>(); }
    kx::mod_log_event& events() { return reg().get<kx::mod_log_event>(); }

    kx::mgr_level& start() {
        kx::mgr_level& l = level();
        l.init();
        return l;
    }
    // The app starts again: a fresh registry over the same folders and files.
    kx::mgr_level& reload() {
        // A later reload drops the previous second registry before building the next; the first
        // registry stays in env.reg throughout.
        _second.reset();
        _second = std::make_unique<kx::registry>(*env.eng);
        kx::register_framework_modules(*_second);
        // The new registry knows no settings sections yet, so they are declared before start()
        // runs init().
        prepare(*_second);
        return start();
    }

    std::shared_ptr<fake_game_network> bind_game_network() {
        auto n = std::make_shared<fake_game_network>();
        reg().bind("mgr_gamenetworks", n);
        return n;
    }
    std::shared_ptr<fake_rate_prompts> bind_ads() {
        auto a = std::make_shared<fake_rate_prompts>();
        reg().bind("mod_ads", a);
        return a;
    }

    std::string error_log() const { return fw_env::slurp(env.documents_file("error.log")); }
    bool progress_saved() const { return std::filesystem::exists(env.documents_file("levels.jsn")); }

    fw_env env;
    // Owned by the engine, which a reload keeps, so events from before and after a reload gather
    // in the same recorder.
    platform::recording_analytics_service* analytics = nullptr;

private:
    void install_analytics() {
        auto a = std::make_unique<platform::recording_analytics_service>();
        analytics = a.get();
        env.eng->set_analytics(std::move(a));
    }
    static void prepare(kx::registry& r) {
        r.get<kx::syscfg>().init();
        auto& d = r.get<kx::mod_data>();
        d.add_setting("sys", "sys.jsn", platform::base_dir::caches, "");
        d.add_setting("app", "app.jsn", platform::base_dir::documents, "");
        d.add_setting("levels", "levels.jsn", platform::base_dir::documents, "");
        d.add_setting("appparams", "", platform::base_dir::caches, "");
    }

    // Declared after env so that it is destroyed first: it was built on the engine that env owns.
    std::unique_ptr<kx::registry> _second;
};

// Three stages: "1-3,4" (open), "5-6" and "7" (locked). Only level 1 starts open; level 6
// has no entry in the level table.
inline nlohmann::json three_stages() {
    // Ids and flags are numbers in some stages and text in others, as in stageid 1 and "2", or
    // unlocked 0 and "0", so a reader of the table must accept both.
    return {{"1", {{"stageid", 1}, {"levels", "1-3,4"}, {"unlocked", 1}, {"title", "Home"}, {"short_title", "H"}}},
            {"2", {{"stageid", "2"}, {"levels", "5-6"}, {"unlocked", 0}, {"title", "Zoo"}}},
            {"3", {{"stageid", 3}, {"levels", "7"}, {"unlocked", "0"}, {"title", "Sea"}}}};
}

inline nlohmann::json seven_levels() {
    nlohmann::json levels = nlohmann::json::object();
    const char* titles[] = {"APPLE", "HOUSE", "GUITAR", "CHAIR", "TIGER", "", "WHALE"};
    for (int id = 1; id <= 7; ++id) {
        // The empty title keeps the array in step with the ids: level 7 still takes titles[6],
        // "WHALE".
        if (id == 6) continue;
        levels[std::to_string(id)] = {{"unlocked", id == 1 ? 1 : 0}, {"title", titles[id - 1]}, {"ftype", ".png"}};
    }
    return levels;
}

}  // namespace kx_test
