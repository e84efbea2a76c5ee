/*
 * Checks an overlay that dims a rectangle but leaves a hole in it clear: where the four panels and
 * the corner pieces stand, how they are coloured and which touches they catch. The tests fill an
 * options struct, have the service from the environment's registry create the frame and insert it
 * into the stage. They then read geometry and fill from the returned object, or send touches
 * through the engine's input. The hole is given relative to the outer rectangle, while the
 * expected numbers are stage coordinates.
 */
#include "kobaltix/tui/ui_focusedframe.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using kx::focused_frame;
using kx::focused_frame_options;

struct bounds {
    double x, y, w, h;
};

// Turns the minimum corner and the extent of an object's content bounds into plain x, y, w and h,
// so that a group such as a corner piece can be compared with a square.
bounds content_of(const platform::display_object& o) {
    auto b = o.content_bounds();
    return {b.x_min, b.y_min, b.width(), b.height()};
}

class focused_frame_test : public testing::Test {
protected:
    // Inserts the frame into the stage of the same environment whose input the tests query, so hit
    // tests can find it.
    std::shared_ptr<focused_frame> make(const focused_frame_options& o) {
        auto frame = env.reg->get<kx::ui_focusedframe>().create(o);
        env.eng->stage()->insert(frame);
        return frame;
    }
    kx_test::fw_env env;
};

TEST_F(focused_frame_test, four_panels_surround_the_hole) {
    struct row {
        const char* what;
        kx::frame_rect hole;
        bounds top, left, right, bottom;
    };
    // The area is (10, 20) to (310, 420).
    const row rows[] = {
        {"hole in the middle", {50, 100, 200, 150}, {10, 20, 300, 100}, {10, 120, 50, 150}, {260, 120, 50, 150},
         {10, 270, 300, 150}},
        {"hole at the top-left corner", {0, 0, 100, 80}, {10, 20, 300, 0}, {10, 20, 0, 80}, {110, 20, 200, 80},
         {10, 100, 300, 320}},
        {"hole at the bottom-right corner", {200, 300, 100, 100}, {10, 20, 300, 300}, {10, 320, 200, 100},
         {310, 320, 0, 100}, {10, 420, 300, 0}},
    };
    for (const auto& r : rows) {
        focused_frame_options o;
        o.rect = {10, 20, 300, 400};
        o.focusedRect = r.hole;
        auto frame = make(o);
        // The index in this array is cast to panel_side below, so the order must stay that of the
        // enum values.
        const bounds want[] = {r.top, r.left, r.right, r.bottom};
        for (int side = 0; side < 4; ++side) {
            const auto& p = *frame->panel(static_cast<focused_frame::panel_side>(side));
            auto b = p.content_bounds();
            SCOPED_TRACE(std::string(r.what) + ", panel " + std::to_string(side));
            EXPECT_DOUBLE_EQ(p.x, want[side].x);
            EXPECT_DOUBLE_EQ(p.y, want[side].y);
            EXPECT_DOUBLE_EQ(p.rect_width, want[side].w);
            EXPECT_DOUBLE_EQ(p.rect_height, want[side].h);
            // The drawn bounds are compared only for a panel that has an area; an empty one is
            // checked by its position and size alone.
            if (want[side].w > 0 && want[side].h > 0) {
                EXPECT_DOUBLE_EQ(b.x_min, want[side].x);
            }
        }
    }
}

TEST_F(focused_frame_test, dim_colour_and_opacities) {
    struct row {
        const char* what;
        std::array<double, 3> colour;
        std::optional<double> alpha;
        platform::color panel, strip;
    };
    // Colour and opacity are given out of 255 and expected as fractions: 51 becomes 0.2 and 204
    // becomes 0.8. With no opacity given, panels and corner strips have separate defaults, so both
    // have to be checked.
    const row rows[] = {
        {"defaults: black, half opacity, corners lighter", {0, 0, 0}, std::nullopt, {0, 0, 0, 128 / 255.f},
         {0, 0, 0, 100 / 255.f}},
        {"given colour and opacity for both", {255, 51, 0}, 204, {1, 0.2f, 0, 0.8f}, {1, 0.2f, 0, 0.8f}},
    };
    for (const auto& r : rows) {
        focused_frame_options o;
        o.rect = {0, 0, 200, 200};
        o.focusedRect = {50, 50, 100, 100};
        o.color = r.colour;
        o.alpha = r.alpha;
        o.rounded = true;
        o.radius = 8;
        auto frame = make(o);
        SCOPED_TRACE(r.what);
        const auto& fill = frame->panel(focused_frame::top)->fill;
        EXPECT_FLOAT_EQ(fill.r, r.panel.r);
        EXPECT_FLOAT_EQ(fill.g, r.panel.g);
        EXPECT_FLOAT_EQ(fill.a, r.panel.a);
        // The cast gives null if the first child is not a rect, and the assertion then ends the
        // test before the fill is read.
        auto strip = std::dynamic_pointer_cast<platform::rect>(frame->corner_piece(focused_frame::top_left)->child(0));
        ASSERT_TRUE(strip);
        EXPECT_FLOAT_EQ(strip->fill.r, r.strip.r);
        EXPECT_FLOAT_EQ(strip->fill.a, r.strip.a);
    }
}

