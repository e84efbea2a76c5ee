// The settings screen of every game type, reached from the main menu through the real entry
// script on the virtual clock with the shipped sample content; the device's alerts, its
// social network, its game network and its sound played by fakes.
#include "game/main.h"
#include "game/mgr_game.h"
#include "game/scn_info.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/levels/mgr_gamenetworks.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_lang.h"
#include "support/device_fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <string>
#include <vector>

namespace {

// The back-key test loops over this list, while the instantiation of settings_e2e at the end
// repeats the same eight names by hand. A new game type has to be added in both places to be
// covered by both.
const char* const every_game_type[] = {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"};

// Names the types whose scene changes slide. The back-key test uses it to choose between
// "fromRight" and "fade" as the expected effect.
bool slides(const std::string& type) { return type == "boards" || type == "brazzel" || type == "zoomin"; }

// Sets the store and the platform and leaves every other field at its default, including the
// environment. "apple" gives iPhone OS and any other name gives Android, so "google" and "amazon"
// differ in the store alone.
platform::device_profile simulator_of(const std::string& store) {
    platform::device_profile d;
    d.store = store;
    d.platform = store == "apple" ? "iPhone OS" : "Android";
    return d;
}

// What one scene change asked for, noted before the change is carried out, so a test can check the
// effect and time as well as the destination.
struct scene_request {
    std::string name, effect;
    int64_t time = 0;
};

// The game over a sample app; files in `overlay` stand in front of the app's own.
struct settings_world {
    // Declared ahead of the engine, so the directories are still there when the engine that was
    // given their paths is destroyed.
    test::temp_dir data, overlay;
    std::unique_ptr<platform::engine> eng;
    // This pointer and the three below it are borrowed. They are for looking at what the game did
    // through the engine and must not be used once the engine is gone.
    platform::fake_native_dialogs* dialogs = nullptr;
    test::fake_social_plugin* social = nullptr;
    test::fake_game_network* games = nullptr;
    platform::recording_audio_service* audio = nullptr;
    // Stays null until start(), so a test can still change the overlay or the device before the
    // game reads anything.
    std::unique_ptr<game::main_app> app;
    std::vector<scene_request> scenes;
    std::string type;

    // Builds the engine with its fakes but no app. The fakes are in place before main_app exists,
    // so the game meets them from its first step.
    explicit settings_world(std::string gametype, platform::device_profile device = simulator_of("apple"))
        : type(std::move(gametype)) {
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({overlay.path(), src + "/apps/" + type, src + "/assets"}, data.path()), device);
        auto fakes = test::put_device_fakes(*eng);
        dialogs = fakes.dialogs;
        social = fakes.social;
        games = fakes.games;
        auto a = std::make_unique<platform::recording_audio_service>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        audio = a.get();
        eng->set_audio(std::move(a));
    }
    ~settings_world() {
        // The app was built on a reference to the engine, so it has to go first.
        app.reset();
        eng.reset();
    }

    // Brings the app up to its main menu, then wraps the scene manager's goto operation. The
    // wrapper is put in after the 200 ms start, so the jump to the first menu is not in `scenes`;
    // later requests are noted and passed on to the original operation.
    void start() {
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(200);
        auto op = eng->scenes().get_goto_op();
        eng->scenes().set_goto_op([this, op](const std::string& name, const platform::scene_options& o) {
            scenes.push_back({name, o.effect, o.time});
            op(name, o);
        });
    }
    // From the main menu, as a player gets there.
    void open_settings() {
        // Starts the app only if the test has not done so. Tests that must prepare levels, a
        // connection or the language call start() themselves first. In either case the main menu
        // has to be the current scene, because its button is what gets tapped.
        if (!app) start();
        tap("btn_setting");
        eng->advance(600);
        // Drops the jump to the settings screen itself, so `scenes` then holds just what the test
        // causes from here on.
        scenes.clear();
        // A fatal assertion in a helper leaves the helper and not the calling test, which runs on
        // after the failure is recorded.
        ASSERT_NE(info(), nullptr);
    }

    // This accessor and the two below it go through `app`, so they need start() to have run.
    kx::registry& modules() { return app->modules(); }
    kx::kobaltix_public& fw() { return *modules().bound_as<kx::kobaltix_public>("kobaltix"); }
    kx::mod_facebook& facebook() { return *modules().bound_as<kx::mod_facebook>("mod_facebook"); }
    // Null when the current scene is some other one, which is how open_settings() notices that the
    // screen did not open.
    game::scn_info* info() { return dynamic_cast<game::scn_info*>(eng->scenes().current()); }
    platform::display_object* node(const std::string& id) { return eng->stage()->find(id); }
    // False for a hidden node and for one that does not exist. It reads the node's own flag and
    // does not look at its parents.
    bool shown(const std::string& id) {
        auto* o = node(id);
        return o && o->visible;
    }
    // Sends a real touch to the centre of the node's bounds, so whatever lies there decides who
    // gets it, and a disabled or covered button behaves as it would for a player. One tap moves
    // the virtual clock by 140 ms, which counts towards the delays that tests measure.
    void tap(const std::string& id) {
        auto* o = node(id);
        ASSERT_NE(o, nullptr) << id;
        auto b = o->content_bounds();
        double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
        eng->queue_touch("began", x, y);
        eng->advance(20);
        eng->queue_touch("ended", x, y);
        eng->advance(120);  // past the press protection
    }
    // The open alert, once the alert queue has shown it (it shows each one 100 ms after it is asked).
    const platform::fake_native_dialogs::shown_alert* alert() {
        eng->advance(100);
        return dialogs->top();
    }
    // Buttons are counted from 1. The clock moves before the click and not after it, so a test
    // must advance by itself when the answer has a delayed effect.
    bool answer(int index) {
        eng->advance(100);
        return dialogs->click(index);
    }
    // Counts over the whole life of the world, so tests take a number first and compare against
    // it. Each matching play adds the bool as 1.
    int clicks() const {
        int n = 0;
        for (const auto& p : audio->plays) n += p.path.find("click") != std::string::npos;
        return n;
    }
    std::vector<std::string> scene_names() const {
        std::vector<std::string> out;
        for (const auto& s : scenes) out.push_back(s.name);
        return out;
    }
};

TEST(scn_info, the_reminder_switch_shows_on_at_first_and_switching_off_cancels_what_was_scheduled) {
    settings_world w("normal");
    w.open_settings();
    EXPECT_TRUE(w.shown("btn_notificationson"));
    EXPECT_FALSE(w.shown("btn_notificationsoff"));
    // Gives the switch something to cancel; with nothing scheduled, the check for an empty pending
    // list would hold without it doing anything.
    w.eng->notifications().schedule("come back", 3600, "", 0);
    int clicks = w.clicks();
    w.tap("btn_notificationson");
    EXPECT_EQ(w.fw().get_app_value("notification"), false);
    EXPECT_TRUE(w.eng->notifications().pending().empty());
    EXPECT_TRUE(w.shown("btn_notificationsoff"));
    EXPECT_FALSE(w.shown("btn_notificationson"));
    w.tap("btn_notificationsoff");
    EXPECT_EQ(w.fw().get_app_value("notification"), true);
    EXPECT_TRUE(w.shown("btn_notificationson"));
    // Both presses click here, unlike those of the sound switch, where one of the two is silent.
    EXPECT_EQ(w.clicks(), clicks + 2);
}

TEST(scn_info, sound_off_makes_no_click_and_sound_on_clicks_after_the_value_is_stored) {
    settings_world w("boards");
    w.open_settings();
    ASSERT_TRUE(w.shown("btn_soundon"));
    EXPECT_FALSE(w.shown("btn_soundoff"));
    int clicks = w.clicks();
    w.tap("btn_soundon");
    // The sound setting is kept as the number 0 or 1, the reminder setting as a bool, and the
    // comparisons follow that.
    EXPECT_EQ(w.fw().get_app_value("Settings.Sound"), 0);
    // The new value is in force before the click would play, so the press that turns the sound off
    // is silent and the one that turns it on is heard.
    EXPECT_EQ(w.clicks(), clicks);
    EXPECT_TRUE(w.shown("btn_soundoff"));
    w.tap("btn_soundoff");
    EXPECT_EQ(w.fw().get_app_value("Settings.Sound"), 1);
    EXPECT_EQ(w.clicks(), clicks + 1);
    // The screen made anew shows what was stored.
    w.fw().set_app_value("Settings.Sound", 0);
    w.fw().set_app_value("notification", false);
    // The screen has to be left and entered again to show the values set behind its back, and
    // open_settings() can only start from the main menu.
    w.eng->scenes().goto_scene("scn_mainmenu");
    w.eng->advance(600);
    w.open_settings();
    EXPECT_TRUE(w.shown("btn_soundoff"));
    EXPECT_FALSE(w.shown("btn_soundon"));
    EXPECT_TRUE(w.shown("btn_notificationsoff"));
    EXPECT_FALSE(w.shown("btn_notificationson"));
}

TEST(scn_info, the_restart_confirmed_resets_only_stage_one_and_opens_the_guess_scene) {
    settings_world w("tandrelo");
    w.start();
    auto& g = w.modules().get<game::mgr_game>(game::mgr_game::module_name);
    auto first1 = g.get_stage_first_levelid(1), first2 = g.get_stage_first_levelid(2);
    ASSERT_TRUE(first1 && first2);
    // The two stages get different offsets, 3 and 2, so a reset of the wrong stage or of both
    // shows up in the checks below.
    g.set_cur_levelid_of_stage(1, *first1 + 3);
    g.set_cur_levelid_of_stage(2, *first2 + 2);
    w.open_settings();
    w.tap("btn_restart");
    const auto* alert = w.alert();
    ASSERT_NE(alert, nullptr) << "the confirmation opens at once";
    EXPECT_EQ(alert->buttons.size(), 2u);
    // The first button keeps everything.
    ASSERT_TRUE(w.answer(1));
    // Leaves time for a scene change, so the empty list means that none was asked for and not that
    // it was still to come.
    w.eng->advance(300);
    EXPECT_EQ(g.get_levelid_in_stage(1), *first1 + 3);
    EXPECT_TRUE(w.scenes.empty());
    w.tap("btn_restart");
    // In this alert button 2 confirms. The disconnect alert has it the other way round: there
    // button 1 confirms.
    ASSERT_TRUE(w.answer(2));
    w.eng->advance(600);
    EXPECT_EQ(g.get_levelid_in_stage(1), *first1);
    // Stage 2 keeps its offset of 2 through both answers.
    EXPECT_EQ(g.get_levelid_in_stage(2), *first2 + 2);
    ASSERT_EQ(w.scenes.size(), 1u);
    EXPECT_EQ(w.scenes[0].name, "scn_guess");
    EXPECT_EQ(w.scenes[0].effect, "fade");
    EXPECT_EQ(w.scenes[0].time, 200);
}

TEST(scn_info, off_apple_stores_the_leaderboard_goes_and_the_disconnect_entry_takes_its_place) {
    struct store_case {
        const char* store;
        bool leaderboard;
    };
    // Each store gets a world of its own, since the store belongs to the device profile handed to
    // the engine at construction.
    for (auto c : {store_case{"apple", true}, store_case{"google", false}, store_case{"amazon", false}}) {
        settings_world w("riddle", simulator_of(c.store));
        w.start();
        double board_y = 0, board_label_y = 0;
        {
            // Where the layout puts the leaderboard entry.
            w.open_settings();
            // The first visit, without a connection, supplies the y positions to compare with. The
            // leaderboard nodes can be read on every store, because off Apple they are hidden and
            // not removed.
            board_y = w.node("btn_gamecenter")->y;
            board_label_y = w.node("lbl_gamecenter")->y;
            EXPECT_FALSE(w.shown("btn_disconnect_fb")) << "not connected";
            EXPECT_FALSE(w.shown("lbl_disconnect_fb"));
        }
        w.facebook().connect({});
        ASSERT_TRUE(w.facebook().is_connected());
        // The connection was made while the settings screen was up, so the screen is opened again
        // to lay out its entries for a connected player.
        w.eng->scenes().goto_scene("scn_mainmenu");
        w.eng->advance(600);
        w.open_settings();
        EXPECT_EQ(w.shown("btn_gamecenter"), c.leaderboard) << c.store;
        EXPECT_EQ(w.shown("lbl_gamecenter"), c.leaderboard) << c.store;
        EXPECT_TRUE(w.shown("btn_disconnect_fb")) << c.store;
        if (!c.leaderboard) {
            EXPECT_DOUBLE_EQ(w.node("btn_disconnect_fb")->y, board_y) << c.store;
            EXPECT_DOUBLE_EQ(w.node("lbl_disconnect_fb")->y, board_label_y) << c.store;
        } else {
            // With the leaderboard visible the disconnect entry keeps a place further down; a
            // larger y is lower on the screen.
            EXPECT_GT(w.node("btn_disconnect_fb")->y, board_y);
        }
    }
}

TEST(scn_info, a_failed_leaderboard_blocks_the_screen_until_its_error_alert_is_closed) {
    settings_world w("zoomin");
    w.open_settings();
    w.tap("btn_gamecenter");
    // The screen is blocked from the press on, before any alert can be seen.
    ASSERT_TRUE(w.info()->busy());
    // The tap has already used 120 ms after its release, so this makes 180 ms, just short of the
    // 200 ms wait. The next step goes to 380 ms, and alert() adds the 100 ms of the queue.
    w.eng->advance(60);
    EXPECT_EQ(w.dialogs->top(), nullptr) << "the alert waits 200 ms";
    w.eng->advance(200);
    const auto* alert = w.alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->buttons.size(), 1u);
    // Neither press may get through while the alert is open: no scene is requested and the sound
    // switch keeps its state.
    w.tap("btn_back");
    w.tap("btn_soundon");
    EXPECT_TRUE(w.scenes.empty());
    EXPECT_TRUE(w.shown("btn_soundon"));
    ASSERT_TRUE(w.answer(1));
    // The block ends with the answer itself, without any further time passing.
    EXPECT_FALSE(w.info()->busy());
    w.tap("btn_back");
    EXPECT_EQ(w.scene_names(), std::vector<std::string>{"scn_mainmenu"});
}

