/*
 * Builds small trees of groups, containers, shapes and sprites and checks geometry, ownership,
 * search order and animation against hand-worked numbers. Children come from make on their parent,
 * which attaches them and returns a shared pointer the test keeps, so an object can still be
 * questioned after it has left the tree. Fields are set directly and the next query reflects them,
 * with no layout call between.
 */
#include "platform/core/display_object.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

void expect_point(point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(display_tree, content_coordinates_compose_translation_scale_rotation) {
    auto root = std::make_shared<group>();
    auto g = root->make<group>();
    g->x = 100;
    g->y = 50;
    g->x_scale = 2;
    g->y_scale = 2;
    auto r = g->make<rect>(10, 20);
    r->x = 5;
    expect_point(r->local_to_content(0, 0), 110, 50);
    g->rotation = 90;  // clockwise on screen: +x turns into +y
    // The rect's x of 5 makes the point (6, 0) in g; scaling doubles it to (12, 0), the turn makes
    // it (0, 12), and g's position adds (100, 50).
    expect_point(r->local_to_content(1, 0), 100, 62);
    point back = r->content_to_local(100, 62);
    expect_point(back, 1, 0);
}

TEST(display_tree, anchors_and_negative_scale_give_bounds) {
    auto root = std::make_shared<group>();
    auto r = root->make<rect>(100, 40);
    r->x = 200;
    r->y = 100;
    box b = r->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 150);
    EXPECT_DOUBLE_EQ(b.y_min, 80);
    r->anchor_x = 0;
    r->anchor_y = 0;
    b = r->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 200);
    EXPECT_DOUBLE_EQ(b.x_max, 300);
    r->x_scale = -1;  // flipped round its anchor
    // The local right edge now maps to 200 - 100, left of the anchor, so the ends must be sorted
    // again for x_min to stay the smaller.
    b = r->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 100);
    EXPECT_DOUBLE_EQ(b.x_max, 200);
}

TEST(display_tree, container_children_start_at_its_centre_and_bounds_are_the_clip) {
    auto root = std::make_shared<group>();
    auto c = root->make<container>(200, 100);
    c->x = 300;
    c->y = 300;
    auto r = c->make<rect>(10, 10);
    expect_point(r->local_to_content(0, 0), 300, 300);
    c->anchor_x = 0;
    c->anchor_y = 0;  // the box now hangs from (300, 300); children keep its centre
    expect_point(r->local_to_content(0, 0), 400, 350);
    box b = c->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 300);
    EXPECT_DOUBLE_EQ(b.x_max, 500);
}

TEST(display_tree, group_bounds_are_the_union_of_children) {
    auto g = std::make_shared<group>();
    auto a = g->make<rect>(10, 10);
    auto b = g->make<rect>(10, 10);
    a->x = -20;
    b->x = 40;
    b->y = 30;
    // a covers x from -25 to -15 and b from 35 to 45, so the union also takes in the gap between
    // them.
    box bx = g->local_bounds();
    EXPECT_DOUBLE_EQ(bx.x_min, -25);
    EXPECT_DOUBLE_EQ(bx.x_max, 45);
    EXPECT_DOUBLE_EQ(bx.y_max, 35);
}

TEST(display_tree, removing_a_group_removes_its_descendants_for_good) {
    auto root = std::make_shared<group>();
    auto g = root->make<group>();
    auto inner = g->make<group>();
    auto leaf = inner->make<rect>(1, 1);
    g->remove_self();
    EXPECT_TRUE(g->removed());
    EXPECT_TRUE(leaf->removed());
    EXPECT_EQ(root->num_children(), 0u);
    EXPECT_EQ(g->parent(), nullptr);
    g->remove_self();  // twice is harmless
}

TEST(display_tree, insert_moves_a_child_between_parents_and_keeps_order) {
    auto a = std::make_shared<group>();
    auto b = std::make_shared<group>();
    auto r1 = a->make<rect>(1, 1);
    auto r2 = a->make<rect>(1, 1);
    b->insert(r1);
    EXPECT_EQ(a->num_children(), 1u);
    EXPECT_EQ(r1->parent(), b.get());
    // r1 is still b's child here: inserting also takes it out of b, and index 0 puts it ahead of
    // r2.
    a->insert(0, r1);
    EXPECT_EQ(a->index_of(r1.get()), 0);
    EXPECT_EQ(a->index_of(r2.get()), 1);
    EXPECT_EQ(b->num_children(), 0u);
}

TEST(display_tree, find_by_id_and_flatten_in_drawing_order) {
    auto root = std::make_shared<group>();
    auto g = root->make<group>();
    g->id = "grp_a";
    auto r = g->make<rect>(1, 1);
    r->id = "btn_go";
    auto top = root->make<rect>(1, 1);
    top->id = "top";
    EXPECT_EQ(root->find("btn_go"), r.get());
    EXPECT_EQ(root->find("missing"), nullptr);
    // A parent comes before its children and siblings keep their order: root, g, r, top. The root
    // itself counts, hence 4.
    auto all = flatten(root);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2], r);
    EXPECT_EQ(all[3], top);  // drawn last, on top
}

TEST(display_tree, shown_needs_every_ancestor_visible) {
    auto root = std::make_shared<group>();
    auto g = root->make<group>();
    auto r = g->make<rect>(1, 1);
    EXPECT_TRUE(r->shown());
    g->visible = false;
    EXPECT_FALSE(r->shown());
}

TEST(display_tree, missing_picture_is_a_zero_sized_image) {
    image img("/no/such/picture.png");
    EXPECT_EQ(img.natural_width, 0);
    EXPECT_TRUE(img.local_bounds().width() == 0);
}

TEST(display_tree, sprite_steps_frames_by_time_and_stops_after_its_loops) {
    auto sheet = std::make_shared<image_sheet>();
    sheet->frames = {{0, 0, 10, 10}, {10, 0, 20, 10}, {30, 0, 30, 10}, {60, 0, 40, 10}};
    sprite s(sheet, {{"walk", {0, 1, 2, 3}, 400, 1}});
    s.play(1000);
    s.update(1000);
    EXPECT_EQ(s.frame_index, 0);
    // 250 ms after play, at 400 / 4 ms a frame, is index 2, and the image takes that frame's width
    // of 30.
    s.update(1250);  // 100 ms a frame
    EXPECT_EQ(s.frame_index, 2);
    EXPECT_DOUBLE_EQ(s.image_width, 30);
    // 500 ms is past the single 400 ms loop, so the sprite holds its last frame instead of
    // wrapping to 0.
    s.update(1500);  // one loop done
    EXPECT_FALSE(s.playing);
    EXPECT_EQ(s.frame_index, 3);
}

}  // namespace
