// The play screens of every game type as a player sees them, on the long phone area and on
// the squarer tablet area: the menu, a round with its keys popped in and the round-complete
// popup after typing the answer, drawn off screen into render_shots/ beside the test program
// and checked for what a person would notice first (something off screen, the header over the
// picture, keys over the answer cells, an empty picture).
#include "game/play_world.h"

namespace {

using namespace play_test;

class play_screens : public play_fixture {};

// The three screens of play, reached as a player reaches them: the menu, a regular round
// with its keys popped in, and the popup after typing the answer.
TEST_P(play_screens, menu_round_and_round_complete_as_a_player_sees_them) {
    const play_case& c = GetParam();
    const std::string tag = c.gametype + "_" + c.area.name;
    play_world world(c.gametype, c.area);
    double w = c.area.w, h = c.area.h;
    EXPECT_EQ(world.eng->scenes().current_name(), "scn_mainmenu");
    EXPECT_FALSE(world.shoot("menu_" + tag).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << "menu_" + tag << test::joined_problems(p); }

    // A player past the guide round.
    world.fw().set_app_value("noFirstUser", true);
    platform::scene_options to_guess;
    to_guess.params = {{"stageid", 1}};
    world.eng->scenes().goto_scene("scn_guess", to_guess);
    world.eng->advance(2500);
    ASSERT_EQ(world.eng->scenes().current_name(), "scn_guess");
    EXPECT_FALSE(world.shoot("guess_" + tag).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << "guess_" + tag << test::joined_problems(p); }

    EXPECT_GT(picture_area(world.shown("grp_image")), 100 * 100) << "the round's picture is missing";
    platform::box picture = shown_bounds(world, "spr_image");
    for (const char* id : {"btn_back", "lbl_title", "grp_point", "bg_progress"}) {
        EXPECT_TRUE(inside(shown_bounds(world, id), w, h, id));
        EXPECT_FALSE(overlap(shown_bounds(world, id), picture)) << id << " covers the picture";
    }
    auto round = world.games().cur_round_obj();
    ASSERT_TRUE(round);
    int cells = static_cast<int>(kx::utf8_chars(round->answernospace).size());
    for (int k = 1; k <= key_count(c.gametype); ++k) {
        auto key = shown_bounds(world, "btn_key" + std::to_string(k));
        EXPECT_TRUE(inside(key, w, h, "btn_key" + std::to_string(k)));
        for (int i = 1; i <= cells; ++i)
            EXPECT_FALSE(overlap(key, shown_bounds(world, "spr_grid" + std::to_string(i))))
                << "key " << k << " covers cell " << i;
        EXPECT_FALSE(overlap(key, picture)) << "key " << k << " covers the picture";
    }
    for (int i = 1; i <= cells; ++i)
        EXPECT_TRUE(inside(shown_bounds(world, "spr_grid" + std::to_string(i)), w, h, "cell " + std::to_string(i)));

    ASSERT_TRUE(world.type_answer()) << "no key for a letter of " << round->answernospace;
    world.eng->advance(2500);
    ASSERT_TRUE(world.popup_open("pop_complete"));
    EXPECT_FALSE(world.shoot("complete_" + tag).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << "complete_" + tag << test::joined_problems(p); }
    if (c.gametype != "riddle") {
        EXPECT_GT(picture_area(world.shown("grp_image")), 100 * 100) << "the solved picture is missing";
    }
    platform::box button = shown_bounds(world, "btn_continue_big");
    if (button.empty()) button = shown_bounds(world, "btn_continue");
    EXPECT_TRUE(inside(button, w, h, "continue button"));
    EXPECT_FALSE(overlap(button, shown_bounds(world, "bg_panel"))) << "the continue button sits on the panel";
}

// The guide round of a fresh install: its two texts take the header's place, clear of the
// picture, and the keys are up when the tutorial starts.
TEST_P(play_screens, guide_round_shows_its_texts_in_the_header) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    double w = c.area.w, h = c.area.h;
    platform::scene_options to_guess;
    to_guess.params = {{"stageid", 1}};
    world.eng->scenes().goto_scene("scn_guess", to_guess);
    world.eng->advance(2500);
    ASSERT_EQ(world.eng->scenes().current_name(), "scn_guess");
    EXPECT_FALSE(world.shoot("guide_" + c.gametype + "_" + c.area.name).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << "guide_" + c.gametype + "_" + c.area.name << test::joined_problems(p); }

    platform::box picture = shown_bounds(world, "spr_image");
    for (const char* id : {"lbl_guide_title", "lbl_guide_desc"}) {
        auto b = shown_bounds(world, id);
        EXPECT_TRUE(inside(b, w, h, id));
        EXPECT_FALSE(overlap(b, picture)) << id << " covers the picture";
    }
    EXPECT_FALSE(world.shown("btn_back")) << "the guide round strips the header";
    auto* desc = world.shown("lbl_guide_desc");
    ASSERT_TRUE(desc);
    EXPECT_NE(world.text_of(*desc), "") << "no guide text for stage 1";
    for (int k = 1; k <= key_count(c.gametype); ++k)
        EXPECT_TRUE(inside(shown_bounds(world, "btn_key" + std::to_string(k)), w, h, "btn_key" + std::to_string(k)));
}

INSTANTIATE_TEST_SUITE_P(every_game_type, play_screens, testing::ValuesIn(every_case()), case_name);

}  // namespace
