// Where the layout loader puts nodes: position and size modes against the parent's box,
// anchors and scales, the transform flags, and laying out again.
#include "kobaltix/tui/ui_label.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx_test::document;
using kx_test::node;

// A parent group of 400 x 300 whose box's top-left corner is at the screen's (0, 0).
json in_parent(json child) {
    // Positions in the cases are worked out against this box. Position modes 0 to 3 measure
    // inwards from the bottom-left, top-left, top-right and bottom-right corner, and mode 4 is in
    // percent. Anchors count upwards, so {0, 1} is the top-left corner although y on the screen
    // grows downwards.
    return document({node("group", "parent",
                          {{"boxsize", {400, 300, 0}}, {"pos", {0, 0, 1}}, {"anchor", {0, 1}}, {"children", {child}}})});
}

class tui_placement : public testing::Test {
protected:
    // Returns the node called "it", or null if the load failed or the node was not built. The file
    // name is fixed, which suits the one build that each test makes.
    kx::tui_node_ptr build(const json& child) {
        env.layout("p.tui", in_parent(child));
        root = env.load("p.tui");
        EXPECT_TRUE(root);
        return root ? root->find("it") : nullptr;
    }
    kx_test::tui_env env;
    kx::tui_node_ptr root;
};

// The expected position is that of the display object, relative to its parent. With the parent's
// corner at (0, 0) it is also the place on the screen.
struct origin_case {
    const char* what;
    json entry;
    double x, y;                  // the node's display position
    // The default of -1 stands for a node that must have no box at all, which is different from a
    // box of size 0.
    double box_w = -1, box_h = -1;  // its box, when it has one
};

// Kinds whose box hangs from their origin, so the anchor moves the origin.
const origin_case origin_cases[] = {
    {"group centred on its anchor point",
     node("group", "it", {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}}), 0, 200, 200, 100},
    // Codes out of any range (too big even for an int) read as missing ones, 0: as above.
    {"modes too big for any code",
     node("group", "it", {{"boxsize", {200, 100, 1e10}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, -1e300}}}), 0, 200,
     200, 100},
    {"units too big for any code",
     node("group", "it", {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 1e10, "9e99"}}}), 0,
     200, 200, 100},
    {"the same group at twice the scale",
     node("group", "it",
          {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}, {"scale", {2, 2}}}),
     -100, 150, 200, 100},
    {"a group of half the parent in the middle",
     node("group", "it", {{"boxsize", {50, 50, 1}}, {"anchor", {0.5, 0.5}}, {"pos", {50, 50, 4}}}), 100, 75, 200, 150},
    {"a group of the parent less a margin, from the top-left",
     node("group", "it", {{"boxsize", {20, 10, 2}}, {"anchor", {0, 1}}, {"pos", {10, 5, 1}}}), 10, 5, 380, 290},
    {"a group without a box has none", node("group", "it", {{"boxsize", {20, 10, 7}}, {"pos", {10, 20, 1}}}), 10, 20},
    {"a label hanging from its top-right corner",
     node("label", "it", {{"text", "x"}, {"boxsize", {100, 20}}, {"anchor", {1, 1}}, {"pos", {10, 10, 2}}}), 290, 10,
     100, 20},
    {"a label ignores the size mode",
     node("label", "it", {{"text", "x"}, {"boxsize", {100, 20, 1}}, {"anchor", {0, 0}}, {"pos", {0, 0, 0}}}), 0, 280,
     100, 20},
    {"a nested layout's box comes from its size entry",
     node("tui", "it", {{"tui", "missing.tui"}, {"boxsize", {50, 100, 3}}, {"anchor", {0, 0}}, {"pos", {0, 0, 0}}}), 0,
     200, 200, 100},
};

class tui_origin_kinds : public tui_placement, public testing::WithParamInterface<origin_case> {};

// The origin is the position less the anchor's share of the scaled box. At scale 2 the 200 x 100
// group covers 400 x 200, so with its anchor point at (100, 250) the origin is (100 - 200, 250 -
// 100) = (-100, 150). Without a box nothing is taken off, and the origin is the position itself.
TEST_P(tui_origin_kinds, the_anchor_point_of_the_box_lands_on_the_position) {
    const auto& c = GetParam();
    auto it = build(c.entry);
    ASSERT_TRUE(it) << c.what;
    EXPECT_DOUBLE_EQ(it->obj()->x, c.x) << c.what;
    EXPECT_DOUBLE_EQ(it->obj()->y, c.y) << c.what;
    // Checks both ways: a box where none is expected fails as well. It has to be an ASSERT,
    // because the lines below read the box.
    ASSERT_EQ(it->tui_content.has_value(), c.box_w >= 0) << c.what;
    if (c.box_w < 0) return;
    EXPECT_DOUBLE_EQ(it->tui_content->width, c.box_w) << c.what;
    EXPECT_DOUBLE_EQ(it->tui_content->height, c.box_h) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, tui_origin_kinds, testing::ValuesIn(origin_cases));

