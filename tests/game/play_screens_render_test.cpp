// The play screens of every game type as a player sees them, on the long phone area and on
// the squarer tablet area: drawn off screen into render_shots/ beside the test program and
// checked for what a person would notice first (something off screen, the header over the
// picture, keys over the answer band, an empty picture).
#include "game/main.h"
#include "kobaltix/mgr_tui.h"
#include "kobaltix/registry.h"
#include "platform/renderer.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct screen {
    const char* name;
    int w, h;
};

struct play_case {
    std::string gametype;
    screen area;
};

std::string case_name(const testing::TestParamInfo<play_case>& info) {
    return info.param.gametype + "_" + info.param.area.name;
}

std::vector<play_case> every_case() {
    std::vector<play_case> out;
    for (const char* gt : {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"})
        for (screen s : {screen{"phone", 640, 1136}, screen{"tablet", 768, 1024}}) out.push_back({gt, s});
    return out;
}

bool wide(const std::string& gt) { return gt == "boards" || gt == "brazzel" || gt == "zoomin"; }
int key_count(const std::string& gt) { return wide(gt) ? 16 : 14; }

// The game on the virtual clock over its sample app, its content area that of the screen.
class play_world {
public:
    play_world(const std::string& gametype, screen s) : _area(s) {
        std::string src = KX_SOURCE_DIR;
        platform::device_profile device;
        device.pixel_width = s.w;
        device.pixel_height = s.h;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + gametype, src + "/assets"}, _data.path()), device,
            platform::engine_config{double(s.w), double(s.h), 30});
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(300);
    }
    ~play_world() {
        app.reset();
        eng.reset();
    }

    kx::mgr_tui& tui() { return app->modules().get<kx::mgr_tui>("kobaltix.mgr_tui"); }

    // Draws what is shown now into render_shots/<name>.png; empty when that failed.
    std::string shoot(const std::string& name) {
        auto r = platform::make_sdl_renderer(_area.w, _area.h, true, "");
        if (!r) return {};
        r->draw({eng->stage().get(), eng->native_layer().get(), eng->content_width(), eng->content_height(),
                 {0, 0, 0, 1}});
        std::string path = test::shots_dir() + "/" + name + ".png";
        return r->save_png(path) ? path : std::string();
    }

    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;

private:
    screen _area;
    test::temp_dir _data;
};

platform::box bounds_of(const kx::tui_node_ptr& root, const std::string& id) {
    auto node = root ? root->find(id) : nullptr;
    return node ? node->obj()->content_bounds() : platform::box{1, 1, 0, 0};
}

bool overlap(const platform::box& a, const platform::box& b) {
    return a.x_min < b.x_max && b.x_min < a.x_max && a.y_min < b.y_max && b.y_min < a.y_max;
}

testing::AssertionResult inside(const platform::box& b, double w, double h, const std::string& id) {
    if (b.empty()) return testing::AssertionFailure() << id << " is missing";
    if (b.x_min >= -0.5 && b.y_min >= -0.5 && b.x_max <= w + 0.5 && b.y_max <= h + 0.5) return testing::AssertionSuccess();
    return testing::AssertionFailure() << id << " reaches out of the " << w << " x " << h << " area: (" << b.x_min
                                       << ", " << b.y_min << ") - (" << b.x_max << ", " << b.y_max << ")";
}

class play_layout : public testing::TestWithParam<play_case> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// The layout on its own, before any round: what the scene reads must be there, inside the
// content area, and the screen's parts must keep apart.
TEST_P(play_layout, guess_layout_keeps_its_parts_apart_and_on_screen) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    auto root = world.tui().loadtui("scn_guess.tui");
    ASSERT_TRUE(root);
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

    platform::box picture = bounds_of(root, c.gametype == "zoomin" ? "grp_imagearea" : "spr_image");
    for (const char* id : {"btn_back", "lbl_title", "grp_point", "bg_progress", "btn_reveal", "btn_remove", "btn_skip"})
        EXPECT_FALSE(overlap(bounds_of(root, id), picture)) << id << " covers the picture";

    // The band's cells (all shown as laid out) against the picture and the upper key row.
    platform::box cells{1e9, 1e9, -1e9, -1e9};
    for (int i = 1; i <= keys; ++i) {
        auto b = bounds_of(root, "btn_grid" + std::to_string(i));
        cells = {std::min(cells.x_min, b.x_min), std::min(cells.y_min, b.y_min), std::max(cells.x_max, b.x_max),
                 std::max(cells.y_max, b.y_max)};
    }
    EXPECT_TRUE(inside(cells, w, h, "answer cells"));
    EXPECT_FALSE(overlap(cells, picture)) << "the answer cells cover the picture";
    for (int k = 1; k <= keys; ++k)
        EXPECT_FALSE(overlap(bounds_of(root, "btn_key" + std::to_string(k)), cells)) << "key " << k << " covers a cell";
    EXPECT_FALSE(world.shoot("layout_guess_" + c.gametype + "_" + c.area.name).empty());
}

platform::box union_of(const kx::tui_node_ptr& root, const std::string& prefix, int count) {
    platform::box all{1e9, 1e9, -1e9, -1e9};
    for (int i = 1; i <= count; ++i) {
        auto b = bounds_of(root, prefix + std::to_string(i));
        all = {std::min(all.x_min, b.x_min), std::min(all.y_min, b.y_min), std::max(all.x_max, b.x_max),
               std::max(all.y_max, b.y_max)};
    }
    return all;
}

// The popup's layout on its own: its head, picture, answer band and beat line stack inside
// the panel without touching, and the continue button stays below the panel.
TEST_P(play_layout, complete_layout_stacks_its_parts_inside_the_panel) {
    const play_case& c = GetParam();
    play_world world(c.gametype, c.area);
    auto root = world.tui().loadtui("pop_complete.tui");
    ASSERT_TRUE(root);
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
        if (i > 0) EXPECT_LE(stack[i - 1].second.y_max, stack[i].second.y_min) << stack[i - 1].first << " runs into " << stack[i].first;
    }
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
