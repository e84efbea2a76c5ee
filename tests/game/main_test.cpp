/*
 * Starts the whole app on an engine with a virtual clock and checks what it sets up, what it takes
 * down again, and how typed console commands reach the game. Time moves only when a test advances
 * it, so each action is followed by an advance that gives its effects time to happen. Two fixtures
 * build engine and app by hand, one of them with fake native dialogs, and the last test plays
 * through the game driver. The app is built on the engine and is destroyed before it.
 */
#include "game/main.h"
#include "game/main_state.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/mod_backdoor.h"
#include "support/fake_native_dialogs.h"
#include "support/game_driver.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

struct main_fixture : ::testing::Test {
    // Declared first and so destroyed last: the engine's file system is given this folder's path
    // and must be gone before the folder is.
    test::temp_dir data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;

    // Not a SetUp, so that a test can choose the device profile; each test has to call it before
    // touching eng or app.
    void start(platform::device_profile device = {}) {
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(),
                                                 platform::file_system({src + "/apps/normal", src + "/assets"}, data.path()),
                                                 device);
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(100);
    }
    void TearDown() override {
        // The app was given a reference to the engine, so it goes first. A test that has already
        // reset the app is fine, as resetting an empty unique_ptr does nothing.
        app.reset();
        eng.reset();
    }
};

TEST_F(main_fixture, start_up_shows_the_main_menu_with_the_apps_name) {
    start();
    EXPECT_TRUE(eng->status_bar_hidden());
    EXPECT_EQ(eng->scenes().current_name(), "scn_mainmenu");
    auto* title = eng->stage()->find("lbl_title");
    ASSERT_NE(title, nullptr);
    // The menu's title is a boxed label: a group around its text.
    std::string shown = title->shown_text();
    // The group's own text may be empty, so the first child with a text supplies it; the check on
    // shown keeps later children from replacing it.
    if (auto* g = dynamic_cast<platform::group*>(title))
        for (auto& c : g->children())
            if (shown.empty()) shown = c->shown_text();
    EXPECT_EQ(shown, "Guess the Picture");
}

// The short name and "common.mgr_tutorial" must lead to the same module, and the framework's
// module of that name must not be loaded at all. That holds only if the game binds its own before
// the framework looks for one.
TEST_F(main_fixture, the_games_managers_are_bound_before_the_framework_and_kept) {
    start();
    auto& reg = app->modules();
    for (const char* name : {"mgr_game", "mgr_tutorial", "kobaltix", "syscfg", "log", "mod_utils", "mod_random"})
        EXPECT_TRUE(reg.is_bound(name)) << name;
    EXPECT_EQ(reg.bound("mgr_tutorial"), reg.require("common.mgr_tutorial"));
    EXPECT_FALSE(reg.platform_loader().is_loaded("kobaltix.mgr_tutorial"));
}

// A factory or listener left behind would let the engine call into an app that no longer exists.
// The names are checked before the reset as well, or the later checks would pass even if nothing
// had ever been registered.
TEST_F(main_fixture, the_app_takes_its_scenes_and_listeners_back_from_an_engine_that_outlives_it) {
    start();
    for (const char* name : {"scn_mainmenu", "scn_guess", "scn_packs"}) EXPECT_TRUE(eng->scenes().has_factory(name));
    app.reset();
    for (const char* name : {"scn_mainmenu", "scn_guess", "scn_packs"}) EXPECT_FALSE(eng->scenes().has_factory(name)) << name;
    EXPECT_FALSE(eng->runtime().has_listener("kobaltixEvent"));
}

// An is_error of false means the framework handled the command itself, so the flag stays off. That
// event goes first, because once the flag is set the test could no longer tell that it had been
// ignored.
TEST_F(main_fixture, console_command_showlevelup_sets_the_flag_only_when_the_framework_did_not_know_it) {
    start();
    auto& utils = app->modules().get<kx::mod_utils>();
    auto& state = app->modules().get<game::main_state>("main");
    auto known = kx::make_kobaltix_event("backdoor", "showlevelup", {{"is_error", false}});
    utils.dispatch_event_to_all_scene_and_popup(known);
    EXPECT_FALSE(state.showlevelup);
    auto unknown = kx::make_kobaltix_event("backdoor", "1a", {{"is_error", true}});
    utils.dispatch_event_to_all_scene_and_popup(unknown);
    EXPECT_TRUE(state.showlevelup);
}

// ---- The console's game commands

struct console_game : ::testing::Test {
    test::temp_dir data;
    std::unique_ptr<platform::engine> eng;
    // Not owned: the engine holds the dialogs, so this pointer is valid only until eng is reset.
    platform::fake_native_dialogs* dialogs = nullptr;
    std::unique_ptr<game::main_app> app;

    void start(const std::string& gametype = "tandrelo") {
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + gametype, src + "/assets"}, data.path()), platform::device_profile{});
        auto d = std::make_unique<platform::fake_native_dialogs>();
        dialogs = d.get();
        // The raw pointer is taken before the move empties d, and the fakes are installed before
        // the app exists, so nothing the app does at start can meet other dialogs.
        eng->set_dialogs(std::move(d));
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->advance(100);
    }
    void TearDown() override {
        app.reset();
        eng.reset();
    }
    // Typed into the console's prompt, as a tester would.
    void typed(const std::string& cmd) {
        // Walks the real path: open the prompt, give it time to appear, queue the text, let a
        // frame deliver it, then touch the middle of OK.
        app->modules().get<kx::mod_backdoor>().open_console();
        eng->advance(100);
        eng->queue_text(cmd);
        eng->advance(20);
        auto* ok = eng->stage()->find("btn_ok");
        // A failed assertion leaves only this helper, not the test that called it; the test goes
        // on to its own checks.
        ASSERT_TRUE(ok);
        auto b = ok->content_bounds();
        eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        eng->advance(300);
        // Closing one dialog may bring up another, so it clicks and waits until none is on top.
        while (dialogs->top()) {
            dialogs->click(1);
            eng->advance(150);
        }
    }
    kx::kobaltix_public& fw() { return *app->modules().bound_as<kx::kobaltix_public>("kobaltix"); }
    game::mgr_game& games() { return app->modules().get<game::mgr_game>("mgr_game"); }
    // Reads the list of dialogs shown so far, not the open ones: typed has closed them by the time
    // a test looks. Each becomes "title/message" in the order shown.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& a : dialogs->shown()) out.push_back(a.title + "/" + a.message);
        return out;
    }
};