// The box is given as left, top, right, bottom. In the percent case, {50, 25, 1} of 400 x 300 is
// 200 x 75, so hanging from (10, 20) it ends at (210, 95).
struct drawn_case {
    const char* what;
    json entry;
    platform::box bounds;  // on the screen
};

// Sized kinds: the display anchor puts their anchor point on the position.
const drawn_case drawn_cases[] = {
    {"a picture in the bottom-right corner",
     node("sprite", "it", {{"image", "pic.png"}, {"anchor", {1, 0}}, {"pos", {0, 0, 3}}}), {360, 280, 400, 300}},
    {"a picture centred in percent",
     node("sprite", "it", {{"image", {"", "pic.png"}}, {"anchor", {0.5, 0.5}}, {"pos", {50, 50, 4}}}),
     {180, 140, 220, 160}},
    {"a rectangle hanging from its top-left corner",
     node("rect", "it", {{"boxsize", {50, 25, 1}}, {"anchor", {0, 1}}, {"pos", {10, 20, 1}}}), {10, 20, 210, 95}},
    {"a rectangle standing on its bottom-left corner",
     node("rect", "it", {{"boxsize", {40, 20, 0}}, {"pos", {10, 20}}}), {10, 260, 50, 280}},
    {"a rectangle without a box is empty",
     node("rect", "it", {{"boxsize", {40, 20, 5}}, {"pos", {10, 20, 1}}}), {10, 20, 10, 20}},
    {"a container by its anchor",
     node("container", "it", {{"boxsize", {100, 50, 0}}, {"anchor", {1, 1}}, {"pos", {0, 0, 2}}}), {300, 0, 400, 50}},
};

class tui_sized_kinds : public tui_placement, public testing::WithParamInterface<drawn_case> {
protected:
    // The picture cases carry no size entry, so their expected boxes follow from these 40 x 20
    // pixels: in the bottom-right corner that is 400 - 40 and 300 - 20.
    void SetUp() override { env.png("pic.png", 40, 20); }
};

// Compares the drawn box and not x and y: for these kinds the origin sits on the position whatever
// the anchor is, so a wrong anchor would not show there.
TEST_P(tui_sized_kinds, stand_by_their_anchor) {
    const auto& c = GetParam();
    auto it = build(c.entry);
    ASSERT_TRUE(it) << c.what;
    auto b = it->obj()->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, c.bounds.x_min) << c.what;
    EXPECT_DOUBLE_EQ(b.y_min, c.bounds.y_min) << c.what;
    EXPECT_DOUBLE_EQ(b.x_max, c.bounds.x_max) << c.what;
    EXPECT_DOUBLE_EQ(b.y_max, c.bounds.y_max) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, tui_sized_kinds, testing::ValuesIn(drawn_cases));

// The only case loaded without in_parent: the root has no parent node, and its box is checked
// against the engine's content size.
TEST_F(tui_placement, a_screen_sized_root_stands_at_the_origin) {
    env.layout("r.tui", document(json::array()));
    auto r = env.load("r.tui");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->obj()->x, 0);
    EXPECT_DOUBLE_EQ(r->obj()->y, 0);
    EXPECT_DOUBLE_EQ(r->tui_content->width, env.env.eng->content_width());
    EXPECT_DOUBLE_EQ(r->tui_content->height, env.env.eng->content_height());
}

// The container is placed by its middle, at (200, 150), while its children count from its top-left
// corner. Measured from the middle instead, the rectangle's left edge would be at 200 and not at
// 150.
TEST_F(tui_placement, children_of_a_container_are_measured_from_its_top_left_corner) {
    auto it = build(node("container", "it",
                         {{"boxsize", {100, 50, 0}},
                          {"anchor", {0.5, 0.5}},
                          {"pos", {200, 150, 1}},
                          {"children", {node("rect", "inside", {{"boxsize", {10, 10, 0}}, {"pos", {0, 0, 0}}})}}}));
    ASSERT_TRUE(it);
    auto b = it->find("inside")->obj()->content_bounds();
    // The container spans 150..250 x 125..175; the rectangle stands on its bottom-left corner.
    EXPECT_DOUBLE_EQ(b.x_min, 150);
    EXPECT_DOUBLE_EQ(b.y_max, 175);
    // The clipping window has to match the size entry, or children inside the box would be cut off
    // or those outside it would show.
    auto* clip = it->display_as<platform::container>();
    EXPECT_DOUBLE_EQ(clip->clip_width, 100);
    EXPECT_DOUBLE_EQ(clip->clip_height, 50);
}

