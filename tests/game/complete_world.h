/*
 * Starts a whole game inside the constructor and then lets a test drive its round-complete popup
 * directly. Level tables, when asked for, are written first, then the engine gets its fakes, and
 * last the app is started on it. From there a test sets parameters, opens the popup with show(),
 * touches it with press() and reads coins or stored levels back through the app's own modules.
 * Time moves only when the engine is advanced, so a test that waits for something must advance it.
 */
#pragma once
// The round-complete popup's world for tests: the real entry script on the virtual clock
// over a game type's build, with the popup's small layout from tests/data/complete laid
// over it and, when asked, level tables of a given shape; fake native dialogs and a
// recording analytics library.
#include "game/main.h"
#include "game/mgr_game.h"
#include "game/pop_complete.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_point.h"
#include "platform/services/analytics.h"
#include "support/fake_native_dialogs.h"
#include "support/test_env.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace complete_test {

using nlohmann::json;

// Level tables of `stage_count` stages of `per_stage` levels each.
inline void write_tables(const test::temp_dir& into, int stage_count, int per_stage) {
    json stages = json::object(), levels = json::object();
    // Level ids run on across stages: with 2 stages of 3 levels, stage 2 gets first = 4 and last =
    // 6, so "4-6". Only level 4 of it starts unlocked.
    for (int s = 1; s <= stage_count; ++s) {
        int first = (s - 1) * per_stage + 1, last = s * per_stage;
        stages[std::to_string(s)] = {{"stageid", s},      {"levels", std::to_string(first) + "-" + std::to_string(last)},
                                     {"unlocked", 1},     {"title", "Pack " + std::to_string(s)},
                                     {"short_title", "P"}, {"price", 0}};
        for (int l = first; l <= last; ++l)
            levels[std::to_string(l)] = {{"unlocked", l == first ? 1 : 0}, {"title", "GUITAR"}, {"ftype", ".png"},
                                         {"default_answer", ""},           {"flag", ""},        {"boards_count", 9},
                                         {"boards_flip_count", 3},         {"quiz_type", "boards"},
                                         {"level", 1},                     {"license", "Public domain"}};
    }
    into.write("kobaltix_app/level/stages.jsn", stages.dump());
    into.write("kobaltix_app/level/levels.jsn", levels.dump());
}

class complete_world {
public:
    // tables: {stages, levels a stage}; none keeps the build's own.
    explicit complete_world(const std::string& gametype, std::optional<std::pair<int, int>> tables = std::nullopt,
                            platform::device_profile device = {}) {
        // Comes before the app starts, so that its start-up finds the tables in place. Without
        // tables the directory stays empty and the build's own are found.
        if (tables) write_tables(_tables, tables->first, tables->second);
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({_tables.path(), std::string(KX_TEST_DIR) + "/data/complete", src + "/apps/" + gametype,
                                   src + "/assets"},
                                  _data.path()),
            std::move(device));
        // The engine takes ownership, so the raw pointer is kept before the move and is valid only
        // as long as eng lives. The same goes for analytics below.
        auto fake = std::make_unique<platform::fake_native_dialogs>();
        dialogs = fake.get();
        eng->set_dialogs(std::move(fake));
        auto recording = std::make_unique<platform::recording_analytics_service>();
        analytics = recording.get();
        eng->set_analytics(std::move(recording));
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(200);
    }
    // The temporary directories are declared last and would be destroyed first. Resetting here
    // ends the app, then the engine it refers to, while both directories still exist.
    ~complete_world() {
        app.reset();
        eng.reset();
    }

    kx::registry& reg() { return app->modules(); }
    kx::kobaltix_public& fw() { return *reg().bound_as<kx::kobaltix_public>("kobaltix"); }
    kx::mgr_popup& popups() { return reg().get<kx::mgr_popup>(); }
    kx::mgr_level& levels() { return reg().get<kx::mgr_level>(); }
    game::mgr_game& games() { return reg().get<game::mgr_game>("mgr_game"); }
    void set_param(const std::string& key, json value) {
        reg().get<kx::mod_data>().set("appparams", key, std::move(value));
    }
    // A missing coin counter reads as 0, the same as an empty purse.
    int64_t coins() { return fw().iap_get_var(kx::mod_point::coins).value_or(0); }
    // Empty when nothing is stored for the stage. The id may be stored as text or as a number:
    // {"2": "7"} and {"2": 7} both give 7 for stage 2.
    std::optional<int> stored_level(int stageid) {
        json ids = fw().get_app_value("cur_levelids");
        auto key = std::to_string(stageid);
        if (!ids.is_object() || !ids.contains(key)) return std::nullopt;
        return ids[key].is_string() ? std::stoi(ids[key].get<std::string>()) : ids[key].get<int>();
    }

    game::pop_complete* show(json params) {
        kx::popup_options o;
        o.params = std::move(params);
        o.isModal = true;
        o.bgalpha = 0.8;
        popups().show(game::pop_complete::module_name, o);
        return open();
    }
    // Null when the popup is not there. The pointer does not own the popup, so ask again after
    // anything that may close it.
    game::pop_complete* open() {
        return dynamic_cast<game::pop_complete*>(popups().getScene(game::pop_complete::module_name).get());
    }
    // On a phone, the analytics library gets the events and shares reach the share sheet.
    static platform::device_profile phone() {
        platform::device_profile d;
        d.environment = "device";
        d.platform = "iPhone OS";
        return d;
    }
    static json regular(int levelid, int stageid) { return {{"levelid", levelid}, {"stageid", stageid}}; }
    // The inner list of answerLayout stays a JSON array of two strings, since its elements are not
    // key and value pairs.
    static json guide() {
        return {{"noFirstUser", true},
                {"levelid", 1},
                {"stageid", 1},
                {"guideRoundData",
                 {{"answer", "CAT"}, {"answernospace", "CAT"}, {"answerLayout", {"CAT", ""}}, {"round", 1}}}};
    }

    // A finger through the loop on the centre of the popup's node.
    void press(const std::string& id) {
        // The popup must be open and hold the node. The box is taken once, so the release lands
        // where the press did even if the node moves meanwhile.
        auto b = open()->root()->find(id)->obj()->content_bounds();
        eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->advance(20);
        eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->advance(200);
    }

    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;
    platform::fake_native_dialogs* dialogs = nullptr;
    platform::recording_analytics_service* analytics = nullptr;

private:
    test::temp_dir _tables, _data;
};

}  // namespace complete_test
