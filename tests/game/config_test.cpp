#include "game/config.h"

#include <gtest/gtest.h>

namespace {

struct area_case {
    int px_w, px_h;
    double w, h;
};

TEST(content_area, sizing_rule_by_screen_shape) {
    const area_case cases[] = {
        {640, 1136, 640, 1136},    // 9:16 as it is
        {1080, 1920, 640, 1136},   // larger 9:16: height clamp then width clamp
        {768, 1024, 768, 1024},    // 3:4
        {1536, 2048, 768, 1024},   // larger 3:4: 852 x 1136 from the height, then 768 x 1024
        {320, 480, 640, 960},      // small 2:3
        {800, 1280, 710, 1136},    // 5:8 wider than 710 pixels
        {1440, 3200, 640, 1136},   // longer than 9:16 is laid out as 9:16
    };
    for (const auto& c : cases) {
        auto a = game::content_area_for(c.px_w, c.px_h);
        EXPECT_DOUBLE_EQ(a.width, c.w) << c.px_w << "x" << c.px_h;
        EXPECT_DOUBLE_EQ(a.height, c.h) << c.px_w << "x" << c.px_h;
    }
}

TEST(content_area, squarer_than_three_by_four_keeps_a_fractional_width) {
    // 1000 x 1000: r clamps to 1.3333 and w = h / r, not rounded; no later clamp touches it.
    auto a = game::content_area_for(1000, 1000);
    EXPECT_DOUBLE_EQ(a.height, 1000);
    EXPECT_DOUBLE_EQ(a.width, 1000 / 1.3333);
    // 700 x 900: the height clamp to 960 rounds the width it derives.
    auto b = game::content_area_for(700, 900);
    EXPECT_DOUBLE_EQ(b.height, 960);
    EXPECT_DOUBLE_EQ(b.width, 720);
}

TEST(content_area, display_config_is_thirty_frames_zoom_stretch_centred) {
    auto c = game::make_display_config(640, 1136);
    EXPECT_EQ(c.fps, 30);
    EXPECT_STREQ(c.scale, "zoomStretch");
    EXPECT_STREQ(c.x_align, "center");
    EXPECT_STREQ(c.y_align, "center");
}

}  // namespace