TEST(scn_info, logged_into_game_center_the_leaderboards_open_without_an_alert) {
    auto device = simulator_of("apple");
    // Replaces the default environment, so the game talks to the game network instead of taking
    // its simulator path.
    device.environment = "device";
    settings_world w("normal", device);
    w.start();
    ASSERT_TRUE(w.games->log_in());
    w.open_settings();
    w.tap("btn_gamecenter");
    EXPECT_EQ(w.games->shown, std::vector<std::string>{"leaderboards"});
    EXPECT_FALSE(w.info()->busy());
    // Goes well past the 200 ms after which the error alert would come, so a late one would be
    // caught too.
    w.eng->advance(400);
    EXPECT_EQ(w.alert(), nullptr);
}

TEST(scn_info, the_disconnect_confirmed_logs_out_and_hides_the_entry) {
    settings_world w("emoji");
    w.start();
    // Connected before the screen is opened, so the entry is there on the first visit.
    w.facebook().connect({});
    w.open_settings();
    ASSERT_TRUE(w.shown("btn_disconnect_fb"));
    // Declined: still connected.
    w.tap("btn_disconnect_fb");
    EXPECT_TRUE(w.info()->busy());
    w.eng->advance(200);
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "");
    // Button 2 declines. It lifts the block and leaves both the connection and the entry alone.
    ASSERT_TRUE(w.answer(2));
    EXPECT_FALSE(w.info()->busy());
    EXPECT_TRUE(w.facebook().is_connected());
    w.tap("btn_disconnect_fb");
    w.eng->advance(200);
    ASSERT_TRUE(w.answer(1));
    EXPECT_FALSE(w.facebook().is_connected());
    EXPECT_FALSE(w.shown("btn_disconnect_fb"));
    EXPECT_FALSE(w.shown("lbl_disconnect_fb"));
    // Logging out also clears the stored flag, not just the live state.
    EXPECT_TRUE(w.fw().get_sys_value("fb_is_connected").is_null());
}

