// The framework's tutorial overlay: the pointer by the highlight's quarter of the screen,
// events without a scene name, the banner strip that touches reach, and its binding by the
// bootstrap only when the game brought no tutorial of its own.
#include "kobaltix/dialogs/mgr_tutorial.h"
#include "kobaltix/facade/bootstrap.h"
#include "tutorial_env.h"

#include <gtest/gtest.h>

namespace {

using kx_test::tutorial_env;

// Shared fixture: the tutorial is built straight from the registry and bound by hand under the
// name the framework uses, so these tests run without the bootstrap. The tests then find screen
// nodes by id and start the guide through the helpers.
class fw_tutorial : public testing::Test {
protected:
    void SetUp() override {
        tut = std::make_shared<kx::mgr_tutorial>(*env.tui.env.reg);
        env.tui.env.reg->bind("mgr_tutorial", tut);
        root = env.load_screen();
    }
    platform::display_object& obj(const std::string& id) { return *root->find(id)->obj(); }
    // Puts the node's origin at a content point.
    void move_origin(const std::string& id, platform::point p) {
        // An object's x and y are in its parent's coordinates, so the content point goes through
        // the parent first. Assigning it directly would be right only for a parent with no offset
        // or scale.
        auto& o = obj(id);
        platform::point local = o.parent()->content_to_local(p.x, p.y);
        o.x = local.x;
        o.y = local.y;
    }
    void start() { tut->doGuide(root, "dat/two_steps.jsn", tutorial_env::modal()); }

