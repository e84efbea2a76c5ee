// The nine-slice panel: where each piece of the picture goes and how far it stretches.
#include "fw_env.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

namespace {

using frame = platform::image_sheet::frame;

// The expected or actual placing of one piece: src is the part cut from the picture, x and y are
// the centre of the drawn piece, and w and h are its drawn size.
struct piece_place {
    frame src;
    double x, y, w, h;
};

class nine_slice : public ::testing::Test {
protected:
    kx::mod_utils& utils() { return env.reg->get<kx::mod_utils>(); }
    static std::vector<piece_place> places(const platform::group& panel) {
        std::vector<piece_place> out;
        for (const auto& child : panel.children()) {
            auto* img = dynamic_cast<const platform::image*>(child.get());
            EXPECT_NE(img, nullptr);
            if (!img || !img->sheet) continue;
            out.push_back({img->sheet->frames.at(img->frame_index), img->x, img->y, img->image_width, img->image_height});
        }
        return out;
    }
    kx_test::fw_env env;  // content 640 x 1136
};

TEST_F(nine_slice, corners_keep_their_size_and_the_rest_stretches_around_the_screen_centre) {
    env.write_resource("panel.png", "");
    platform::group parent;
    // Picture 100 x 80; insets top 10, right 20, bottom 30, left 40; panel 400 x 200.
    auto panel = utils().create_9sprite(&parent, "panel.png", 400, 200, 10, 20, 30, 40,
                                        {.image_width = 100, .image_height = 80, .return_obj = true});
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(parent.num_children(), 1u);
    EXPECT_EQ(parent.child(0), panel);
    // The panel is centred on the screen: (640 - 400) / 2 = 120 and (1136 - 200) / 2 = 468. Its
    // body is 400 - 40 - 20 = 340 wide and 200 - 10 - 30 = 160 high. The centre piece therefore
    // sits at x = 120 + 40 + 170 = 330 and y = 468 + 10 + 80 = 558.
    auto got = places(*panel);
    ASSERT_EQ(got.size(), 9u);
    // Panel corner (120, 468); body 340 x 160.
    piece_place expected[] = {
        {{0, 0, 40, 10}, 140, 473, 40, 10},     {{40, 0, 40, 10}, 330, 473, 340, 10},
        {{80, 0, 20, 10}, 510, 473, 20, 10},    {{0, 10, 40, 40}, 140, 558, 40, 160},
        {{40, 10, 40, 40}, 330, 558, 340, 160}, {{80, 10, 20, 40}, 510, 558, 20, 160},
        {{0, 50, 40, 30}, 140, 653, 40, 30},    {{40, 50, 40, 30}, 330, 653, 340, 30},
        {{80, 50, 20, 30}, 510, 653, 20, 30},
    };
    // Pieces run row by row from the top left, and the trace numbers them from 1 while the index
    // starts at 0.
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i + 1));
        EXPECT_EQ(got[i].src.x, expected[i].src.x);
        EXPECT_EQ(got[i].src.y, expected[i].src.y);
        EXPECT_EQ(got[i].src.width, expected[i].src.width);
        EXPECT_EQ(got[i].src.height, expected[i].src.height);
        EXPECT_DOUBLE_EQ(got[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(got[i].y, expected[i].y);
        EXPECT_DOUBLE_EQ(got[i].w, expected[i].w);
        EXPECT_DOUBLE_EQ(got[i].h, expected[i].h);
    }
    EXPECT_EQ(dynamic_cast<const platform::image&>(*panel->child(0)).path, (env.root / "res/panel.png").string());
}

TEST_F(nine_slice, insets_of_zero_stretch_the_whole_picture_over_the_panel) {
    auto panel = utils().create_9sprite(nullptr, "p.png", 300, 100, 0, 0, 0, 0, {.return_obj = true});
    ASSERT_NE(panel, nullptr);
    // Index 4 is the middle of the three rows of three.
    auto centre = places(*panel).at(4);
    EXPECT_EQ(centre.src.x, 0);
    EXPECT_EQ(centre.src.y, 0);
    EXPECT_EQ(centre.src.width, 300);  // the picture's size when none is given
    EXPECT_EQ(centre.src.height, 300);
    EXPECT_DOUBLE_EQ(centre.x, 320);
    EXPECT_DOUBLE_EQ(centre.y, 568);
    EXPECT_DOUBLE_EQ(centre.w, 300);
    EXPECT_DOUBLE_EQ(centre.h, 100);
    // With no insets the corners are 0 x 0, the top and bottom edges 300 x 0 and the side edges 0
    // x 100, so only the centre covers anything.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u}) {
        auto p = places(*panel).at(i);
        EXPECT_TRUE(p.w == 0 || p.h == 0) << "piece " << i + 1 << " has no area";
    }
}

TEST_F(nine_slice, the_panel_is_given_back_only_when_asked_and_a_picture_may_lie_elsewhere) {
    platform::group parent;
    auto none = utils().create_9sprite(&parent, {"saved.png", platform::base_dir::documents}, 100, 100, 5, 5, 5, 5);
    // Without return_obj the result is null even though the panel was made, so it has to be
    // reached through the parent.
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(parent.num_children(), 1u);
    auto& panel = dynamic_cast<platform::group&>(*parent.child(0));
    EXPECT_EQ(dynamic_cast<const platform::image&>(*panel.child(0)).path, env.documents_file("saved.png"));
}

}  // namespace