TEST(scn_info, the_back_key_does_what_the_back_button_does_without_the_click) {
    for (const char* type : every_game_type) {
        // The hardware back key is Android's.
        settings_world w(type, simulator_of("google"));
        w.open_settings();
        int clicks = w.clicks();
        // A true result means that the game took the key and did not leave it to the system.
        EXPECT_TRUE(w.eng->key_event("back", "up")) << type;
        w.eng->advance(600);
        ASSERT_EQ(w.scenes.size(), 1u) << type;
        EXPECT_EQ(w.clicks(), clicks) << type;
        // A copy, because open_settings() clears the list before the button's request is compared
        // with it.
        auto by_key = w.scenes[0];
        w.open_settings();
        w.tap("btn_back");
        ASSERT_EQ(w.scenes.size(), 1u) << type;
        EXPECT_EQ(w.scenes[0].name, "scn_mainmenu");
        EXPECT_EQ(w.scenes[0].effect, by_key.effect) << type;
        EXPECT_EQ(w.scenes[0].time, by_key.time) << type;
        EXPECT_EQ(by_key.effect, slides(type) ? "fromRight" : "fade") << type;
        EXPECT_EQ(by_key.time, 200);
    }
}

// The admin corner is the testers' console: its touches reach nothing beneath it, and in
// the simulator a few quick ones open the console's prompt.
TEST(scn_info, the_console_trigger_swallows_its_touches_and_opens_the_console) {
    settings_world w("mirror");
    w.open_settings();
    int clicks = w.clicks();
    auto& popups = w.modules().get<kx::mgr_popup>();
    // Checked before the taps, so the prompt found at the end must come from them.
    EXPECT_EQ(popups.getScene(kx::input_prompts::dialog_name), nullptr);
    // Five taps of 140 ms each take 700 ms of virtual time. A slower tap() could put them too far
    // apart to count as quick.
    for (int i = 0; i < 5; ++i) w.tap("btn_admin");
    EXPECT_TRUE(w.scenes.empty());
    EXPECT_EQ(w.clicks(), clicks);
    EXPECT_EQ(w.alert(), nullptr);
    EXPECT_NE(popups.getScene(kx::input_prompts::dialog_name), nullptr);
}