    tutorial_env env;
    std::shared_ptr<kx::mgr_tutorial> tut;
    kx::tui_node_ptr root;
};

// One placement of the highlight with the pointer expected for it. The signs sx and sy give the
// side: 1, 1 is right of and below the highlight, -1, -1 is left of and above it.
struct quadrant_case {
    const char* where;
    double fx, fy;  // the highlight's centre in screen widths and heights
    const char* picture;
    double sx, sy;  // the side of the highlight the pointer sits on
};

class fw_tutorial_quadrant : public fw_tutorial, public testing::WithParamInterface<quadrant_case> {};

TEST_P(fw_tutorial_quadrant, the_pointer_sits_outside_the_corner_facing_the_centre_and_bobs_towards_it) {
    const auto& c = GetParam();
    double w = env.eng().content_width(), h = env.eng().content_height();
    move_origin("btn_a", {w * c.fx, h * c.fy});
    start();
    auto ptr = tut->pointer();
    ASSERT_TRUE(ptr);
    EXPECT_NE(ptr->path.find(std::string("images/tutorial/") + c.picture), std::string::npos) << ptr->path;
    auto& a = obj("btn_a");
    // The two centres lie half a highlight plus half a pointer apart on each axis, so the boxes
    // meet at a corner. For the upper left row that is w * 0.2 plus both halves, for the lower
    // right row w * 0.8 minus them.
    double rest_x = w * c.fx + c.sx * (a.width() / 2 + tutorial_env::pointer_w / 2.0);
    double rest_y = h * c.fy + c.sy * (a.height() / 2 + tutorial_env::pointer_h / 2.0);
    EXPECT_DOUBLE_EQ(ptr->x, rest_x);
    EXPECT_DOUBLE_EQ(ptr->y, rest_y);
    env.tui.advance(150);
    // Towards the highlight: against the side it sits on.
    EXPECT_LT((ptr->x - rest_x) * c.sx, 0);
    EXPECT_LT((ptr->y - rest_y) * c.sy, 0);
    EXPECT_DOUBLE_EQ(tut->highlight()->alpha, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    quarters, fw_tutorial_quadrant,
    testing::Values(quadrant_case{"the very centre takes the first row", 0.5, 0.5, "3.png", 1, 1},
                    quadrant_case{"upper left", 0.2, 0.2, "3.png", 1, 1},
                    quadrant_case{"lower right", 0.8, 0.8, "2.png", -1, -1},
                    quadrant_case{"lower left", 0.2, 0.8, "1.png", 1, -1},
                    quadrant_case{"upper right", 0.8, 0.2, "4.png", -1, 1}));

TEST_F(fw_tutorial, overlay_events_name_no_scene_and_the_end_sends_none) {
    start();
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:-"});
    // Each tap on the current highlight completes one step, so the second tap ends the two-step
    // guide and takes the overlay down.
    env.tap(kx_test::tutorial_env::centre(*tut->highlight()));
    env.tap(kx_test::tutorial_env::centre(*tut->highlight()));
    EXPECT_EQ(env.presses, (std::vector<std::string>{"btn_a", "btn_b"}));
    EXPECT_FALSE(tut->overlay());
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:-"});

    start();
    tut->hide();
    // The second hide finds nothing to take down and must neither fail nor send another event.
    tut->hide();
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:-", "began:-"}));
    EXPECT_EQ(env.eng().stage()->find("tutorial"), nullptr);
}

struct strip_case {
    const char* what;
    bool has_ads;
    // Distance of the touch from the bottom edge in content units, compared with the AdHeight of
    // 90 set below.
    double touch_from_bottom;
    bool reaches_below;
};

class fw_tutorial_strip : public fw_tutorial, public testing::WithParamInterface<strip_case> {};

TEST_P(fw_tutorial_strip, touches_on_the_banner_strip_pass_the_background) {
    const auto& c = GetParam();
    double w = env.eng().content_width(), h = env.eng().content_height();
    // A banner under everything at the bottom of the screen.
    auto banner = env.eng().stage()->make<platform::rect>(w, 200);
    // Index 0 puts the banner behind everything else on the stage, so a touch gets to it only when
    // the tutorial's background lets it through.
    env.eng().stage()->insert(0, banner);
    banner->x = w / 2;
    // The banner is 200 high and placed by its centre, so it covers the lowest 200 units. The
    // touches at 40 and 120 from the bottom both lie on it, and a miss can only come from the
    // background.
    banner->y = h - 100;
    int banner_touches = 0;
    banner->add_listener("touch", [&](platform::event& ev) {
        // The comparison adds 1 for the ended phase and 0 for the others, so one tap counts once.
        banner_touches += ev.phase == "ended";
        return true;
    });
    tut->hasAds = c.has_ads;
    // With 90 the touch at 40 is inside the strip and passes, while the one at 120 is above it.
    // Without ads the height has no effect and even the touch at 40 is swallowed.
    tut->AdHeight = 90;
    start();
    env.touch_at({w - 20, h - c.touch_from_bottom});
    EXPECT_EQ(banner_touches, c.reaches_below ? 1 : 0);
    EXPECT_EQ(tut->leg_time(), c.reaches_below ? 300 : 200) << "only a touch the background swallows hurries";
}

INSTANTIATE_TEST_SUITE_P(cases, fw_tutorial_strip,
                         testing::Values(strip_case{"in the strip", true, 40, true},
                                         strip_case{"just above it", true, 120, false},
                                         strip_case{"no ads", false, 40, false}));

class fw_tutorial_binding : public testing::Test {
protected:
    kx_test::fw_env env;
};

TEST_F(fw_tutorial_binding, the_bootstrap_binds_the_frameworks_tutorial_when_the_game_has_none) {
    kx::bootstrap(*env.reg);
    ASSERT_NE(env.reg->bound_as<kx::mgr_tutorial>("mgr_tutorial"), nullptr);
    // Asking the registry for the framework's module by its own name must give the very object
    // that was bound, not a second tutorial.
    EXPECT_EQ(env.reg->bound("mgr_tutorial"), env.reg->require(kx::mgr_tutorial::module_name));
}

TEST_F(fw_tutorial_binding, a_tutorial_the_game_bound_first_is_kept_and_the_frameworks_never_built) {
    auto mine = std::make_shared<kx::module>();
    // The game's module has to be bound before the bootstrap runs, because the bootstrap fills the
    // name only when it is still free.
    env.reg->bind("mgr_tutorial", mine);
    kx::bootstrap(*env.reg);
    EXPECT_EQ(env.reg->bound("mgr_tutorial"), mine);
    EXPECT_FALSE(env.reg->platform_loader().is_loaded(kx::mgr_tutorial::module_name));
    EXPECT_FALSE(mine->is_old_mod());
}

}  // namespace
