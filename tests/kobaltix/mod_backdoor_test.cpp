// The hidden console: the touches that open it, its gate on release builds, and every
// command's stored value, alert and event.
#include "kobaltix/services/mod_backdoor.h"

#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/mod_fps_overlay.h"
#include "kobaltix/services/mod_iap.h"
#include "support/fake_native_dialogs.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

struct console_world {
    // debug_file: the build's debug configuration, or none for a release build.
    explicit console_world(platform::device_profile device = {}, std::optional<std::string> debug_file = std::nullopt,
                           json appparams = json::object()) {
        std::string store = device.store;
        app.write("kobaltix_app/dat/appparams_" + store + ".jsn", appparams.dump());
        app.write("kobaltix_app/dat/appcfg_" + store + ".jsn", R"({"ver": "1.0"})");
        if (debug_file) app.write("kobaltix_app/debug.jsn", *debug_file);
        platform::engine_config cfg;
        cfg.fps = 100;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()), device, cfg);
        auto d = std::make_unique<platform::fake_native_dialogs>();
        dialogs = d.get();
        eng->set_dialogs(std::move(d));
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        kobaltix = kx::bootstrap(*reg);
        kobaltix->init();
        eng->runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            if (ev.phase == "backdoor") events.push_back({ev.data.value("type", ""), ev.data.value("is_error", false)});
            return false;
        });
        trigger = std::make_shared<platform::rect>(100, 100);
        trigger->x = trigger->y = 100;
        eng->stage()->insert(trigger);
        eng->advance(1000);
    }
    ~console_world() {
        kobaltix.reset();
        reg.reset();
    }

    kx::mod_backdoor& console() { return reg->get<kx::mod_backdoor>(); }
    bool prompt_open() { return reg->get<kx::mgr_popup>().getScene(kx::input_prompts::dialog_name) != nullptr; }
    // A finger down and up on the trigger; true when the touch was swallowed.
    bool touch_trigger() {
        bool swallowed = eng->input().touch("began", 100, 100, eng->now());
        eng->input().touch("ended", 100, 100, eng->now());
        return swallowed;
    }
    void touches(int n, int64_t apart_ms = 50) {
        for (int i = 0; i < n; ++i) {
            touch_trigger();
            eng->advance(apart_ms);
        }
    }
    json sys(const std::string& key) { return reg->get<kx::mod_data>().get("sys", key); }
    size_t alerts_titled(const std::string& title) const {
        size_t n = 0;
        for (const auto& a : dialogs->shown()) n += a.title == title;
        return n;
    }
    // Answers every native alert, so the queue shows the next.
    void dismiss_alerts() {
        for (int i = 0; i < 20 && dialogs->top(); ++i) {
            dialogs->click(1);
            eng->advance(150);
        }
    }

    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* dialogs = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    std::shared_ptr<platform::rect> trigger;
    struct heard {
        std::string type;
        bool is_error;
    };
    std::vector<heard> events;
};

platform::device_profile phone() {
    platform::device_profile d;
    d.environment = "device";
    d.platform = "iPhone OS";
    d.store = "apple";
    return d;
}

// ---- Opening

struct touch_case {
    const char* name;
    bool simulator;
    std::vector<std::pair<int, int64_t>> bursts;  // touches, then a pause in ms
    bool opens;
};

class console_touches : public testing::TestWithParam<touch_case> {};

