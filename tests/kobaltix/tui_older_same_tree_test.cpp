// A layout of the older form builds the same tree as the equivalent layout of the current
// form, kind by kind: the same nodes, boxes, places on the screen and texts. Equivalent
// means the current document spells out what the older form leaves implicit (a missing
// size is the whole parent there); the older animation entry cuts a plain picture where
// the current one names a sheet.
#include "kobaltix/tui/mgr_tui.h"
#include "platform/controls/button.h"
#include "tui_env.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nlohmann::json;
using kx_test::node;

// The kinds whose missing size has to be written out for the current form. Sprites, labels,
// buttons and the other kinds go through with whatever size fields they have.
bool sized_by_entry(const std::string& kind) {
    return kind == "group" || kind == "tui" || kind == "rect" || kind == "scale9sprite" || kind == "scrollview";
}

// The current form's spelling of an older entry.
json as_current(json entry) {
    // The entry is taken by value, so filling it in here leaves the caller's older entry
    // untouched; the same entry is also loaded in its older spelling.
    std::string kind = entry.value("type", "");
    // The third number 1 makes the size a percentage, so {100, 100, 1} in a 400 x 300 parent comes
    // to 400 x 300. An entry that already has a size is left alone, so a second pass over the same
    // entry changes nothing.
    if (sized_by_entry(kind) && !entry.contains("boxsize") && !entry.contains("contentsize"))
        entry["boxsize"] = {100, 100, 1};
    if (entry.contains("children"))
        for (auto& child : entry["children"]) child = as_current(child);
    return entry;
}

// The root, and in it a parent of 400 x 300 whose top-left corner stands at (20, 30).
json older_document(json child) {
    // Mode 1 measures from the parent's top-left corner, y downwards, and anchor {0, 1} is the
    // top-left corner of the box itself. With the offset of (20, 30), a node placed against the
    // screen instead of its parent lands somewhere else.
    json parent = node("group", "parent",
                       {{"boxsize", {400, 300, 0}}, {"pos", {20, 30, 1}}, {"anchor", {0, 1}}, {"children", {child}}});
    // The root has no size entry. The older loader takes the whole screen for it, and as_current
    // writes the same size out for the other document.
    return node("group", "root", {{"children", {parent}}});
}

struct same_tree_case {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    json older;    // the node entry of the older form
    json current;  // its current spelling; null: as_current of the older entry
};