// The dialog title shows the command in lower case although it was typed as "TimeShort". Undoing
// removes the value, leaving null and not false.
TEST_F(console_game, timeshort_reaches_the_game_typed_in_any_case_and_rmtimeshort_undoes_it) {
    start();
    typed("TimeShort");
    EXPECT_EQ(fw().get_app_value("debugnotification"), true);
    typed("rmtimeshort");
    EXPECT_TRUE(fw().get_app_value("debugnotification").is_null());
    EXPECT_EQ(titles(), (std::vector<std::string>{"timeshort/success", "rmtimeshort/success"}));
}

// The stage to look at afterwards and the level it should then be on; for a command that moves
// nothing, this is the stage's first level.
struct level_jump_case {
    const char* cmd;
    int stage, level;
};

// The fixture is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class console_level_jumps : public console_game, public ::testing::WithParamInterface<level_jump_case> {};

// The level in a command counts within its stage: "tolevel2-3" is the third level of stage 2, 9 +
// 3 - 1 = 11. "tolevel1-12" asks for more than the eight levels of stage 1, so that stage stays at
// 1. One dialog with the success message is expected in either case.
TEST_P(console_level_jumps, move_the_stage_to_the_level_asked_for) {
    const auto& c = GetParam();
    start();
    typed(c.cmd);
    EXPECT_EQ(games().get_levelid_in_stage(c.stage), c.level) << c.cmd;
    ASSERT_EQ(titles().size(), 1u);
    EXPECT_EQ(titles()[0], std::string(c.cmd) + "/success");
}

// Stage 2 of the sample holds the levels 9 to 16; stage 1 the levels 1 to 8.
INSTANTIATE_TEST_SUITE_P(commands, console_level_jumps,
                         ::testing::Values(level_jump_case{"tolevel2-3", 2, 11}, level_jump_case{"tolevel2_3", 2, 11},
                                           level_jump_case{"tolevel1-7", 1, 7}, level_jump_case{"lastlevel2", 2, 16},
                                           // Nothing there: the stage stays where it was.
                                           level_jump_case{"tolevel2-99", 2, 9}, level_jump_case{"tolevel9-1", 2, 9},
                                           level_jump_case{"tolevelx-y", 1, 1}, level_jump_case{"tolevel1-12", 1, 1},
                                           level_jump_case{"lastlevel", 1, 1}));

TEST_F(console_game, lastlevel_stops_reporting_to_the_game_network) {
    start();
    typed("lastlevel1");
    EXPECT_EQ(fw().get_app_value("backdoorclear"), true);
}

// The same text typed at the prompt would move stage 2 to level 11. Marked as known to the
// framework, it must leave the stage at 9 and show no dialog, even after time for delayed work.
TEST_F(console_game, a_command_the_framework_knew_is_never_the_games) {
    start();
    auto& utils = app->modules().get<kx::mod_utils>();
    auto known = kx::make_kobaltix_event("backdoor", "tolevel2-3", {{"is_error", false}});
    utils.dispatch_event_to_all_scene_and_popup(known);
    eng->advance(150);
    EXPECT_EQ(games().get_levelid_in_stage(2), 9);
    EXPECT_TRUE(dialogs->shown().empty());
}

// The settings screen hands its admin button to the console; the main menu's title
// stands in for it here. In the simulator two touches open the console.
TEST(console_end_to_end, two_touches_then_rich_and_ok_show_999_coins_on_the_main_menu) {
    test::game_driver g("normal");
    g.start();
    auto* trigger = g.find("lbl_title");
    ASSERT_TRUE(trigger);
    g.fw().dbg_set_back_door_button(*trigger);
    g.tap("lbl_title");
    // Without this gap the second press could come too soon after the first and be swallowed, and
    // the console needs both.
    g.advance(test::game_driver::press_gap_ms);
    g.tap("lbl_title");
    g.advance(300);
    ASSERT_TRUE(g.shown("btn_ok"));
    g.eng().queue_text("rich");
    g.advance(40);
    ASSERT_TRUE(g.tap("btn_ok"));
    g.advance(400);
    EXPECT_FALSE(g.shown("btn_ok"));
    EXPECT_EQ(g.fw().iap_get_var("point"), 999);
    // Back to the main menu as from the settings screen: the menu is built again.
    g.eng().scenes().goto_scene("scn_guess");
    g.advance(600);
    g.eng().scenes().goto_scene("scn_mainmenu");
    g.advance(600);
    ASSERT_EQ(g.eng().scenes().current_name(), "scn_mainmenu");
    // Searches within the group's text, as the coin display may hold more than the number; the
    // text is printed on failure.
    EXPECT_EQ(g.text_of("grp_point").find("999") != std::string::npos, true) << g.text_of("grp_point");
}

}  // namespace
