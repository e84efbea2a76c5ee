// The level-up and stage-complete popups as a player sees them, over the main menu, on the
// long phone area and on the squarer tablet area: drawn off screen into render_shots/ beside
// the test program and checked for what a person would notice first (a control off screen,
// the continue button over the card, a missing picture).
#include "game/main.h"
#include "game/mgr_game.h"
#include "kobaltix/mgr_popup.h"
#include "kobaltix/registry.h"
#include "platform/renderer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct shot_case {
    std::string gametype, popup, area;
    int w, h;
};

std::vector<shot_case> every_case() {
    std::vector<shot_case> out;
    for (auto [w, h, area] : {std::tuple{640, 1136, "phone"}, std::tuple{768, 1024, "tablet"}}) {
        for (const char* gt : {"normal", "brazzel", "tandrelo"}) out.push_back({gt, "pop_levelup", area, w, h});
        for (const char* gt : {"boards", "zoomin", "mirror"}) out.push_back({gt, "pop_congratulation", area, w, h});
    }
    return out;
}

class stage_end_shots : public testing::TestWithParam<shot_case> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override {
        app.reset();
        eng.reset();
    }
    void start(const shot_case& c) {
        std::string src = KX_SOURCE_DIR;
        platform::device_profile device;
        device.pixel_width = c.w;
        device.pixel_height = c.h;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + c.gametype, src + "/assets"}, data.path()), device,
            platform::engine_config{double(c.w), double(c.h), 30});
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(300);
    }
    std::string shoot(const std::string& name) {
        auto r = platform::make_sdl_renderer(static_cast<int>(eng->content_width()),
                                             static_cast<int>(eng->content_height()), true, "");
        if (!r) return {};
        r->draw({eng->stage().get(), eng->native_layer().get(), eng->content_width(), eng->content_height(), {0, 0, 0, 1}});
        std::string path = test::shots_dir() + "/" + name + ".png";
        return r->save_png(path) ? path : std::string();
    }
    // Searched in the popups alone: the menu beneath has buttons of the same names.
    platform::display_object* shown(const std::string& id) {
        auto* o = app->modules().get<kx::mgr_popup>("kobaltix.mgr_popup").popup_layer()->find(id);
        EXPECT_TRUE(o && o->shown()) << id;
        return o && o->shown() ? o : nullptr;
    }
    void inside_screen(const std::string& id) {
        auto* o = shown(id);
        if (!o) return;
        auto b = o->content_bounds();
        EXPECT_GE(b.x_min, -0.5) << id;
        EXPECT_LE(b.x_max, eng->content_width() + 0.5) << id;
        EXPECT_GE(b.y_min, -0.5) << id;
        EXPECT_LE(b.y_max, eng->content_height() + 0.5) << id;
    }

    test::temp_dir data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;
};

TEST_P(stage_end_shots, the_card_and_its_controls_fit_the_screen) {
    const shot_case& c = GetParam();
    start(c);
    auto& popups = app->modules().get<kx::mgr_popup>("kobaltix.mgr_popup");
    kx::popup_options o;
    o.isModal = true;
    o.bgalpha = 0.8;
    o.params = {{"stageid", 1}};
    bool levelup = c.popup == "pop_levelup";
    if (levelup && c.gametype == "normal") {
        // The second level group reached: the labels read 1 and 2 with a reveal reward.
        app->modules().get<game::mgr_game>("mgr_game").set_cur_levelid_of_stage(1, 5);
    }
    popups.show(c.popup, o);
    // The level labels have changed places; coins are still on the card.
    eng->advance(levelup && c.gametype == "normal" ? 3600 : 120);
    std::string path = shoot(c.popup + "_" + c.gametype + "_" + c.area);
    EXPECT_FALSE(path.empty());

    // The card's picture: flown icons and labels stay in its group, faded out.
    inside_screen("bg_panel");
    inside_screen("lbl_title");
    if (levelup) {
        inside_screen("btn_continue");
        inside_screen("grp_image");
        auto* picture = shown("spr_image");
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->width(), 100);
        // The button stands below the card, above the banner.
        EXPECT_GE(shown("btn_continue")->content_bounds().y_min, shown("bg_panel")->content_bounds().y_max);
        if (c.gametype == "normal") {
            inside_screen("lbl_level");
            inside_screen("bg_add");
        } else {
            inside_screen("spr_level_reward");
        }
    } else {
        for (const char* id : {"btn_playagain", "btn_facebook", "btn_moregames", "spr_trophy"}) inside_screen(id);
        auto a = shown("btn_facebook")->content_bounds(), b = shown("btn_moregames")->content_bounds();
        EXPECT_LE(a.x_max, b.x_min);
    }
}

INSTANTIATE_TEST_SUITE_P(popups, stage_end_shots, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<shot_case>& info) {
                             return info.param.popup + "_" + info.param.gametype + "_" + info.param.area;
                         });

}  // namespace