TEST(scn_info, shows_the_information_text_with_the_apps_name_and_version_and_wishes_for_the_corner_button) {
    settings_world w("normal");
    w.open_settings();
    auto name = kx::text_or(w.fw().get_app_info("target_name"));
    auto ver = kx::text_or(w.fw().get_app_info("ver_string"));
    auto* content = w.node("lbl_content");
    ASSERT_NE(content, nullptr);
    std::string text = w.info()->root()->find("lbl_content")->getText();
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find(ver), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(w.node("bg_settings")->y, game::scn_info::top_y);
    // The text starts below the card: the card's top, plus its height, plus the fixed gap.
    EXPECT_DOUBLE_EQ(content->y, game::scn_info::top_y + w.node("bg_settings")->height() + game::scn_info::content_gap);
    // The title stands centred at the top whatever the width.
    auto* title = w.node("lbl_setting");
    ASSERT_NE(title, nullptr);
    auto b = title->content_bounds();
    EXPECT_NEAR((b.x_min + b.x_max) / 2, w.eng->content_width() / 2, 1);
    EXPECT_NEAR((b.y_min + b.y_max) / 2, game::scn_info::title_y, 1);
    // The wishes are plain entries in the view's data. Each is read with a default that differs
    // from the expected value, so a missing entry fails the check.
    const auto& wish = w.info()->view()->data;
    EXPECT_EQ(wish.value("__kx_morecorner", false), true);
    EXPECT_EQ(wish.value("__kx_morecorner_ad_tag", ""), "settings");
}

