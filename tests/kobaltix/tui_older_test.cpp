// Layouts of the older form (no "ver", or below 3): their own kinds, sizes, placement by
// reference points, scaling after placement, and picture buttons behind a 500 ms window.
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/tui/mgr_tui_0.h"
#include "platform/controls/button.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx_test::node;

// The root spells out its size as all of the screen and has no "ver", which is what sends the
// document to the older loader. Fields in root_fields replace those of the same name.
json older(json children, json root_fields = json::object()) {
    json doc = node("group", "root", {{"boxsize", {100, 100, 1}}, {"children", std::move(children)}});
    doc.update(root_fields);
    return doc;
}

// A parent group of 400 x 300 whose top-left corner is at the screen's (0, 0).
json in_parent(json child, json size = {400, 300, 0}) {
    // Mode 1 with anchor {0, 1} hangs the parent from its top-left corner, so positions inside it
    // can be read directly as screen positions.
    return older({node("group", "parent", {{"boxsize", size}, {"pos", {0, 0, 1}}, {"anchor", {0, 1}}, {"children", {child}}})});
}

class tui_older : public testing::Test {
protected:
    // Each under a name of its own: documents are cached by name for the run.
    kx::tui_node_ptr build(const json& doc, kx::tui_handler handler = {}, kx::tui_options_ptr options = nullptr) {
        std::string name = "old" + std::to_string(++_builds) + ".tui";
        env.layout(name, doc);
        // Each build replaces the root, so a test that builds twice has to call find again on the
        // new tree. A failed load is reported here but does not end the test.
        root = env.load(name, std::move(handler), std::move(options));
        EXPECT_TRUE(root);
        return root;
    }
    kx_test::tui_env env;
    kx::tui_node_ptr root;

private:
    // GoogleTest makes a new fixture for each test, so the numbering starts again with it; the
    // names differ within one test.
    int _builds = 0;
};

// The parent is 300 x 200 here, unlike the default of in_parent, so the expected numbers have to
// come from this parent.
TEST_F(tui_older, a_missing_size_entry_is_the_whole_parent) {
    build(in_parent(node("group", "it"), {300, 200, 0}));
    auto it = root->find("it");
    ASSERT_TRUE(it && it->tui_content);
    EXPECT_DOUBLE_EQ(it->tui_content->width, 300);
    EXPECT_DOUBLE_EQ(it->tui_content->height, 200);
}

// Mode 0 measures from the bottom-left corner, y upwards: {100, 50, 0} in a parent 300 high is the
// point (100, 250). Half of 200 x 100 taken off gives the origin (0, 200).
TEST_F(tui_older, a_group_is_placed_by_its_reference_point_and_scaled_around_its_origin) {
    build(in_parent(node("group", "it", {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}})));
    auto plain = root->find("it");
    EXPECT_DOUBLE_EQ(plain->obj()->x, 0);
    EXPECT_DOUBLE_EQ(plain->obj()->y, 200);

    build(in_parent(node("group", "it",
                         {{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}, {"scale", {2, 2}}})));
    // The scale leaves the origin at (0, 200), so the group grows to the right and down from
    // there. The current form counts the scale in and puts the same entry at (-100, 150), as the
    // placement tests show.
    auto scaled = root->find("it");
    EXPECT_DOUBLE_EQ(scaled->obj()->x, 0);
    EXPECT_DOUBLE_EQ(scaled->obj()->y, 200);
    EXPECT_DOUBLE_EQ(scaled->obj()->x_scale, 2);
    EXPECT_DOUBLE_EQ(scaled->tui_scale.x, 1);  // not part of the placement
}

// The node's origin stays on the position (100, 100) and the 80 x 40 picture spreads around it,
// 60..140 by 80..120. Children are still measured from the picture's corner, so {0, 0, 1} becomes
// (-40, -20) from the origin.
TEST_F(tui_older, a_picture_with_children_is_centred_on_its_position) {
    env.png("pic.png", 80, 40);
    env.png("dot.png", 10, 10);
    build(in_parent(node("sprite", "it",
                         {{"image", "pic.png"},
                          {"anchor", {0.5, 0.5}},
                          {"pos", {100, 100, 1}},
                          {"children", {node("sprite", "dot", {{"image", "dot.png"}, {"anchor", {0, 1}}, {"pos", {0, 0, 1}}})}}})));
    auto it = root->find("it");
    ASSERT_TRUE(it);
    EXPECT_EQ(it->tui_type, "spritegroup");
    EXPECT_DOUBLE_EQ(it->obj()->x, 100);
    EXPECT_DOUBLE_EQ(it->obj()->y, 100);
    auto pic = it->content_group()->child(0)->content_bounds();
    EXPECT_DOUBLE_EQ(pic.x_min, 60);
    EXPECT_DOUBLE_EQ(pic.y_min, 80);
    auto dot = root->find("dot");
    EXPECT_DOUBLE_EQ(dot->obj()->x, -40);  // the picture's top-left corner
    EXPECT_DOUBLE_EQ(dot->obj()->y, -20);
    EXPECT_DOUBLE_EQ(dot->obj()->content_bounds().x_min, 60);
}

TEST_F(tui_older, positions_are_always_read_with_a_mode) {
    build(in_parent(node("rect", "it", {{"boxsize", {10, 10, 0}}, {"anchor", {0, 1}}, {"pos", {10, 20, 1, 1}}})));
    auto b = root->find("it")->obj()->content_bounds();
    EXPECT_DOUBLE_EQ(b.x_min, 10);  // the fourth number is ignored: mode 1
    EXPECT_DOUBLE_EQ(b.y_min, 20);
    // Mode 0 puts the point 20 above the parent's bottom edge, 300 - 20 = 280, and anchor {0, 1}
    // hangs the rectangle down from it.
    build(in_parent(node("rect", "it", {{"boxsize", {10, 10, 0}}, {"anchor", {0, 1}}, {"pos", {10, 20}}})));
    b = root->find("it")->obj()->content_bounds();
    EXPECT_DOUBLE_EQ(b.y_min, 280);  // no mode reads as mode 0
}