TEST_P(console_touches, open_the_prompt_only_after_enough_quick_touches) {
    const auto& c = GetParam();
    console_world w(c.simulator ? platform::device_profile{} : phone(), c.simulator ? std::nullopt : std::optional<std::string>(R"({"debug": true})"));
    w.kobaltix->dbg_set_back_door_button(*w.trigger);
    for (auto [n, pause] : c.bursts) {
        w.touches(n);
        w.eng->advance(pause);
    }
    EXPECT_EQ(w.prompt_open(), c.opens);
    if (c.opens) {
        auto* p = dynamic_cast<kx::mod_input_prompt*>(
            w.reg->get<kx::mgr_popup>().getScene(kx::input_prompts::dialog_name).get());
        ASSERT_TRUE(p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, console_touches,
    testing::Values(touch_case{"thirty_quick", false, {{30, 0}}, true},
                    touch_case{"twenty_nine", false, {{29, 0}}, false},
                    // After the pause the next touch only restarts the window.
                    touch_case{"twenty_nine_pause_one", false, {{29, 10000}, {1, 0}}, false},
                    touch_case{"pause_then_thirty", false, {{29, 10000}, {30, 0}}, false},
                    touch_case{"pause_then_thirty_one", false, {{29, 10000}, {31, 0}}, true},
                    touch_case{"too_slow", false, {{15, 9500}, {15, 0}}, false},
                    touch_case{"simulator_two", true, {{2, 0}}, true},
                    touch_case{"simulator_one", true, {{1, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(console_gate, a_release_build_swallows_the_touches_and_opens_nothing) {
    console_world w(phone());
    w.kobaltix->dbg_set_back_door_button(*w.trigger);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(w.touch_trigger());
    w.eng->advance(100);
    EXPECT_FALSE(w.prompt_open());
    w.console().open_console();
    w.eng->advance(100);
    EXPECT_FALSE(w.prompt_open());
    EXPECT_NE(w.kobaltix->iap_get_var("point"), 999);
}

TEST(console_gate, the_debug_file_opens_it_but_a_debug_value_of_false_does_not) {
    console_world off(phone(), R"({"debug": false})");
    EXPECT_FALSE(off.console().allowed());
    console_world on(phone(), R"({"debug": 1})");
    EXPECT_TRUE(on.console().allowed());
    // Switching debug on from the console does not open later consoles on a release build.
    console_world release(phone());
    release.console().inputCallback("debugon");
    EXPECT_TRUE(release.reg->get<kx::syscfg>().is_debug());
    EXPECT_FALSE(release.console().allowed());
}

TEST(console_gate, fastback_makes_two_touches_enough_for_the_rest_of_the_run) {
    console_world w(phone(), R"({"debug": true})");
    w.console().inputCallback("fastback");
    w.kobaltix->dbg_set_back_door_button(*w.trigger);
    w.touches(2);
    EXPECT_TRUE(w.prompt_open());
}

TEST(console_prompt, typed_text_runs_lower_cased_and_cancel_runs_nothing) {
    console_world w;
    w.kobaltix->dbg_set_back_door_button(*w.trigger);
    w.touches(2);
    ASSERT_TRUE(w.prompt_open());
    w.eng->queue_text("Level12");
    w.eng->advance(20);
    auto* p = dynamic_cast<kx::mod_input_prompt*>(w.reg->get<kx::mgr_popup>().getScene(kx::input_prompts::dialog_name).get());
    ASSERT_TRUE(p);
    auto box = p->find("btn_ok")->content_bounds();
    w.eng->queue_touch("began", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
    w.eng->queue_touch("ended", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
    w.eng->advance(100);
    EXPECT_EQ(w.sys("levelswitch"), "12");
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].type, "level12");

    w.touches(2);
    ASSERT_TRUE(w.prompt_open());
    p = dynamic_cast<kx::mod_input_prompt*>(w.reg->get<kx::mgr_popup>().getScene(kx::input_prompts::dialog_name).get());
    box = p->find("btn_cancel")->content_bounds();
    w.eng->queue_touch("began", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
    w.eng->queue_touch("ended", (box.x_min + box.x_max) / 2, (box.y_min + box.y_max) / 2);
    w.eng->advance(100);
    EXPECT_FALSE(w.prompt_open());
    EXPECT_EQ(w.events.size(), 1u);
}

// ---- Commands

struct command_case {
    const char* cmd;
    const char* key;  // the sys key it sets, or null
    json value;       // null: removed
};

class console_commands : public testing::TestWithParam<command_case> {};

TEST_P(console_commands, store_their_value_alert_success_and_tell_the_game_they_were_known) {
    const auto& c = GetParam();
    console_world w;
    // Something to remove for the commands that remove.
    for (const char* k : {"updateshort", "u_vungle_mins", "_testupdateCID", "sublevel", "levelswitch",
                          "debug_interval_as", "debug_no_first_seconds_as"})
        w.reg->get<kx::mod_data>().set("sys", k, 5);
    w.console().inputCallback(c.cmd);
    w.eng->advance(150);  // the alert queue shows 100 ms later
    if (c.key) {
        EXPECT_EQ(w.sys(c.key), c.value) << c.cmd;
    }
    ASSERT_FALSE(w.dialogs->shown().empty()) << c.cmd;
    EXPECT_EQ(w.dialogs->shown()[0].title, c.cmd);
    EXPECT_EQ(w.dialogs->shown()[0].message, "success");
    EXPECT_EQ(w.dialogs->shown()[0].buttons, std::vector<std::string>{"OK"});
    ASSERT_EQ(w.events.size(), 1u);
    EXPECT_EQ(w.events[0].type, c.cmd);
    EXPECT_FALSE(w.events[0].is_error);
}

INSTANTIATE_TEST_SUITE_P(
    table, console_commands,
    testing::Values(command_case{"update", "updateshort", nullptr}, command_case{"updateshort", "updateshort", 1},
                    command_case{"rmvideoad", "u_vungle_mins", nullptr}, command_case{"videoad", "u_vungle_mins", 1},
                    command_case{"rmtestupdate", "_testupdateCID", nullptr},
                    command_case{"testupdate", "_testupdateCID", 9999}, command_case{"sublevel", "sublevel", true},
                    command_case{"showlevel", "showlevel", true}, command_case{"hidelevel", "showlevel", false},
                    command_case{"level12", "levelswitch", "12"}, command_case{"12level", "levelswitch", "12"},
                    command_case{"level7x3", "levelswitch", "7"}, command_case{"mixlevel", "levelswitch", nullptr},
                    command_case{"debuginterval-as", "debug_interval_as", 60},
                    command_case{"debuginterval_update", "debug_interval_update", 60},
                    command_case{"rmdebuginterval_as", "debug_interval_as", nullptr},
                    command_case{"rmdebuginterval-as", "debug_interval_as", nullptr},
                    command_case{"debugnofirst_as", "debug_no_first_seconds_as", 60},
                    command_case{"rmdebugnofirst-as", "debug_no_first_seconds_as", nullptr},
                    command_case{"debugon", nullptr, nullptr}, command_case{"fastback", nullptr, nullptr},
                    command_case{"fpsdebug", nullptr, nullptr}));

TEST(console_command, rich_and_poor_set_every_consumable_counter) {
    console_world w;
    w.console().inputCallback("rich");
    for (const char* name : {"point", "reveal", "remove", "skip", "morereveal"})
        EXPECT_EQ(w.kobaltix->iap_get_var(name), 999) << name;
    w.console().inputCallback("poor");
    for (const char* name : {"point", "reveal", "remove", "skip", "morereveal"})
        EXPECT_EQ(w.kobaltix->iap_get_var(name), 1) << name;
    EXPECT_EQ(w.sys("iap_v_point"), 1);
}

TEST(console_command, rvsort_stores_the_rest_even_when_it_is_nothing) {
    console_world w;
    w.console().inputCallback("rvsortvungle,admob");
    EXPECT_EQ(w.reg->get<kx::mod_data>().get("appparams", "video_sort"), "vungle,admob");
    w.console().inputCallback("rvsort");
    EXPECT_EQ(w.reg->get<kx::mod_data>().get("appparams", "video_sort"), "");
}

TEST(console_command, fpsdebug_opens_one_overlay_of_frames_and_texture_memory) {
    console_world w;
    w.console().inputCallback("fpsdebug");
    w.console().inputCallback("fpsdebug");
    auto& overlay = w.reg->get<kx::mod_fps_overlay>();
    ASSERT_TRUE(overlay.is_open());
    w.eng->advance(1000);
    // A second of frames at 100 a second, give or take the frame the overlay opened in.
    const std::string shown = overlay.label()->get_text();
    EXPECT_TRUE(shown == kx::mod_fps_overlay::text_for(100, 0) || shown == kx::mod_fps_overlay::text_for(99, 0)) << shown;
    EXPECT_EQ(kx::mod_fps_overlay::text_for(30, 3 * 1024 * 1024 / 2), "FPS 30  TEX 1.5 MB");
    int overlays = 0;
    for (auto& c : w.eng->stage()->children()) overlays += c->id == "kx_fps_overlay";
    EXPECT_EQ(overlays, 1);
}

TEST(console_command, the_ad_ids_come_from_the_shipped_file_or_the_present_parameters) {
    json params = {{"ad_admob_id", "adm-1"}, {"ad_admob_int_id", "adm-2"}, {"ad_chartboost_id", "cb"},
                   {"ad_vungle_id", "vg"}};
    console_world w({}, std::nullopt, params);
    w.console().inputCallback("defaultadid");
    w.eng->advance(150);
    w.dismiss_alerts();
    w.reg->get<kx::mod_data>().set("appparams", "ad_colony_id", "col");
    w.console().inputCallback("adid");
    w.eng->advance(150);
    w.dismiss_alerts();
    const auto& shown = w.dialogs->shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].title, "defaultadid show");
    EXPECT_EQ(shown[0].message,
              "ad_admob_id:adm-1\nad_admob_int_id:adm-2\nad_chartboost_id:cb\nad_colony_id:\nad_vungle_id:vg");
    EXPECT_EQ(shown[1].title, "defaultadid");
    EXPECT_EQ(shown[2].title, "adid show");
    EXPECT_NE(shown[2].message.find("ad_colony_id:col\n"), std::string::npos);
}

TEST(console_command, defaultadid_names_the_missing_file) {
    console_world w;
    std::filesystem::remove(std::filesystem::path(w.app.path()) / "kobaltix_app/dat/appparams_google.jsn");
    w.console().inputCallback("defaultadid");
    w.eng->advance(150);
    ASSERT_FALSE(w.dialogs->shown().empty());
    EXPECT_EQ(w.dialogs->shown()[0].message, "kobaltix_app/dat/appparams_google.jsn not exists");
}

TEST(console_command, game_commands_and_unknown_text_reach_the_game_alone) {
    console_world w;
    const std::string odd[] = {"timeshort", "hello world", "", std::string("\xff\xfe", 2) + "cmd",
                               std::string(10000, 'z'), "\xF0\x9F\x98\x80", "rvsor"};
    for (const auto& cmd : odd) w.console().inputCallback(cmd);
    w.eng->advance(150);
    EXPECT_TRUE(w.dialogs->shown().empty());
    ASSERT_EQ(w.events.size(), std::size(odd));
    for (const auto& e : w.events) {
        EXPECT_TRUE(e.is_error);
        EXPECT_NO_THROW((void)json(e.type).dump());
    }
    EXPECT_EQ(w.events[0].type, "timeshort");
    EXPECT_EQ(w.events[3].type, "\xEF\xBF\xBD\xEF\xBF\xBD" "cmd");
}

}  // namespace