TEST(scn_info, in_arabic_the_information_text_is_a_right_aligned_text_over_the_label_and_the_labels_are_translated) {
    settings_world w("riddle");
    w.start();
    // Set after start(), which creates the module, and before the screen is opened, because the
    // screen takes its texts when it is built.
    w.modules().get<kx::mod_data>().set("appparams", "lang", "arabic");
    w.open_settings();
    // The cast gives null for a missing node as well as for one of another kind, so the assertion
    // covers both.
    auto* rtl = dynamic_cast<platform::text*>(w.node("lbl_content_rtl"));
    ASSERT_NE(rtl, nullptr);
    EXPECT_EQ(rtl->style().align, platform::text_align::right);
    EXPECT_EQ(rtl->style().font, "HelveticaNeue");
    EXPECT_NE(rtl->shown_text().find(kx::text_or(w.fw().get_app_info("target_name"))), std::string::npos);
    auto* label = w.node("lbl_content");
    EXPECT_DOUBLE_EQ(rtl->y, label->y);
    // The app's name must be missing from the label, which shows that the text went to the
    // right-aligned node in its place and not to both.
    EXPECT_EQ(w.info()->root()->find("lbl_content")->getText().find(kx::text_or(w.fw().get_app_info("target_name"))),
              std::string::npos)
        << "the label keeps its layout text";
    auto& lang = w.modules().get<kx::mgr_lang>();
    EXPECT_EQ(w.info()->root()->find("lbl_notifications")->getText(), lang.getString("lbl_notification"));
    EXPECT_EQ(w.info()->root()->find("lbl_setting")->getText(), lang.getString("lbl_setting"));
}