TEST_F(focused_frame_test, rounded_corner_pieces_fill_the_corners_inside_the_hole) {
    focused_frame_options o;
    o.rect = {10, 20, 300, 400};
    o.focusedRect = {50, 100, 200, 150};  // the hole spans (60, 120) to (260, 270)
    o.rounded = true;
    o.radius = 10;
    auto frame = make(o);
    struct row {
        focused_frame::corner which;
        double x, y;  // the r × r square the piece must cover
        // A point just inside the hole at the very corner: dimmed; one r/2 further in along
        // the diagonal lies inside the rounding circle: clear.
        double cx, cy, dx, dy;
    };
    // The far corners start one radius before the end of the hole: 260 - 10 = 250 across and 270 -
    // 10 = 260 down. For the top-left piece the circle's centre is (70, 130). The point (60.5,
    // 120.5) is about 13.4 away, outside the radius of 10, while (65.5, 125.5) is about 6.4 away
    // and so inside it.
    const row rows[] = {
        {focused_frame::top_left, 60, 120, 60.5, 120.5, 1, 1},
        {focused_frame::top_right, 250, 120, 259.5, 120.5, -1, 1},
        {focused_frame::bottom_left, 60, 260, 60.5, 269.5, 1, -1},
        {focused_frame::bottom_right, 250, 260, 259.5, 269.5, -1, -1},
    };
    auto& input = env.eng->input();
    for (const auto& r : rows) {
        const auto& piece = frame->corner_piece(r.which);
        ASSERT_TRUE(piece);
        SCOPED_TRACE(static_cast<int>(r.which));
        EXPECT_EQ(piece->num_children(), 10u);
        auto b = content_of(*piece);
        EXPECT_NEAR(b.x, r.x, 1e-9);
        EXPECT_NEAR(b.y, r.y, 1e-9);
        EXPECT_NEAR(b.w, 10, 1e-9);
        EXPECT_NEAR(b.h, 10, 1e-9);
        EXPECT_FALSE(input.hit_list(r.cx, r.cy).empty());
        EXPECT_TRUE(input.hit_list(r.cx + r.dx * 5, r.cy + r.dy * 5).empty());
    }
}

// Runs the same two taps over a blocking and a non-blocking frame, with a listening rect beneath
// to show what gets through.
TEST_F(focused_frame_test, blocking_frame_swallows_touches_on_the_dim_but_not_in_the_hole) {
    for (bool block : {true, false}) {
        // A new environment for each case keeps the first case's frame and rect from catching the
        // second case's taps.
        kx_test::fw_env world;
        int beneath_taps = 0, beneath_touches = 0;
        auto under = std::make_shared<platform::rect>(640, 1136);
        under->anchor_x = under->anchor_y = 0;
        // The comma expression counts the event and then returns true, which marks it as handled.
        under->add_listener("tap", [&](platform::event&) { return ++beneath_taps, true; });
        under->add_listener("touch", [&](platform::event&) { return ++beneath_touches, true; });
        // Inserted before the frame, so that the frame lies above it and gets the touches first.
        world.eng->stage()->insert(under);
        focused_frame_options o;
        o.rect = {0, 0, 640, 1136};
        o.focusedRect = {200, 400, 240, 200};
        o.blockTouch = block;
        world.eng->stage()->insert(world.reg->get<kx::ui_focusedframe>().create(o));
        auto& input = world.eng->input();
        SCOPED_TRACE(block ? "blocking" : "not blocking");
        input.tap(100, 100, 0);  // on the top panel
        EXPECT_EQ(beneath_taps, block ? 0 : 1);
        // One tap gives two touch events, began and ended, so a frame that lets it through adds 2
        // here but 1 to the taps.
        EXPECT_EQ(beneath_touches, block ? 0 : 2);
        input.tap(320, 500, 0);  // in the hole
        // The counter runs on from the first tap: 0 + 1 when blocking, 1 + 1 when not.
        EXPECT_EQ(beneath_taps, block ? 1 : 2);
    }
}

}  // namespace
