// The play screens of every game type as a player sees them, on every screen: the menu, a
// round with its keys popped in, the guide round and the round-complete popup after typing the
// answer, drawn off screen into render_shots/ beside the test program and checked for what a
// person would notice first (something off screen, the header over the picture, the picture
// over the answer band, keys over the answer cells, an empty picture, a cut credit line).
#include "game/play_world.h"
#include "kobaltix/tui/tui_node.h"
#include "kobaltix/core/values.h"

namespace {

using namespace play_test;

class play_screens : public play_fixture {};

// How far the hint buttons, their count badges included, keep from the screen's edges.
constexpr double hint_margin = 12;
// How high the popup's answer cells rise in their wave.
constexpr double wave_height = 10;

platform::box no_box() { return {1, 1, 0, 0}; }

platform::box united(const platform::box& a, const platform::box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x_min, b.x_min), std::min(a.y_min, b.y_min), std::max(a.x_max, b.x_max), std::max(a.y_max, b.y_max)};
}

testing::AssertionResult inside_with_margin(const platform::box& b, double w, double h, double m, const std::string& id) {
    return inside({b.x_min - m, b.y_min - m, b.x_max + m, b.y_max + m}, w, h, id + " (with its margin)");
}

testing::AssertionResult apart(const platform::box& a, const platform::box& b, const std::string& what) {
    if (!overlap(a, b)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << ": (" << a.x_min << ", " << a.y_min << ") - (" << a.x_max << ", "
                                       << a.y_max << ") meets (" << b.x_min << ", " << b.y_min << ") - (" << b.x_max
                                       << ", " << b.y_max << ")";
}

// Where the glyphs of a shown label are drawn; empty when it shows nothing.
platform::box ink_of(play_world& world, const std::string& id) {
    auto* label = dynamic_cast<kx::boxed_label*>(world.shown(id));
    if (!label || !label->label_obj) return {1, 1, 0, 0};
    return test::text_fit_detail::ink_of(*label->label_obj);
}

// The picture's frame: in board rounds the frame picture inside the clipping box.
platform::box frame_of(play_world& world, const std::string& gametype) {
    return shown_bounds(world, gametype == "boards" || gametype == "brazzel" ? "spr_frame" : "spr_image");
}

// The answer cells in play: every cell whose letter label shows, by the pictures it shows.
std::vector<platform::box> shown_cells(play_world& world, int key_count) {
    std::vector<platform::box> out;
    for (int i = 1; i <= key_count; ++i) {
        const std::string n = std::to_string(i);
        if (!world.shown("lbl_grid" + n)) continue;
        platform::box cell = no_box();
        for (const char* kind : {"btn_grid", "spr_grid", "spr_revealed"}) cell = united(cell, shown_bounds(world, kind + n));
        out.push_back(cell);
    }
    return out;
}

// The picture, the answer band and the keys of a round keep apart, and stay on screen.
void expect_round_fits(play_world& world, const play_case& c, const std::string& shot) {
    double w = c.area.w, h = c.area.h;
    platform::box picture = frame_of(world, c.gametype);
    platform::box band = shown_bounds(world, "spr_gridband");
    EXPECT_TRUE(inside(picture, w, h, shot + ": the picture"));
    EXPECT_TRUE(inside(band, w, h, shot + ": the answer band"));
    EXPECT_TRUE(apart(picture, band, shot + ": the picture covers the answer band"));
    auto cells = shown_cells(world, key_count(c.gametype));
    EXPECT_FALSE(cells.empty()) << shot << ": no answer cells";
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(inside(cells[i], w, h, shot + ": cell " + std::to_string(i + 1)));
        EXPECT_TRUE(apart(cells[i], picture, shot + ": cell " + std::to_string(i + 1) + " under the picture"));
    }
    for (int k = 1; k <= key_count(c.gametype); ++k) {
        auto key = shown_bounds(world, "btn_key" + std::to_string(k));
        EXPECT_TRUE(inside(key, w, h, shot + ": btn_key" + std::to_string(k)));
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(apart(key, cells[i], shot + ": key " + std::to_string(k) + " covers cell " + std::to_string(i + 1)));
        EXPECT_TRUE(apart(key, picture, shot + ": key " + std::to_string(k) + " covers the picture"));
    }
}