TEST_F(tui_older, reads_fewer_kinds_and_fields) {
    // The picture exists, so a missing file cannot be the reason why the emitter is not built.
    env.png("spark.png", 4, 4);
    // The unread kinds come first and a plain group last, which shows that a skipped child does
    // not end the reading of its siblings.
    build(older({node("container", "clip", {{"boxsize", {5, 5, 0}}}),
                 node("emitter", "fx", {{"emitter_params", {{"textureFileName", "spark.png"}}}}),
                 node("rect", "hidden", {{"boxsize", {5, 5, 0}}, {"visible", false}, {"animatedProperties", {{"0", {}}}}}),
                 node("group", "kept")}));
    EXPECT_FALSE(root->find("clip"));
    EXPECT_FALSE(root->find("fx"));
    auto hidden = root->find("hidden");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->obj()->visible);
    EXPECT_TRUE(hidden->animatedProperties.is_null());
    EXPECT_TRUE(root->find("kept"));
}

// s_autoplay 0 and alpha 0.3 are there to be ignored, while "reverse" is read and mirrors the
// sprite across.
TEST_F(tui_older, animations_always_play_at_full_opacity) {
    env.png("walk.png", 60, 20);  // the game's "res/walk.png", named without the folder
    build(older({node("animation", "walker", {{"image", {"", "walk.png"}},
                                              {"s_width", 20},
                                              {"s_height", 20},
                                              {"s_numFrames", 3},
                                              {"s_time", 300},
                                              {"s_autoplay", 0},
                                              {"alpha", 0.3},
                                              {"reverse", true}})}));
    auto* walker = root->find("walker")->display_as<platform::sprite>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->playing);
    EXPECT_DOUBLE_EQ(walker->alpha, 1);
    EXPECT_DOUBLE_EQ(walker->x_scale, -1);
    ASSERT_EQ(walker->sheet->frames.size(), 3u);
    // The frames are cut from left to right, so the third starts at 2 x 20.
    EXPECT_EQ(walker->sheet->frames[2].x, 40);
    // Three frames in an s_time of 300 ms make 100 ms each, so 120 ms falls within the second
    // frame, index 1.
    env.advance(120);
    EXPECT_EQ(walker->frame_index, 1);
}

TEST_F(tui_older, buttons_go_straight_to_the_handler_behind_half_a_second) {
    env.png("btn.png", 100, 50);
    std::vector<std::string> seen;
    build(older({node("button", "btn", {{"imagedefault", {"", "btn.png"}},
                                        {"label", "not read"},
                                        {"anchor", {0, 1}},
                                        {"pos", {100, 100, 1}}})}),
          [&](kx::tui_event& e) {
              seen.push_back(e.id() + ":" + e.phase);
              return true;
          });
    auto* btn = root->find("btn")->display_as<platform::button>();
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->get_label(), "");
    auto b = btn->content_bounds();  // placed by its top-left corner
    EXPECT_DOUBLE_EQ(b.x_min, 100);
    EXPECT_DOUBLE_EQ(b.y_min, 100);

    // The window holds back "ended" but not "began". The press at 5000 is reported in full, the
    // one at 5499 gives only its "began", and the one at 5500 is complete again, so exactly 500 ms
    // is enough. The refused press does not restart the window, or 5500 would be refused as well.
    env.env.set_time(5000);
    env.tap(150, 125);
    env.env.set_time(5499);
    env.tap(150, 125);
    env.env.set_time(5500);
    env.tap(150, 125);
    EXPECT_EQ(seen, (std::vector<std::string>{"btn:began", "btn:ended", "btn:began", "btn:began", "btn:ended"}));
}

TEST_F(tui_older, nested_layouts_are_built_by_the_older_loader_and_labels_translated) {
    // The key is made of the layout's name without its extension, the root's id and the label's
    // id. The layout itself says "x", so the translated text has to come from this table.
    env.env.write_resource("kobaltix_app/lang/lang.jsn", json{{"inner.root.lbl", "translated"}}.dump());
    env.env.reg->get<kx::mgr_lang>().init();
    json inner = older({node("label", "lbl", {{"text", "x"}, {"boxsize", {50, 20}}}), node("container", "clip")});
    // The current loader does build containers, so the absence of "clip" below shows which loader
    // read the nested file.
    inner["ver"] = 3;  // not looked at inside an older file
    env.layout("inner.tui", inner);
    auto options = std::make_shared<kx::tui_options>();
    options->root_no_pos = true;  // not read by the older loader
    build(older({node("tui", "slot", {{"tui", "inner.tui"}, {"boxsize", {50, 50, 1}}})},
                {{"pos", {10, 10, 1}}, {"anchor", {0, 1}}}),
          {}, options);
    // The text is read through the outer root, since find also reaches into the nested layout.
    EXPECT_EQ(root->find("lbl")->getText(), "translated");
    EXPECT_FALSE(root->find("clip"));
    EXPECT_DOUBLE_EQ(root->obj()->x, 10);
    // No handler was passed, yet the caller's own options object has one after the load: the
    // loader writes into the shared object and not into a copy.
    EXPECT_TRUE(options->onTUIEvent);
}

}  // namespace