// A picture that has children becomes a group, and the children need the picture's box as their
// parent box: 80 x 40 around (100, 100) is 60..140 by 80..120.
TEST_F(tui_placement, children_of_a_picture_stand_in_its_box) {
    env.png("pic.png", 80, 40);
    auto it = build(node("sprite", "it",
                         {{"image", "pic.png"},
                          {"anchor", {0.5, 0.5}},
                          {"pos", {100, 100, 1}},
                          {"children", {node("rect", "dot", {{"boxsize", {4, 4, 0}}, {"anchor", {1, 0}}, {"pos", {0, 0, 3}}})}}}));
    ASSERT_TRUE(it);
    EXPECT_EQ(it->tui_type, "spritegroup");
    // These are the bounds of the whole group. The dot lies within the picture, so it does not
    // widen them.
    auto pic = it->obj()->content_bounds();
    EXPECT_DOUBLE_EQ(pic.x_min, 60);
    EXPECT_DOUBLE_EQ(pic.y_min, 80);
    auto dot = it->find("dot")->obj()->content_bounds();  // in the picture's bottom-right corner
    EXPECT_DOUBLE_EQ(dot.x_max, 140);
    EXPECT_DOUBLE_EQ(dot.y_max, 120);
}

// The corners keep their size and the middle takes up the rest: 100 - 10 - 10 = 80 across and 60 -
// 6 - 10 = 44 down. An inset that is missing, as on the right and at the bottom, is treated like
// one of 0.
TEST_F(tui_placement, a_nine_slice_panel_fills_its_box) {
    env.png("panel.png", 30, 30);
    auto it = build(node("scale9sprite", "it",
                         {{"image", {"", "panel.png"}},
                          {"imagesize", {30, 30}},
                          {"insetleft", 0},
                          {"insettop", 6},
                          {"boxsize", {100, 60, 0}},
                          {"anchor", {0, 1}},
                          {"pos", {0, 0, 1}}}));
    ASSERT_TRUE(it);
    auto* g = it->display_as<platform::group>();
    ASSERT_EQ(g->num_children(), 9u);
    // Insets 0 are a third of the picture: left, right and bottom 10, top 6.
    const double widths[] = {10, 80, 10}, heights[] = {6, 44, 10};
    // The pieces come row by row from the top left, so i % 3 is the column and i / 3 the row.
    // Piece 4 is the middle one, 80 x 44.
    for (int i = 0; i < 9; ++i) {
        auto* piece = dynamic_cast<platform::image*>(g->child(i).get());
        ASSERT_NE(piece, nullptr);
        EXPECT_DOUBLE_EQ(piece->image_width, widths[i % 3]) << i;
        EXPECT_DOUBLE_EQ(piece->image_height, heights[i / 3]) << i;
    }
    auto b = it->obj()->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 0);
    EXPECT_DOUBLE_EQ(b.y_min, 0);
    EXPECT_DOUBLE_EQ(b.x_max, 100);
    EXPECT_DOUBLE_EQ(b.y_max, 60);
}

// The scales are the final ones on the display object, with mirroring shown as a minus sign: a
// file scale of {2, 3} mirrored down gives 2 and -3.
struct flag_case {
    const char* what;
    json fields;
    double x_scale, y_scale, rotation, alpha;
    bool visible;
    platform::blend_mode blend = platform::blend_mode::normal;
};

// For "flip", only false and null leave an axis alone. The number 0 does mirror, so reading the
// value as an ordinary truth value would break the second case.
const flag_case flag_cases[] = {
    {"nothing set", json::object(), 1, 1, 0, 1, true},
    {"0 counts as set: mirrored across only", {{"flip", {0, false}}}, -1, 1, 0, 1, true},
    {"mirrored down, at its own scale", {{"flip", {false, true}}, {"scale", {2, 3}}}, 2, -3, 0, 1, true},
    {"null does not mirror", {{"flip", {nullptr, 1}}}, 1, -1, 0, 1, true},
    {"rotation and opacity", {{"rotation", 30}, {"alpha", 0.25}}, 1, 1, 30, 0.25, true},
    {"hidden", {{"visible", false}}, 1, 1, 0, 1, false},
    {"shown", {{"visible", true}}, 1, 1, 0, 1, true},
    {"blend mode passed on", {{"blendmode", "add"}}, 1, 1, 0, 1, true, platform::blend_mode::add},
    {"an unknown blend mode keeps the default", {{"blendmode", "glow"}}, 1, 1, 0, 1, true},
};

class tui_flags : public tui_placement, public testing::WithParamInterface<flag_case> {};

