// The level-up and stage-complete popups as a player sees them, over the main menu, on every
// screen: drawn off screen into render_shots/ beside the test program and checked for what a
// person would notice first (a control off screen, the continue button over the card, a
// missing picture, buttons on top of each other, a text cut or at the screen's edge).
#include "play_world.h"

namespace {

using play_test::inside;
using play_test::screen;

struct shot_case {
    std::string gametype, popup;
    screen area;
};

std::vector<shot_case> every_case() {
    std::vector<shot_case> out;
    for (screen s : play_test::every_screen()) {
        for (const char* gt : {"normal", "brazzel", "tandrelo"}) out.push_back({gt, "pop_levelup", s});
        for (const char* gt : {"boards", "zoomin", "mirror"}) out.push_back({gt, "pop_congratulation", s});
    }
    return out;
}

class stage_end_shots : public testing::TestWithParam<shot_case> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

TEST_P(stage_end_shots, the_card_and_its_controls_fit_the_screen) {
    const shot_case& c = GetParam();
    play_test::play_world world(c.gametype, c.area);
    bool levelup = c.popup == "pop_levelup", normal = c.gametype == "normal";
    // The second level group reached: the labels read 1 and 2 with a reveal reward.
    if (normal) world.games().set_cur_levelid_of_stage(1, 5);
    kx::popup_options o;
    o.isModal = true;
    o.bgalpha = 0.8;
    o.params = {{"stageid", 1}};
    world.app->modules().get<kx::mgr_popup>().show(c.popup, o);
    // Normal: the level labels have changed places. Others: the coins are still on the card.
    world.eng->advance(normal ? 3600 : 120);
    const std::string tag = c.popup + "_" + c.gametype + "_" + c.area.name;
    EXPECT_FALSE(world.shoot(tag).empty());
    auto problems = world.text_problems();
    EXPECT_TRUE(problems.empty()) << tag << test::joined_problems(problems);

    double w = c.area.w, h = c.area.h;
    auto box = [&](const char* id) { return play_test::shown_bounds(world, id); };
    // The card's picture: flown icons and labels stay in its group, faded out.
    EXPECT_TRUE(inside(box("bg_panel"), w, h, "bg_panel"));
    EXPECT_TRUE(inside(box("lbl_title"), w, h, "lbl_title"));
    if (levelup) {
        EXPECT_TRUE(inside(box("btn_continue"), w, h, "btn_continue"));
        EXPECT_GT(play_test::picture_area(world.shown("grp_image")), 200 * 200);
        // The button stands below the card, above the banner.
        EXPECT_GE(box("btn_continue").y_min, box("bg_panel").y_max);
        for (const char* id : normal ? std::vector<const char*>{"lbl_level", "bg_add", "spr_add_reveal", "lbl_add"}
                                     : std::vector<const char*>{"spr_level_reward", "lbl_reward"})
            EXPECT_TRUE(inside(box(id), w, h, id));
    } else {
        for (const char* id : {"btn_playagain", "btn_facebook", "btn_moregames", "spr_trophy"})
            EXPECT_TRUE(inside(box(id), w, h, id));
        EXPECT_FALSE(play_test::overlap(box("btn_facebook"), box("btn_moregames")));
        EXPECT_FALSE(play_test::overlap(box("btn_playagain"), box("btn_facebook")));
    }
}

INSTANTIATE_TEST_SUITE_P(popups, stage_end_shots, testing::ValuesIn(every_case()),
                         [](const testing::TestParamInfo<shot_case>& info) {
                             return info.param.popup + "_" + info.param.gametype + "_" + info.param.area.name;
                         });

}  // namespace