TEST(scn_info, a_layout_without_its_optional_nodes_still_opens_and_works) {
    settings_world w("brazzel");
    auto layout = nlohmann::json::parse(std::ifstream(std::string(KX_SOURCE_DIR) + "/apps/brazzel/res/scn_info.tui"));
    // Only the back button and the card's background are left.
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& n) {
        if (!n.contains("children")) return;
        nlohmann::json kept = nlohmann::json::array();
        for (auto& c : n["children"]) {
            std::string id = c.value("id", "");
            if (id == "btn_back" || id == "grp_settings" || id == "bg_settings" || id == "bg_menu") {
                strip(c);
                kept.push_back(c);
            }
        }
        n["children"] = kept;
    };
    strip(layout);
    // Written under the same relative path as the original and before the app starts. The overlay
    // is the first directory searched, so this copy is the one that gets loaded.
    w.overlay.write("res/scn_info.tui", layout.dump());
    w.open_settings();
    // Also proves that the stripped layout was used, since the shipped one has this button.
    EXPECT_EQ(w.node("btn_restart"), nullptr);
    w.tap("btn_back");
    EXPECT_EQ(w.scene_names(), std::vector<std::string>{"scn_mainmenu"});
}

TEST(scn_info, a_solved_level_with_an_achievement_shows_the_simulators_alerts_and_stores_nothing_else) {
    settings_world w("normal");
    w.start();
    auto& levels = w.modules().get<kx::mgr_level>();
    auto before = w.fw().get_sys_value("fb_me");
    levels.level_complete(40);
    w.eng->advance(200);
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "kx.normal.pack1 Complete!");
    // The alerts come one after the other: the achievement has to be closed before the score can
    // be read.
    ASSERT_TRUE(w.answer(1));
    w.eng->advance(200);
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "10 Record!");
    // Nothing went to the game network; on the simulator the alerts stand in for the reports.
    EXPECT_TRUE(w.games->requests.empty());
    // A level without an achievement shows the score alone.
    ASSERT_TRUE(w.answer(1));
    levels.level_complete(2);
    w.eng->advance(200);
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.alert()->title, "10 Record!");
}

// Every control of the main menu and of the settings screen does something a player can
// see or that the game keeps, for every sample app.
class settings_e2e : public ::testing::TestWithParam<const char*> {};

TEST_P(settings_e2e, main_menu_to_settings_every_control_and_back) {
    std::string type = GetParam();
    settings_world w(type);
    w.start();
    // The invite asks the social network for its dialog with the fixed message, no recipients.
    w.tap("btn_facebook");
    w.eng->advance(400);
    // The replies have to come in this order, first the player and then the friends, and the
    // invite dialog is looked for after both.
    ASSERT_TRUE(w.social->reply("me", {{"id", "42"}, {"name", "Pat"}}));
    ASSERT_TRUE(w.social->reply("me/friends", {{"data", nlohmann::json::array()}}));
    auto* dialog = w.social->open("dialog", "apprequests");
    ASSERT_NE(dialog, nullptr) << type;
    EXPECT_EQ(dialog->params, (nlohmann::json{{"message", "Please play this game with me"}, {"to", ""}}));
    ASSERT_TRUE(w.social->complete_dialog("apprequests"));

    // The app is already running, so this opens the screen without a second start and clears the
    // recorded scenes.
    w.open_settings();
    w.tap("btn_notificationson");
    EXPECT_EQ(w.fw().get_app_value("notification"), false);
    w.tap("btn_notificationsoff");
    EXPECT_EQ(w.fw().get_app_value("notification"), true);
    w.tap("btn_soundon");
    EXPECT_EQ(w.fw().get_app_value("Settings.Sound"), 0);
    w.tap("btn_soundoff");
    EXPECT_EQ(w.fw().get_app_value("Settings.Sound"), 1);
    w.tap("btn_gamecenter");
    w.eng->advance(200);
    ASSERT_NE(w.alert(), nullptr) << "not logged in: the error alert";
    ASSERT_TRUE(w.answer(1));
    ASSERT_TRUE(w.shown("btn_disconnect_fb")) << "the invite connected the player";
    w.tap("btn_disconnect_fb");
    w.eng->advance(200);
    ASSERT_TRUE(w.answer(1));
    EXPECT_FALSE(w.facebook().is_connected());
    w.tap("btn_restart");
    // Button 1 keeps the progress here, so no jump to scn_guess appears in the list checked at the
    // end.
    ASSERT_TRUE(w.answer(1));
    w.eng->advance(200);
    w.tap("btn_back");
    w.eng->advance(600);
    EXPECT_EQ(w.scene_names(), std::vector<std::string>{"scn_mainmenu"});
    EXPECT_EQ(w.eng->scenes().current_name(), "scn_mainmenu");
}

// Runs the walk once for each name, so a failure names the game type it belongs to.
INSTANTIATE_TEST_SUITE_P(game_types, settings_e2e,
                         ::testing::Values("normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"));

}  // namespace
