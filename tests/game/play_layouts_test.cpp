// The play screen and round-complete layouts of every game type, loaded on their own on every
// screen's content area: what the screens read is there, on screen, and the parts keep apart. Shots go to render_shots/ beside the test program.
#include "game/guess_rules.h"
#include "game/play_world.h"

namespace {

using namespace play_test;

class play_layout : public play_fixture {};

// The picture and the band as the screens show them: on short screens the guess scene and the
// popup shrink the picture of board and zoom rounds, move it up and lift the band after it.
void fit_as_shown(const kx::tui_node_ptr& root, const play_case& c) {
    if (!game::is_wide_type(c.gametype)) return;
    auto fit = game::picture_fit_for(c.area.h);
    if (auto n = root->find(c.gametype == "zoomin" ? "grp_imagearea" : "spr_image")) {
        auto& o = *n->obj();
        o.x_scale *= fit.scale;
        o.y_scale *= fit.scale;
        o.y -= fit.lift;
        if (c.gametype == "zoomin") o.x = c.area.w / 2 - n->tui_contentSize().width * fit.scale / 2;
    }
    if (auto band = root->find("bg_grids")) band->obj()->y -= game::grid_band_lift(c.gametype, c.area.h, false);
}

// The layout on its own, before any round: what the scene reads must be there, inside the
// content area, and the screen's parts must keep apart.
TEST_P(play_layout, guess_layout_keeps_its_parts_apart_and_on_screen) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    auto root = world.tui().loadtui("scn_guess.tui");
    ASSERT_TRUE(root);
    fit_as_shown(root, c);
    world.eng->stage()->insert(root->display());
    world.eng->advance(50);
    double w = c.area.w, h = c.area.h;
    int keys = key_count(c.gametype);

    std::vector<std::string> shown_ids = {"btn_back", "lbl_title", "grp_point", "bg_progress", "btn_reveal",
                                          "btn_remove", "btn_skip", "spr_image", "bg_grids"};
    for (int k = 1; k <= keys; ++k) shown_ids.push_back("btn_key" + std::to_string(k));
    for (const auto& id : shown_ids) EXPECT_TRUE(inside(bounds_of(root, id), w, h, id));
    for (const char* id : {"btn_share", "morecorner", "lbl_guide_title", "lbl_guide_desc", "lbl_griddash",
                           "spr_progress", "spr_star", "grp_image"})
        EXPECT_TRUE(root->find(id)) << id;

    platform::box picture = bounds_of(root, "spr_image");
    for (const char* id : {"btn_back", "lbl_title", "grp_point", "bg_progress", "btn_reveal", "btn_remove", "btn_skip"})
        EXPECT_FALSE(overlap(bounds_of(root, id), picture)) << id << " covers the picture";

    // The band's cells (all shown as laid out) against the picture and the upper key row.
    platform::box cells = union_of(root, "btn_grid", keys);
    EXPECT_TRUE(inside(cells, w, h, "answer cells"));
    EXPECT_FALSE(overlap(cells, picture)) << "the answer cells cover the picture";
    for (int k = 1; k <= keys; ++k)
        EXPECT_FALSE(overlap(bounds_of(root, "btn_key" + std::to_string(k)), cells)) << "key " << k << " covers a cell";
    EXPECT_FALSE(world.shoot("layout_guess_" + c.gametype + "_" + c.area.name).empty());
}


// The popup's layout on its own: its head, picture, answer band and beat line stack inside
// the panel without touching (the guide round's lower band too), and the continue button stays
// below the panel.
TEST_P(play_layout, complete_layout_stacks_its_parts_inside_the_panel) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    auto root = world.tui().loadtui("pop_complete.tui");
    ASSERT_TRUE(root);
    fit_as_shown(root, c);
    world.eng->stage()->insert(root->display());
    world.eng->advance(50);
    double w = c.area.w, h = c.area.h;
    platform::box panel = bounds_of(root, "bg_panel");
    ASSERT_TRUE(inside(panel, w, h, "bg_panel"));
    const char* picture_id = c.gametype == "riddle" ? "spr_card" : c.gametype == "zoomin" ? "grp_imagearea" : "spr_image";
    platform::box picture = bounds_of(root, picture_id), cells = union_of(root, "btn_grid", key_count(c.gametype));
    platform::box head = bounds_of(root, "lbl_desc"), beat = bounds_of(root, "lbl_beat");
    const std::vector<std::pair<const char*, platform::box>> stack = {
        {"head", head}, {"picture", picture}, {"answer cells", cells}, {"beat line", beat}};
    for (size_t i = 0; i < stack.size(); ++i) {
        EXPECT_TRUE(inside(stack[i].second, w, h, stack[i].first));
        EXPECT_GE(stack[i].second.y_min, panel.y_min) << stack[i].first << " above the panel";
        EXPECT_LE(stack[i].second.y_max, panel.y_max) << stack[i].first << " below the panel";
        if (i > 0) {
            EXPECT_LE(stack[i - 1].second.y_max, stack[i].second.y_min) << stack[i - 1].first << " runs into " << stack[i].first;
        }
    }
    double guide_drop = game::grid_band_lift(c.gametype, h, false) - game::grid_band_lift(c.gametype, h, true);
    EXPECT_LE(cells.y_max + guide_drop, beat.y_min) << "the guide round's answer, lower, runs into the beat line";
    for (const char* id : {"btn_continue_big", "btn_continue"}) {
        auto b = bounds_of(root, id);
        EXPECT_TRUE(inside(b, w, h, id));
        EXPECT_GE(b.y_min, panel.y_max) << id << " on the panel";
    }
    // A riddle is told by its card: no picture and no credit line.
    std::vector<std::string> ids = {"lbl_title", "lbl_reward", "spr_level_reward", "grp_coin"};
    for (const char* id : {"grp_image", "lbl_license", "spr_perfect"}) ids.push_back(c.gametype == "riddle" ? "lbl_riddle" : id);
    for (const auto& id : ids) EXPECT_TRUE(root->find(id)) << id;
    auto rate = root->find("btn_rate");
    ASSERT_TRUE(rate);
    EXPECT_FALSE(rate->obj()->visible) << "no rate service ships, so the rate button starts hidden";
    EXPECT_FALSE(world.shoot("layout_complete_" + c.gametype + "_" + c.area.name).empty());
}

INSTANTIATE_TEST_SUITE_P(every_game_type, play_layout, testing::ValuesIn(every_case()), case_name);

}  // namespace