class tui_older_same_tree : public testing::TestWithParam<same_tree_case> {
protected:
    void SetUp() override {
        env.png("pic.png", 80, 40);
        env.png("panel.png", 30, 30);
        env.png("btn.png", 100, 50);
        env.png("btn_over.png", 100, 50);
        env.png("walk.png", 60, 20);
        // Three frames of 20 x 20, the same cut as the 60 x 20 walk.png gives with s_numFrames 3.
        // The current animation entry starts from the frame called f1.
        env.sheet("walk", 20, 20, {"f1", "f2", "f3"}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
        // Nested and scroll-content layouts spell out their sizes, so either loader reads
        // them alike.
        env.layout("inner.tui", node("group", "root",
                                     {{"boxsize", {100, 100, 1}},
                                      {"children", {node("rect", "dot", {{"boxsize", {10, 10, 0}}, {"pos", {5, 5, 1}}})}}}));
        // The content is 600 high against the 200 of the scrollview case, so it overflows the
        // view.
        env.layout("list.tui", node("group", "rows",
                                    {{"boxsize", {300, 600, 0}},
                                     {"children", {node("rect", "row", {{"boxsize", {300, 40, 0}}, {"pos", {0, 0, 1}}})}}}));
    }

    // Two empty boxes count as equal without a look at their edges. A failed ASSERT leaves only
    // this function, so expect_same goes on to compare the rest of the node.
    static void expect_same_box(const platform::box& a, const platform::box& b, const std::string& where) {
        ASSERT_EQ(a.empty(), b.empty()) << where;
        if (a.empty()) return;
        EXPECT_NEAR(a.x_min, b.x_min, 1e-9) << where;
        EXPECT_NEAR(a.y_min, b.y_min, 1e-9) << where;
        EXPECT_NEAR(a.x_max, b.x_max, 1e-9) << where;
        EXPECT_NEAR(a.y_max, b.y_max, 1e-9) << where;
    }

    // Walks both trees in step, in child order. Boxes are compared as they stand on the screen;
    // origins and scales are not compared on their own, so the forms may reach the same box in
    // different ways.
    static void expect_same(const kx::tui_node& older, const kx::tui_node& current, const std::string& path) {
        std::string where = path + "/" + current.id;
        EXPECT_EQ(older.id, current.id) << where;
        EXPECT_EQ(older.tui_type, current.tui_type) << where;
        EXPECT_EQ(older.tui_content.has_value(), current.tui_content.has_value()) << where;
        if (older.tui_content && current.tui_content) {
            EXPECT_DOUBLE_EQ(older.tui_content->width, current.tui_content->width) << where;
            EXPECT_DOUBLE_EQ(older.tui_content->height, current.tui_content->height) << where;
        }
        expect_same_box(older.obj()->content_bounds(), current.obj()->content_bounds(), where);
        EXPECT_EQ(older.getText(), current.getText()) << where;
        EXPECT_DOUBLE_EQ(older.obj()->alpha, current.obj()->alpha) << where;
        auto a = older.children(), b = current.children();
        // Must stop here on a mismatch, because the loop below indexes b by the length of a.
        ASSERT_EQ(a.size(), b.size()) << where;
        for (size_t i = 0; i < a.size(); ++i) expect_same(*a[i], *b[i], where);
    }

    kx_test::tui_env env;
};

TEST_P(tui_older_same_tree, builds_what_the_current_form_builds) {
    const auto& c = GetParam();
    env.layout("older.tui", older_document(c.older));
    // A null current means the older entry is converted. That entry then passes through as_current
    // twice, here and on the next line, and the second pass finds its sizes already filled in.
    json current = older_document(c.current.is_null() ? as_current(c.older) : c.current);
    // Run over the whole document, this also gives the root its size. A spelled-out current entry
    // goes through it too; the animation case comes out unchanged, as its kind is not among the
    // sized ones.
    current = as_current(current);
    current["ver"] = 3;
    env.layout("current.tui", current);

    auto older_root = env.load("older.tui");
    auto current_root = env.load("current.tui");
    ASSERT_TRUE(older_root);
    ASSERT_TRUE(current_root);
    // Shows that each layout really went to its own loader. If both were read by one loader, the
    // comparison below would prove nothing.
    EXPECT_TRUE(older_root->older_form);
    EXPECT_FALSE(current_root->older_form);
    // If both loaders dropped the node, the trees would still compare equal, so its presence is
    // checked first.
    ASSERT_TRUE(current_root->find(c.older.value("id", ""))) << "the current form built no such node";
    expect_same(*older_root, *current_root, "");
}

// The merge is shallow: a key present in both takes its whole value from more.
json with(json fields, json more) {
    fields.update(more);
    return fields;
}

// The middle of the box on the middle of the 400 x 300 parent, which is (220, 180) on the screen.
const json centred = {{"anchor", {0.5, 0.5}}, {"pos", {200, 150, 1}}};

// A nullptr as the last member asks for the converted entry. The sprite case turns around an
// off-centre anchor: mode 2 measures from the top-right corner, so {50, 60, 2} is (350, 60) in the
// parent and (370, 90) on the screen, and a wrong anchor or pivot would shift the rotated box.
INSTANTIATE_TEST_SUITE_P(
    kinds, tui_older_same_tree,
    testing::Values(
        same_tree_case{"group", node("group", "it", with({{"boxsize", {200, 100, 0}}, {"anchor", {0.5, 0.5}}, {"pos", {100, 50, 0}}},
                                                         {{"children", {node("rect", "in", {{"boxsize", {20, 10, 0}}, {"pos", {10, 10, 1}}})}}})),
                       nullptr},
        same_tree_case{"group_of_the_whole_parent", node("group", "it", {{"children", {node("rect", "in", {{"boxsize", {20, 10, 0}}, {"pos", {0, 0, 3}}, {"anchor", {1, 0}}})}}}), nullptr},
        same_tree_case{"group_by_percent", node("group", "it", {{"boxsize", {50, 50, 1}}, {"pos", {50, 50, 4}}, {"anchor", {0.5, 0.5}}}), nullptr},
        same_tree_case{"rect", node("rect", "it", {{"boxsize", {40, 20, 0}}, {"anchor", {1, 0}}, {"pos", {0, 0, 3}}, {"color", {255, 0, 0}}}), nullptr},
        same_tree_case{"rect_of_the_whole_parent", node("rect", "it", {{"anchor", {0, 1}}, {"pos", {0, 0, 1}}}), nullptr},
        same_tree_case{"sprite", node("sprite", "it", {{"image", "pic.png"}, {"anchor", {0.25, 0.75}}, {"pos", {50, 60, 2}}, {"rotation", 30}}), nullptr},
        same_tree_case{"scale9sprite", node("scale9sprite", "it", with({{"image", {"", "panel.png"}}, {"imagesize", {30, 30}}, {"boxsize", {90, 60, 0}}}, centred)), nullptr},
        same_tree_case{"button", node("button", "it", with({{"imagedefault", {"", "btn.png"}}, {"imageover", {"", "btn_over.png"}},
                                                             {"children", {node("rect", "in", {{"boxsize", {10, 10, 0}}, {"pos", {0, 0, 1}}, {"anchor", {0, 1}}})}}},
                                                            centred)),
                       nullptr},
        same_tree_case{"label", node("label", "it", {{"text", "Hello"}, {"boxsize", {120, 30}}, {"fontsize", 20}, {"anchor", {0, 1}}, {"pos", {10, 10, 1}}}), nullptr},
        same_tree_case{"labelbmf", node("labelbmf", "it", with({{"font", "fonts/score.fnt"}, {"text", "123"}}, centred)), nullptr},
        same_tree_case{"tui", node("tui", "it", with({{"tui", "inner.tui"}, {"boxsize", {200, 100, 0}}}, centred)), nullptr},
        same_tree_case{"scrollview", node("scrollview", "it", with({{"tui", "list.tui"}, {"boxsize", {300, 200, 0}}, {"direction", 1}}, centred)), nullptr},
        same_tree_case{"animation",
                       node("animation", "it", with({{"image", {"", "walk.png"}}, {"s_width", 20}, {"s_height", 20}, {"s_numFrames", 3}}, centred)),
                       node("animation", "it", with({{"image", {"walk.jsn", "f1"}}, {"s_autoplay", 1}}, centred))}),
    [](const testing::TestParamInfo<same_tree_case>& info) { return std::string(info.param.what); });

}  // namespace