// A layout node's own box, in content coordinates.
platform::box layout_box(play_world& world, const std::string& id) {
    auto* o = world.shown(id);
    auto node = o ? kx::tui_node::node_of(*o) : nullptr;
    if (!node) return no_box();
    auto size = node->tui_contentSize();
    return test::text_fit_detail::content_box(*o, {0, 0, size.width, size.height});
}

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
    platform::box picture = frame_of(world, c.gametype);
    std::vector<std::string> hint_ids = {"btn_reveal", "btn_remove", "btn_skip"};
    if (c.gametype == "boards" || c.gametype == "brazzel") hint_ids.push_back("btn_morereveal");
    std::vector<std::string> clear_ids = {"btn_back", "lbl_title", "grp_point", "bg_progress", "spr_star"};
    clear_ids.insert(clear_ids.end(), hint_ids.begin(), hint_ids.end());
    for (const auto& id : clear_ids) {
        EXPECT_TRUE(inside(shown_bounds(world, id), w, h, id));
        EXPECT_TRUE(apart(shown_bounds(world, id), picture, id + " covers the picture"));
    }
    for (const auto& id : hint_ids) EXPECT_TRUE(inside_with_margin(shown_bounds(world, id), w, h, hint_margin, id));
    // The header's parts side by side: the title and the bar between the back button and the counter.
    for (const char* a : {"lbl_title", "bg_progress", "spr_star"})
        for (const char* b : {"btn_back", "grp_point"})
            EXPECT_TRUE(apart(shown_bounds(world, a), shown_bounds(world, b), std::string(a) + " runs into " + b));
    expect_round_fits(world, c, "guess_" + tag);

    // The picture's credit line, whole, inside the frame; in board rounds not over the boards.
    auto round = world.games().cur_round_obj();
    ASSERT_TRUE(round);
    const std::string licence = kx::text_or(round->info("license"));
    if (!licence.empty()) {
        auto* credit = world.shown("lbl_license");
        ASSERT_TRUE(credit) << "no credit line";
        EXPECT_EQ(world.text_of(*credit), licence) << "the credit line is cut";
        auto ink = ink_of(world, "lbl_license");
        EXPECT_TRUE(inside({ink.x_min - picture.x_min, ink.y_min - picture.y_min, ink.x_max - picture.x_min,
                            ink.y_max - picture.y_min},
                           picture.width(), picture.height(), "the credit line in the frame"));
        if (c.gametype == "boards" || c.gametype == "brazzel") {
            EXPECT_TRUE(apart(ink, shown_bounds(world, "grp_image"), "the credit line over the boards"));
            // The frame's clipping box cuts nothing of it.
            auto* box = dynamic_cast<platform::container*>(world.shown("spr_image"));
            ASSERT_TRUE(box);
            auto clip = test::text_fit_detail::content_box(*box, box->clip_box());
            EXPECT_TRUE(ink.x_min >= clip.x_min && ink.x_max <= clip.x_max && ink.y_min >= clip.y_min && ink.y_max <= clip.y_max)
                << "the credit line is cut by the frame's box: " << test::text_fit_detail::where(ink) << " in "
                << test::text_fit_detail::where(clip);
        }
    }

    ASSERT_TRUE(world.type_answer()) << "no key for a letter of " << round->answernospace;
    world.eng->advance(2500);
    ASSERT_TRUE(world.popup_open("pop_complete"));
    EXPECT_FALSE(world.shoot("complete_" + tag).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << "complete_" + tag << test::joined_problems(p); }
    if (c.gametype != "riddle") {
        EXPECT_GT(picture_area(world.shown("grp_image")), 100 * 100) << "the solved picture is missing";
    } else {
        auto* riddle = world.shown("lbl_riddle");
        EXPECT_TRUE(riddle && !world.text_of(*riddle).empty()) << "the solved riddle is missing";
    }
    platform::box button = shown_bounds(world, "btn_continue_big");
    if (button.empty()) button = shown_bounds(world, "btn_continue");
    EXPECT_TRUE(inside(button, w, h, "continue button"));
    EXPECT_FALSE(overlap(button, shown_bounds(world, "bg_panel"))) << "the continue button sits on the panel";
    // The rate button, when its mode shows it, shares the bottom row with the continue button.
    platform::box rate = shown_bounds(world, "btn_rate");
    if (!rate.empty()) {
        EXPECT_TRUE(inside(rate, w, h, "rate button"));
        EXPECT_TRUE(apart(rate, button, "the rate button runs into the continue button"));
        EXPECT_FALSE(overlap(rate, shown_bounds(world, "bg_panel"))) << "the rate button sits on the panel";
    }
    // The solved picture under the panel's head and clear of the answer, which waves in place.
    const char* solved_id = c.gametype == "riddle" ? "spr_card" : c.gametype == "zoomin" || wide(c.gametype) ? "spr_frame" : "spr_image";
    platform::box solved = shown_bounds(world, solved_id);
    EXPECT_TRUE(inside(solved, w, h, "the solved picture"));
    EXPECT_TRUE(apart(solved, layout_box(world, "grp_head"), "the solved picture under the panel's head"));
    auto answer = shown_cells(world, key_count(c.gametype));
    EXPECT_FALSE(answer.empty()) << "the popup shows no answer";
    for (size_t i = 0; i < answer.size(); ++i) {
        // Wherever the wave has it now: from its resting place up to the wave's top.
        auto lifted = answer[i];
        if (auto* cell = world.shown("btn_grid" + std::to_string(i + 1)); cell && cell->data.contains("rest_y")) {
            double up = cell->data["rest_y"].get<double>() - cell->y;
            lifted.y_min += up;
            lifted.y_max += up;
        }
        lifted.y_min -= wave_height;
        EXPECT_TRUE(apart(lifted, solved, "answer cell " + std::to_string(i + 1) + " under the solved picture"));
        EXPECT_TRUE(apart(answer[i], shown_bounds(world, "lbl_beat"), "answer cell " + std::to_string(i + 1) + " over the beat line"));
    }
}

