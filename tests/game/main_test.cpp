#include "game/main.h"
#include "game/main_state.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

struct main_fixture : ::testing::Test {
    test::temp_dir data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;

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
    if (auto* g = dynamic_cast<platform::group*>(title))
        for (auto& c : g->children())
            if (shown.empty()) shown = c->shown_text();
    EXPECT_EQ(shown, "Guess the Picture");
}

TEST_F(main_fixture, the_games_managers_are_bound_before_the_framework_and_kept) {
    start();
    auto& reg = app->modules();
    for (const char* name : {"mgr_game", "mgr_tutorial", "kobaltix", "syscfg", "log", "mod_utils", "mod_random"})
        EXPECT_TRUE(reg.is_bound(name)) << name;
    EXPECT_EQ(reg.bound("mgr_tutorial"), reg.require("common.mgr_tutorial"));
    EXPECT_FALSE(reg.platform_loader().is_loaded("kobaltix.mgr_tutorial"));
}

TEST_F(main_fixture, the_app_takes_its_scenes_and_listeners_back_from_an_engine_that_outlives_it) {
    start();
    for (const char* name : {"scn_mainmenu", "scn_guess", "scn_packs"}) EXPECT_TRUE(eng->scenes().has_factory(name));
    app.reset();
    for (const char* name : {"scn_mainmenu", "scn_guess", "scn_packs"}) EXPECT_FALSE(eng->scenes().has_factory(name)) << name;
    EXPECT_FALSE(eng->runtime().has_listener("kobaltixEvent"));
}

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

}  // namespace