TEST_P(tui_flags, are_applied_after_placement) {
    const auto& c = GetParam();
    // The case's fields are copied and then completed to a small rectangle. A case must not set
    // type, id or boxsize itself, since those are overwritten here.
    json entry = c.fields;
    entry["type"] = "rect";
    entry["id"] = "it";
    entry["boxsize"] = {10, 10, 0};
    auto it = build(entry);
    ASSERT_TRUE(it) << c.what;
    const auto& o = *it->obj();
    EXPECT_DOUBLE_EQ(o.x_scale, c.x_scale) << c.what;
    EXPECT_DOUBLE_EQ(o.y_scale, c.y_scale) << c.what;
    EXPECT_DOUBLE_EQ(o.rotation, c.rotation) << c.what;
    EXPECT_DOUBLE_EQ(o.alpha, c.alpha) << c.what;
    EXPECT_EQ(o.visible, c.visible) << c.what;
    EXPECT_EQ(o.blend, c.blend) << c.what;
}

INSTANTIATE_TEST_SUITE_P(cases, tui_flags, testing::ValuesIn(flag_cases));

// The origin is worked out with the file's scale of 1: 100 - 0.5 x 200 = 0. Had the mirrored scale
// of -1 been used, it would come to 100 + 100 = 200. So the flip must go on the display object
// only, after placement, and stay out of tui_scale.
TEST_F(tui_placement, a_mirrored_group_is_placed_by_the_scale_of_the_file) {
    auto it = build(node("group", "it",
                         {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}, {"flip", {true, false}}}));
    ASSERT_TRUE(it);
    EXPECT_DOUBLE_EQ(it->obj()->x, 0);
    EXPECT_DOUBLE_EQ(it->obj()->x_scale, -1);
    EXPECT_DOUBLE_EQ(it->tui_scale.x, 1);
}

TEST_F(tui_placement, laying_out_again_moves_the_node_but_not_its_children) {
    auto it = build(node("group", "it",
                         {{"boxsize", {50, 50, 1}},
                          {"anchor", {0.5, 0.5}},
                          {"pos", {50, 50, 4}},
                          {"children", {node("rect", "corner", {{"boxsize", {10, 10, 0}}, {"anchor", {1, 0}}, {"pos", {0, 0, 3}}})}}}));
    ASSERT_TRUE(it);
    auto parent = root->find("parent");
    auto corner = it->find("corner");
    EXPECT_DOUBLE_EQ(it->obj()->x, 100);
    // Relative to the group, whose box is half of 400 x 300: the bottom-right corner is at (200,
    // 150).
    EXPECT_DOUBLE_EQ(corner->obj()->x, 200);

    // Changes the size entry only; the box and the place on the screen stay as they are until the
    // layout is run again.
    parent->tui_size = {800, 600, 0};
    // The parent has to go first, because the node's 50 percent is taken from the parent's box. In
    // the other order the node would still be measured against 400 x 300.
    parent->tui_updateLayout();
    it->tui_updateLayout();
    EXPECT_DOUBLE_EQ(it->tui_content->width, 400);
    EXPECT_DOUBLE_EQ(it->obj()->x, 200);
    EXPECT_DOUBLE_EQ(it->obj()->y, 150);
    EXPECT_DOUBLE_EQ(corner->obj()->x, 200);  // still where it was

    // Started from the root, this passes through the parent and the group down to the rectangle,
    // so it reaches every level. The corner then follows the new 400 x 300 box of the group.
    root->tui_updateChildrenLayout();
    EXPECT_DOUBLE_EQ(corner->obj()->x, 400);
    EXPECT_DOUBLE_EQ(corner->obj()->y, 300);
}

// The entry passed in is used in place of the node's own "pos", and the call only returns a point.
TEST_F(tui_placement, calc_position_takes_any_entry_against_any_parent) {
    auto it = build(node("rect", "it", {{"boxsize", {10, 10, 0}}}));
    ASSERT_TRUE(it);
    // With no second argument the node's own parent is used: 400 - 10 and 300 - 20 from the
    // bottom-right corner.
    auto in_parent_box = it->calc_position(json{10, 20, 3});
    EXPECT_DOUBLE_EQ(in_parent_box.x, 390);
    EXPECT_DOUBLE_EQ(in_parent_box.y, 280);
    // An explicit nullptr is not the same as leaving the argument out: it measures against the
    // screen, so {0, 0, 3} is the screen's bottom-right corner.
    auto on_screen = it->calc_position(json{0, 0, 3}, nullptr);
    EXPECT_DOUBLE_EQ(on_screen.x, env.env.eng->content_width());
    EXPECT_DOUBLE_EQ(on_screen.y, env.env.eng->content_height());
}

}  // namespace