// The guide round of a fresh install: its two texts take the header's place, clear of the
// picture, the band drops lower and the keys are up when the tutorial starts.
TEST_P(play_screens, guide_round_shows_its_texts_in_the_header) {
    const play_case& c = GetParam();
    const std::string tag = "guide_" + c.gametype + "_" + c.area.name;
    play_world world(c.gametype, c.area);
    double w = c.area.w, h = c.area.h;
    platform::scene_options to_guess;
    to_guess.params = {{"stageid", 1}};
    world.eng->scenes().goto_scene("scn_guess", to_guess);
    world.eng->advance(2500);
    ASSERT_EQ(world.eng->scenes().current_name(), "scn_guess");
    EXPECT_FALSE(world.shoot(tag).empty());
    { auto p = world.text_problems(); EXPECT_TRUE(p.empty()) << tag << test::joined_problems(p); }

    platform::box picture = frame_of(world, c.gametype);
    for (const char* id : {"lbl_guide_title", "lbl_guide_desc"}) {
        auto b = shown_bounds(world, id);
        EXPECT_TRUE(inside(b, w, h, id));
        EXPECT_FALSE(overlap(b, picture)) << id << " covers the picture";
    }
    EXPECT_FALSE(world.shown("btn_back")) << "the guide round strips the header";
    auto* desc = world.shown("lbl_guide_desc");
    ASSERT_TRUE(desc);
    EXPECT_NE(world.text_of(*desc), "") << "no guide text for stage 1";
    expect_round_fits(world, c, tag);
}

INSTANTIATE_TEST_SUITE_P(every_game_type, play_screens, testing::ValuesIn(every_case()), case_name);

// A letter given by the reveal hint stands on a tile of its own, as typed letters do on theirs,
// though its cell's button is hidden so it cannot be taken back. Shown on the short phone.
class revealed_cell : public play_fixture {};

TEST_P(revealed_cell, shows_its_letter_on_a_tile) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    world.fw().set_app_value("noFirstUser", true);
    auto round = world.games().getCurRoundObj(1);
    ASSERT_TRUE(round);
    game::round_data state;
    state.levelid = round->id;
    state.grid_reveal = {2};
    world.games().saveCurRoundData(1, state);
    platform::scene_options to_guess;
    to_guess.params = {{"stageid", 1}};
    world.eng->scenes().goto_scene("scn_guess", to_guess);
    world.eng->advance(2500);
    EXPECT_FALSE(world.shoot("revealed_" + c.gametype + "_" + c.area.name).empty());

    auto* letter = world.shown("lbl_grid2");
    ASSERT_TRUE(letter);
    EXPECT_EQ(world.text_of(*letter), kx::utf8_chars(round->answernospace)[1]);
    EXPECT_FALSE(world.shown("btn_grid2")) << "a revealed letter cannot be taken back";
    auto tile = shown_bounds(world, "spr_revealed2");
    auto ink = ink_of(world, "lbl_grid2");
    ASSERT_FALSE(tile.empty()) << "the revealed letter stands bare";
    EXPECT_TRUE(ink.x_min >= tile.x_min && ink.x_max <= tile.x_max && ink.y_min >= tile.y_min && ink.y_max <= tile.y_max)
        << "the letter is off its tile";
    EXPECT_FALSE(world.shown("spr_grid2")) << "the empty-cell picture over a filled cell";
    EXPECT_FALSE(world.shown("spr_revealed1")) << "an empty cell shows a revealed tile";
}

std::vector<play_case> every_game_type_on_the_short_phone() {
    std::vector<play_case> out;
    for (const auto& c : every_case())
        if (std::string(c.area.name) == "short") out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(every_game_type, revealed_cell, testing::ValuesIn(every_game_type_on_the_short_phone()), case_name);

}  // namespace
