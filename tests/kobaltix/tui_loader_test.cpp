// The layout loader: the cache, the node builders, finding and removing nodes, label
// translation by full id, nested and scroll-content layouts, and the sequences' seam.
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/tui_build.h"
#include "kobaltix/tui/ui_label.h"
#include "platform/controls/scroll_view.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx_test::document;
using kx_test::node;

// Googletest constructs the fixture anew for each test, so every test starts with its own
// environment and has to write the layouts and pictures it loads.
class tui_loader : public testing::Test {
protected:
    // Writes the table as the language file and only then calls init(), so the table is in place
    // when the strings are set up. Tests call this ahead of env.load, because the labels they
    // check must hold their translated text by the time load returns.
    kx::mgr_lang& strings(const json& table) {
        env.env.write_resource("kobaltix_app/lang/lang.jsn", table.dump());
        auto& lang = env.env.reg->get<kx::mgr_lang>();
        lang.init();
        return lang;
    }
    kx_test::tui_env env;
};

TEST_F(tui_loader, two_loads_read_the_file_once_and_give_independent_trees) {
    env.layout("twice.tui", document({node("label", "lbl", {{"text", "first"}, {"boxsize", {100, 20}}})}));
    auto a = env.load("twice.tui");
    env.remove_layout("twice.tui");  // a second read would find nothing
    auto b = env.load("twice.tui");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a->obj(), b->obj());
    // The trees may share the decoded document but no nodes: a text set in one must not show in
    // the other, or a screen opened twice would carry over its earlier changes.
    a->find("lbl")->setText("changed");
    EXPECT_EQ(b->find("lbl")->getText(), "first");
    // The cache keeps the decoded document under the path as asked, with its name in it.
    auto& cache = env.env.reg->get<kx::mgr_res>().tuistoredResource;
    ASSERT_TRUE(cache.count("twice.tui"));
    // The key keeps the extension and the stored name drops it. That shorter name is what full ids
    // begin with, as in "shop.root.lbl_title" for shop.tui.
    EXPECT_EQ(cache["twice.tui"]["filename"], "twice");
}

// Lookups by id are remembered between changes of the tree; each answer is the one a
// fresh depth-first search gives: the first node of the id, then the next once it goes.
TEST_F(tui_loader, a_lookup_by_id_follows_removals_and_additions) {
    // Two nodes share the id "twin", one under each group, so the parent of the answer tells which
    // one was found. The expected order is left's twin, right's twin once that is gone, then the
    // added one, then none.
    env.layout("twins.tui", document({node("group", "left", {{"children", {node("group", "twin")}}}),
                                      node("group", "right", {{"children", {node("group", "twin")}}})}));
    env.layout("extra.tui", document({node("group", "twin")}));
    auto root = env.load("twins.tui");
    ASSERT_TRUE(root);
    auto first = root->find("twin");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent_obj(), root->find("left").get());
    // Asked again with nothing changed, the lookup must give the same node, whether it is
    // remembered or searched for.
    EXPECT_EQ(root->find("twin"), first);
    first->tui_removeSelf();
    auto second = root->find("twin");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->parent_obj(), root->find("right").get());
    // A node of the id added ahead of the remembered one is the first again.
    auto extra = env.load("extra.tui");
    // Joining a loaded tree to another takes both calls: adopt on the new parent and set_parent on
    // the child. The twin sits one level further down, inside the root of extra.tui, so an added
    // subtree has to be searched and not just its top node. The answer remembered at this point is
    // right's twin, which is now out of date.
    root->find("left")->adopt(extra);
    extra->set_parent(root->find("left").get());
    EXPECT_EQ(root->find("twin"), extra->find("twin"));
    // Removing the root of extra.tui takes the twin inside it out of the lookup as well, so after
    // the next line no node of that id is left.
    extra->tui_removeSelf();
    second->tui_removeSelf();
    EXPECT_FALSE(root->find("twin"));
}

// A failed read must leave nothing behind in the cache. If the miss were remembered, the second
// load would still give null after the file has been written. That second layout has no children
// at all, which shows that an empty document still builds a root and is not mistaken for a missing
// one.
TEST_F(tui_loader, a_missing_file_gives_nothing_and_is_read_again_next_time) {
    EXPECT_EQ(env.tui().loadtui("later.tui"), nullptr);
    EXPECT_NE(env.error_log().find("!!!error in load tui later.tui  not exist"), std::string::npos) << env.error_log();
    env.layout("later.tui", document(json::array()));
    EXPECT_NE(env.tui().loadtui("later.tui"), nullptr);
}

TEST_F(tui_loader, reads_the_scrambled_stored_form) {
    std::string text = env.utils().jsn_zzz_encode(document({node("group", "inside")}));
    // Makes sure the encoder really gave the stored form. With plain JSON the load below would
    // succeed without any decoding having been tested.
    ASSERT_EQ(text.substr(0, 3), "zzz");
    env.env.write_resource("res/zzz.tui", text);
    auto root = env.load("zzz.tui");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find("inside"));
}

// The two bad kinds stand at different depths: one directly under the root, one inside a group.
// Each costs only its own node, so the siblings after it and the group around it must still be
// there.
TEST_F(tui_loader, an_unknown_kind_builds_nothing_and_the_rest_is_built) {
    env.layout("odd.tui", document({node("rect", "before", {{"boxsize", {5, 5, 0}}}),
                                    node("rectangle", "misspelt"),
                                    node("group", "deeper", {{"children", {node("sprit", "typo"), node("group", "kept")}}}),
                                    node("rect", "after", {{"boxsize", {5, 5, 0}}})}));
    auto root = env.load("odd.tui");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find("before"));
    EXPECT_TRUE(root->find("after"));
    EXPECT_TRUE(root->find("kept"));
    EXPECT_FALSE(root->find("misspelt"));
    EXPECT_FALSE(root->find("typo"));
    // Four entries less the misspelt one leave three. The display group has to agree with the node
    // list, otherwise a skipped node would have left a display object without an owner.
    EXPECT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->display_as<platform::group>()->num_children(), 3u);
    // The error names the file and the node.
    auto log = env.error_log();
    EXPECT_NE(log.find("odd.tui: node misspelt (rectangle)"), std::string::npos) << log;
    EXPECT_NE(log.find("odd.tui: node typo (sprit)"), std::string::npos) << log;
}

TEST_F(tui_loader, node_fields_and_ids) {
    env.layout("ids.tui", document({node("group", "", {{"pos", {1, 2, 1}}, {"anchor", {0.5, 0.5}},
                                                       {"contentsize", {10, 10, 0}}}),
                                    node("rect", "box", {{"boxsize", {4, 4, 0}}})}));
    auto root = env.load("ids.tui");
    ASSERT_TRUE(root);
    auto unnamed = root->find("unknow");
    ASSERT_TRUE(unnamed);
    // The substitute id is given to the display object too, so that a node and its object answer
    // to the same name.
    EXPECT_EQ(unnamed->obj()->id, "unknow");
    EXPECT_EQ(unnamed->parent_obj(), root.get());
    EXPECT_EQ(unnamed->tui_size, json({10, 10, 0}));  // contentsize when there is no boxsize
    EXPECT_EQ(unnamed->tui_pos, json({1, 2, 1}));
    // The box gives neither pos nor anchor, and the node then holds zeros of the usual shape, so
    // code reading these fields finds arrays and not null.
    EXPECT_EQ(root->find("box")->tui_pos, json({0, 0, 0}));
    EXPECT_EQ(root->find("box")->tui_anchor, json({0, 0}));
    EXPECT_EQ(root->parent_obj(), nullptr);
    EXPECT_EQ(root->filename, "ids");
    // The display objects carry the ids too, for taps and dumps by id.
    EXPECT_NE(root->display_as<platform::group>()->find("box"), nullptr);
}

TEST_F(tui_loader, finding_hiding_and_removing_nodes) {
    env.png("pic.png", 20, 20);
    // The id "deep" is used twice, inside grp and later at the top level. This lets the test tell
    // a depth-first search from one that looks at the top level first, and leaves one to be found
    // after grp is removed.
    env.layout("f.tui", document({node("group", "grp", {{"children", {node("rect", "deep", {{"boxsize", {4, 4, 0}}})}}}),
                                  node("button", "btn", {{"imagedefault", {"", "pic.png"}},
                                                         {"children", {node("rect", "in_button", {{"boxsize", {2, 2, 0}}})}}}),
                                  node("rect", "deep", {{"boxsize", {9, 9, 0}}})}));
    auto root = env.load("f.tui");
    ASSERT_TRUE(root);
    auto grp = root->find("grp");
    EXPECT_EQ(grp->tui_all("grp"), grp);  // a node whose own id matches gives itself
    EXPECT_EQ(root->find("deep")->parent_obj(), grp.get());  // depth first, first match
    // A button is a container for lookups as well: the rectangle listed as its child is reached
    // from the root like the child of a group.
    EXPECT_TRUE(root->find("in_button"));
    EXPECT_FALSE(root->find("nothing"));
    // From a display object back to its node, as a timeline holding only objects needs.
    EXPECT_EQ(kx::tui_node::node_of(*grp->obj()), grp);
    // The stage is a display object that no node stands for, so the way back from it gives null.
    // Callers of node_of have to allow for that.
    EXPECT_EQ(kx::tui_node::node_of(*env.env.eng->stage()), nullptr);

    // The result says whether the id was found, not whether the visibility changed; an unknown id
    // gives false.
    EXPECT_TRUE(root->set_child_visible("grp", false));
    EXPECT_FALSE(grp->obj()->visible);
    EXPECT_FALSE(root->set_child_visible("nothing", false));

    // Fetched before the removal, because afterwards the root no longer leads to it. Holding it
    // lets the test see that removing a group marks the objects below it as removed too.
    auto deep = grp->find("deep");
    grp->tui_removeSelf();
    EXPECT_TRUE(grp->obj()->removed());
    EXPECT_TRUE(deep->obj()->removed());
    EXPECT_FALSE(root->find("grp"));
    EXPECT_EQ(root->find("deep")->parent_obj(), root.get());  // the other one is left

    root->tui_removeSelf();
    EXPECT_TRUE(root->obj()->removed());
    // The top node has no parent node, yet its display object does hang in a display group, and
    // removal has to detach it from there.
    EXPECT_EQ(root->obj()->parent(), nullptr);
}

TEST_F(tui_loader, full_ids_walk_up_to_the_root) {
    env.layout("pop_complete.tui",
               document({node("group", "grp_top", {{"children", {node("label", "lbl_title", {{"text", "t"}})}}})}));
    env.layout("scn_info.tui", document({node("label", "lbl_a", {{"text", "a"}})}, {{"id", "main"}}));
    auto pop = env.load("pop_complete.tui");
    auto info = env.load("scn_info.tui");
    ASSERT_TRUE(pop && info);
    // A full id is the file name followed by the ids from the root down to the node, joined with
    // dots. The root is called "root" unless the document gives an id of its own, as scn_info.tui
    // does with "main".
    EXPECT_EQ(pop->find("lbl_title")->get_full_id(), "pop_complete.root.grp_top.lbl_title");
    EXPECT_EQ(info->find("main")->get_full_id(), "scn_info.main");
    EXPECT_EQ(info->find("lbl_a")->get_full_id(), "scn_info.main.lbl_a");
}

TEST_F(tui_loader, labels_take_their_text_from_the_string_tables_by_full_id) {
    // The keys are full ids. An entry may also be an object with one text per store; lbl_store has
    // only a text for another store, so its label must keep the text from the layout.
    strings({{"shop.root.lbl_title", "Shop"},
             {"shop.root.grp.lbl_deep", "Deep"},
             {"shop.root.bmf", "123"},
             {"shop.root.lbl_store", {{"amazon", "only there"}}}});
    env.layout("shop.tui", document({node("label", "lbl_title", {{"text", "fallback"}}),
                                     node("group", "grp", {{"children", {node("label", "lbl_deep", {{"text", "x"}})}}}),
                                     node("label", "lbl_other", {{"text", "own text"}}),
                                     node("label", "lbl_store", {{"text", "own store text"}}),
                                     node("labelbmf", "bmf", {{"font", "fonts/score.fnt"}, {"text", "0"}})}));
    auto root = env.load("shop.tui");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find("lbl_title")->getText(), "Shop");
    EXPECT_EQ(root->find("lbl_deep")->getText(), "Deep");
    EXPECT_EQ(root->find("lbl_other")->getText(), "own text");
    EXPECT_EQ(root->find("lbl_store")->getText(), "own store text");  // no text for this store
    EXPECT_EQ(root->find("bmf")->getText(), "123");
    // lbl_other has no entry in the table. Falling back to the layout's own text is normal and
    // must not be logged as a missing string.
    EXPECT_EQ(env.error_log().find("MISSING"), std::string::npos);
}

TEST_F(tui_loader, nested_layouts_are_named_by_their_own_file) {
    // The two longer keys for boxed.tui tell the naming rules apart: "boxed.box.lbl" would match
    // if the walk ended at the nested root, "boxed.main.slot2.box.lbl" only if it goes on into the
    // outer layout.
    strings({{"inner.root.lbl", "from inner"}, {"boxed.box.lbl", "not used"}, {"boxed.main.slot2.box.lbl", "walked on"}});
    env.layout("inner.tui", document({node("label", "lbl", {{"text", "x"}})}));
    json boxed = document({node("label", "lbl", {{"text", "x"}})}, {{"id", "box"}});
    boxed["ver"] = 2;  // not looked at inside a layout of the current form
    boxed["children"].push_back(node("container", "clip", {{"boxsize", {5, 5, 0}}}));
    env.layout("boxed.tui", boxed);
    env.layout("outer.tui", document({node("tui", "slot1", {{"tui", "inner.tui"}, {"boxsize", {50, 50, 1}}}),
                                      node("tui", "slot2", {{"tui", "boxed.tui"}, {"boxsize", {50, 50, 1}}})},
                                     {{"id", "main"}}));
    auto root = env.load("outer.tui");
    ASSERT_TRUE(root);
    auto slot1 = root->find("slot1");
    auto first = slot1->find("lbl");
    // A nested root called "root" ends the walk, so the label has the same full id here as when
    // inner.tui is loaded alone, and one translation serves both.
    EXPECT_EQ(first->get_full_id(), "inner.root.lbl");
    EXPECT_EQ(first->getText(), "from inner");
    auto second = root->find("slot2")->find("lbl");
    // The nested root is called "box", which does not end the walk, so slot2 and main are added.
    // The name in front is still that of the nested file, "boxed", and not "outer".
    EXPECT_EQ(second->get_full_id(), "boxed.main.slot2.box.lbl");
    EXPECT_EQ(second->getText(), "walked on");
    EXPECT_TRUE(root->find("clip"));  // built by this loader, which knows containers
    // The nested root is laid out in the nested node's box.
    auto nested_root = slot1->children().at(0);
    EXPECT_EQ(nested_root->parent_obj(), slot1.get());
    // The slot's size {50, 50, 1} is half of its parent on both axes, which here comes to half the
    // screen's width. The nested root then has to be as wide as the slot and not as wide as the
    // screen.
    EXPECT_DOUBLE_EQ(slot1->tui_content->width, env.env.eng->content_width() / 2);
    EXPECT_DOUBLE_EQ(nested_root->tui_content->width, slot1->tui_content->width);
}

// Preparing reads a layout and the layouts it nests in the frames that follow, a step a
// frame, so the screen that loads it finds them read; one missing costs nothing and says
// nothing, and asking twice reads once.
TEST_F(tui_loader, preparing_reads_the_layout_and_those_it_nests_a_step_a_frame) {
    env.layout("inner.tui", document({node("label", "lbl", {{"text", "Level 12"}, {"fontsize", 31}})}));
    env.layout("next.tui", document({node("tui", "slot", {{"tui", "inner.tui"}, {"boxsize", {50, 50, 1}}}),
                                     node("button", "btn", {{"label", "Go"}, {"fontsize", 27}}),
                                     node("label", "blank", {{"fontsize", 42}})}));
    auto& cache = env.env.reg->get<kx::mgr_res>().tuistoredResource;
    // Three requests in one frame: a layout, the same one again, and one that does not exist. Only
    // the first may lead to a read, and the last must not hold up the others.
    env.tui().prepare("next.tui");
    env.tui().prepare("next.tui");
    env.tui().prepare("absent.tui");
    EXPECT_FALSE(cache.count("next.tui"));  // nothing in the frame that asks
    // Time for a number of frames, since next.tui has to be read before it is known that inner.tui
    // is needed.
    env.advance(100);
    EXPECT_TRUE(cache.count("next.tui"));
    EXPECT_TRUE(cache.count("inner.tui"));
    EXPECT_FALSE(cache.count("absent.tui"));
    // This is where preparing differs from loading: loadtui logs a missing file as an error, while
    // here a wrong guess stays silent.
    EXPECT_EQ(env.error_log(), "");
    // With the file gone, the load can only succeed from what preparing left in the cache.
    env.remove_layout("next.tui");  // read once, when prepared
    auto root = env.load("next.tui");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find("slot")->find("lbl")->getText(), "Level 12");
}

// What is prepared for a text is the font and size it is drawn with: a label's own, or a
// button caption's (its size may be the first of a pair); entries with no text of their own
// have none.
TEST(tui_text_font, is_the_labels_or_the_captions_font_and_size) {
    using kx::tui_text_font_of;
    auto label = tui_text_font_of(node("label", "l", {{"text", "Hi"}, {"font", "Arial"}, {"fontsize", 18}}));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font, "Arial");
    EXPECT_EQ(label->size, 18);
    EXPECT_EQ(label->text, "Hi");
    // A label gets an answer even without a text field, with the system bold font and size 20 as
    // defaults.
    auto plain = tui_text_font_of(node("label", "l"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->font, kx::label_params::system_bold_font);
    EXPECT_EQ(plain->size, 20);
    auto caption = tui_text_font_of(node("button", "b", {{"label", "Go"}, {"fontsize", {24, 30}}}));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->font, "");
    EXPECT_EQ(caption->size, 24);
    EXPECT_EQ(caption->text, "Go");
    // A button without a caption draws no text, so there is nothing to prepare. A font size alone
    // is not enough either, as the group on the next line shows.
    EXPECT_FALSE(tui_text_font_of(node("button", "b")));
    EXPECT_FALSE(tui_text_font_of(node("group", "g", {{"fontsize", 30}})));
}

// A layout that names itself, directly or round a ring, or a chain of nested layouts
// deeper than any screen needs, loads once: the node that would go round again is left out
// and logged with its file, in both forms and for both kinds that nest a file.
struct nesting_case {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    const char* kind;  // "tui" or "scrollview"
    // Leaves "ver" out of the files, which sends them to the older loader.
    bool older;
    bool ring;  // a.tui -> b.tui -> a.tui, else a.tui -> a.tui
};

class tui_nesting : public testing::TestWithParam<nesting_case> {
protected:
    kx_test::tui_env env;
};

// Builds one link of the chain: a label "lbl_<id>" that shows the file was built, and a node
// "nest_<id>" of the wanted kind that opens the file given in names.
json nesting_doc(const nesting_case& c, const std::string& id, const std::string& names) {
    json doc = document({node("label", "lbl_" + id, {{"text", id}, {"boxsize", {40, 20}}}),
                         node(c.kind, "nest_" + id, {{"tui", names}, {"boxsize", {50, 50, 1}}})});
    if (c.older) doc.erase("ver");
    return doc;
}

// In the ring, a.tui builds lbl_a and opens b.tui, which builds lbl_b; nest_b would then open
// a.tui a second time and is left out. In the direct case that already happens at nest_a, and
// b.tui is written but never opened. So lbl_b exists exactly when the case is a ring, and the log
// names the node that was refused, not the one where the chain began.
TEST_P(tui_nesting, a_layout_that_includes_itself_loads_once_and_names_its_file) {
    const auto& c = GetParam();
    env.layout("a.tui", nesting_doc(c, "a", c.ring ? "b.tui" : "a.tui"));
    env.layout("b.tui", nesting_doc(c, "b", "a.tui"));
    auto root = env.load("a.tui");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find("lbl_a"));
    EXPECT_EQ(root->find("lbl_b") != nullptr, c.ring);
    std::string log = env.error_log();
    EXPECT_NE(log.find(c.ring ? "b.tui: node nest_b" : "a.tui: node nest_a"), std::string::npos) << log;
    EXPECT_NE(log.find("includes itself"), std::string::npos) << log;
}

// Six of the eight combinations: the current form has all four, the older form has one direct case
// with "tui" and one ring with "scrollview".
INSTANTIATE_TEST_SUITE_P(both_forms, tui_nesting,
                         testing::Values(nesting_case{"self", "tui", false, false},
                                         nesting_case{"ring", "tui", false, true},
                                         nesting_case{"scroll_self", "scrollview", false, false},
                                         nesting_case{"scroll_ring", "scrollview", false, true},
                                         nesting_case{"older_self", "tui", true, false},
                                         nesting_case{"older_scroll_ring", "scrollview", true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(tui_loader, a_chain_of_nested_layouts_stops_at_the_depth_limit) {
    // More files than may be nested, so the chain goes on past the limit. The label missing below
    // is then missing because of the limit and not for want of a file.
    const size_t files = kx::tui_build::max_nesting + 4;
    for (size_t i = 0; i < files; ++i)
        env.layout("n" + std::to_string(i) + ".tui",
                   document({node("label", "lbl" + std::to_string(i), {{"text", "x"}, {"boxsize", {10, 10}}}),
                             node("tui", "slot" + std::to_string(i), {{"tui", "n" + std::to_string(i + 1) + ".tui"}})}));
    auto root = env.load("n0.tui");
    ASSERT_TRUE(root);
    // n0.tui counts as the first level, so the last file built has the index max_nesting - 1. With
    // a limit of 8, for example, n0 to n7 would be built and n8 refused.
    const size_t deepest = kx::tui_build::max_nesting - 1;
    EXPECT_TRUE(root->find("lbl" + std::to_string(deepest)));
    EXPECT_FALSE(root->find("lbl" + std::to_string(deepest + 1)));
    EXPECT_NE(env.error_log().find("nest deeper than"), std::string::npos);
}

TEST_F(tui_loader, a_scroll_view_holds_its_content_layout_under_its_own_id) {
    // The key uses the content's own file and root, "list.root.lbl", and not the scroll view's id.
    strings({{"list.root.lbl", "row"}});
    env.layout("list.tui", document({node("rect", "tall", {{"boxsize", {100, 400, 0}}, {"anchor", {0, 1}}, {"pos", {0, 0, 1}}}),
                                     node("label", "lbl", {{"text", "x"}, {"boxsize", {100, 20}}})},
                                    {{"boxsize", {100, 400, 0}}, {"anchor", {0, 1}}, {"pos", {0, 0, 1}}}));
    env.layout("s.tui", document({node("scrollview", "scroller", {{"tui", "list.tui"},
                                                                  {"boxsize", {200, 100, 0}},
                                                                  {"anchor", {0, 1}},
                                                                  {"pos", {20, 30, 1}},
                                                                  {"direction", 1},
                                                                  {"bounces", false}})}));
    std::vector<std::string> seen;
    // Records the target's id and the phase of each event, which shows below that a drag is
    // reported under the scroll view's id.
    auto root = env.load("s.tui", [&](kx::tui_event& e) {
        seen.push_back(e.id() + ":" + e.phase);
        return true;
    });
    ASSERT_TRUE(root);
    auto scroller = root->find("scroller");
    auto* view = scroller->display_as<platform::scroll_view>();
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->x, 20);
    EXPECT_DOUBLE_EQ(view->y, 30);
    EXPECT_DOUBLE_EQ(view->view_width(), 200);
    EXPECT_DOUBLE_EQ(view->view_height(), 100);
    ASSERT_EQ(scroller->children().size(), 1u);
    auto content = scroller->children()[0];
    // The content root loses its own id "root" and takes that of the scroll view. Its labels must
    // have been translated by then, since "list.root.lbl" could no longer be formed afterwards.
    EXPECT_EQ(content->id, "scroller");
    // The content is placed in the view's moving inner group and not in the view itself, otherwise
    // it would stay put while scrolling.
    EXPECT_EQ(content->obj()->parent(), view->content().get());
    EXPECT_DOUBLE_EQ(content->obj()->y, 0);
    EXPECT_EQ(content->find("lbl")->getText(), "row");  // looked up before the id changed

    // Dragging the view reaches the layout's handler, with the view as target.
    env.touch("began", 100, 60);
    env.touch("moved", 60, 20);
    env.touch("ended", 60, 20);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "scroller:began");
    EXPECT_LT(view->get_content_position().y, 0);
    EXPECT_DOUBLE_EQ(view->get_content_position().x, 0);  // direction 1: no scrolling across
}

TEST_F(tui_loader, the_loader_writes_ver_and_the_handler_into_the_callers_options) {
    env.layout("o.tui", document({}, {{"ver", 4}, {"pos", {10, 10, 1}}, {"anchor", {0, 1}}}));
    // Passed as a shared pointer, so what the loader fills in can be read here after the call.
    auto options = std::make_shared<kx::tui_options>();
    options->root_no_pos = false;
    auto moved = env.tui().loadtui("o.tui", {}, options);
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(options->ver, 4);
    ASSERT_TRUE(options->onTUIEvent);  // a handler that does nothing
    EXPECT_DOUBLE_EQ(moved->obj()->x, 10);

    // With root_no_pos the root stays at 0, 0 although the document places it at 10, 10. The
    // layout file is the same, so the difference comes from the option alone.
    auto pinned = env.tui().loadtui("o.tui", {}, kx::tui_options{.root_no_pos = true});
    ASSERT_TRUE(pinned);
    EXPECT_DOUBLE_EQ(pinned->obj()->x, 0);
    EXPECT_DOUBLE_EQ(pinned->obj()->y, 0);
}

TEST_F(tui_loader, frame_animations_start_only_when_asked) {
    // Frames a, b and c have the indexes 0, 1 and 2, so a node that names "b" starts at index 1.
    env.sheet("anim", 10, 10, {"a", "b", "c"}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    env.layout("a.tui", document({node("animation", "still", {{"image", {"anim.jsn", "b"}}, {"s_autoplay", 0}}),
                                  node("animation", "running", {{"image", {"anim.jsn", "a"}}, {"s_autoplay", 1}}),
                                  node("animation", "no_sheet", {{"image", {"none.jsn", "a"}}})}));
    auto root = env.load("a.tui");
    ASSERT_TRUE(root);
    auto* still = root->find("still")->display_as<platform::sprite>();
    auto* running = root->find("running")->display_as<platform::sprite>();
    ASSERT_TRUE(still && running);
    EXPECT_FALSE(still->playing);
    EXPECT_EQ(still->frame_index, 1);  // the named frame shows first
    EXPECT_TRUE(running->playing);
    ASSERT_EQ(running->sequences.size(), 1u);
    EXPECT_EQ(running->sequences[0].frames.size(), 3u);  // all frames of the sheet
    EXPECT_EQ(running->sequences[0].time_ms, 300);       // 100 ms a frame
    EXPECT_EQ(running->sequences[0].loop_count, 0);      // for ever
    // At 100 ms a frame, 150 ms falls within the second frame.
    env.advance(150);
    EXPECT_EQ(running->frame_index, 1);
    // Without its sheet an animation has nothing to show, so the node is left out and logged, as
    // an unknown kind is.
    EXPECT_FALSE(root->find("no_sheet"));
    EXPECT_NE(env.error_log().find("a.tui: node no_sheet (animation)"), std::string::npos);
}

TEST_F(tui_loader, emitters_take_their_picture_from_the_game_resources) {
    env.png("spark.png", 4, 4);
    env.layout("e.tui", document({node("emitter", "fx", {{"emitter_params", {{"textureFileName", "spark.png"},
                                                                             {"rate", 40},
                                                                             {"lifetime_ms", 300}}}})}));
    auto root = env.load("e.tui");
    ASSERT_TRUE(root);
    auto fx = root->find("fx");
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->tui_type, "");
    auto* e = fx->display_as<platform::emitter>();
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->rate, 40);
    EXPECT_EQ(e->lifetime_ms, 300);
    EXPECT_NE(e->path.find("res/spark.png"), std::string::npos);
    // Longer than the 300 ms a particle lives, so the particles seen now come from an emitter that
    // keeps going and not from a first burst.
    env.advance(500);
    EXPECT_FALSE(e->particles.empty());
}

TEST_F(tui_loader, a_tip_shows_in_the_middle_of_the_screen_and_fades_away) {
    auto tip = env.tui().showTip("Saved");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->parent(), env.env.eng->stage().get());
    auto b = tip->content_bounds();
    // The middle is taken from the bounds and not from x and y, so it holds whatever anchor the
    // tip uses and however long its text is.
    EXPECT_DOUBLE_EQ((b.x_min + b.x_max) / 2, env.env.eng->content_width() / 2);
    EXPECT_DOUBLE_EQ((b.y_min + b.y_max) / 2, env.env.eng->content_height() / 2);
    // Half faded after 750 ms fits a fade of about 1500 ms. The second step brings the total to
    // 1550 ms, just past its end, when the tip must have removed itself. The tolerance allows for
    // time moving on in whole frames.
    env.advance(750);
    EXPECT_NEAR(tip->alpha, 0.5, 0.05);
    env.advance(800);
    EXPECT_TRUE(tip->removed());
}

// A layout may not reach out of the app's folders for a picture or a nested layout, though
// the files are there: both are missing, and the log says why.
TEST_F(tui_loader, names_that_leave_the_resource_folder_are_missing) {
    env.png("../../secret.png", 8, 8);
    // Resource paths start one folder above the layouts, as "res/zzz.tui" is loaded by the name
    // "zzz.tui". The name "../../outer.tui" used below therefore leads to this very file,
    // "../outer.tui" from the resource root.
    env.env.write_resource("../outer.tui", document({node("group", "stolen")}).dump());
    env.layout("t.tui", document({node("sprite", "pic", {{"image", {"", "../../secret.png"}}}),
                                  node("tui", "nested", {{"tui", "../../outer.tui"}}), node("group", "next")}));
    auto root = env.load("t.tui");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->find("next"));
    EXPECT_FALSE(root->find("stolen"));
    auto pic = root->find("pic");
    // Either outcome will do: no node at all, or a node whose object has no width because no
    // picture was loaded.
    EXPECT_TRUE(!pic || pic->obj()->width() == 0) << "a picture from outside was shown";
    EXPECT_NE(env.error_log().find("leaves its folder"), std::string::npos) << env.error_log();
}

TEST_F(tui_loader, text_fields_are_built_in_their_box_and_take_the_keyboard) {
    env.layout("t.tui", document({node("inputtext", "field", {{"boxsize", {100, 30}}}), node("group", "next")}));
    auto root = env.load("t.tui");
    ASSERT_TRUE(root);
    auto field = root->find("field");
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->tui_content);
    EXPECT_DOUBLE_EQ(field->tui_content->width, 100);
    EXPECT_DOUBLE_EQ(field->tui_content->height, 30);
    // Nothing but the load has happened, so building the field is what takes the keyboard focus.
    EXPECT_EQ(env.env.eng->input().keyboard_focus(), field->obj());
    EXPECT_TRUE(root->find("next"));
}

TEST_F(tui_loader, files_of_the_older_form_go_to_the_older_loader) {
    // The container tells the two loaders apart: the older one does not know the kind and leaves
    // it out, the current one builds it. The group shows that the rest of the file was built in
    // either case.
    json v2 = document({node("container", "clip", {{"boxsize", {5, 5, 0}}}), node("group", "kept")});
    v2["ver"] = 2;
    env.layout("v2.tui", v2);
    // A file with no "ver" must be treated like version 2, and version 3 is the first to go to the
    // current loader.
    json bare = v2;
    bare.erase("ver");
    env.layout("bare.tui", bare);
    for (const char* name : {"v2.tui", "bare.tui"}) {
        auto root = env.tui().loadtui(name);
        ASSERT_TRUE(root) << name;
        EXPECT_TRUE(root->older_form) << name;
        EXPECT_TRUE(root->find("kept")) << name;
        EXPECT_FALSE(root->find("clip")) << name;  // the older form has no containers
    }
    json v3 = v2;
    v3["ver"] = 3;
    env.layout("v3.tui", v3);
    auto current = env.tui().loadtui("v3.tui");
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->older_form);
    EXPECT_TRUE(current->find("clip"));
}

// ---- Sequences, through a timeline that records what it was given.

struct recording_timeline : kx::tui_timeline {
    // What one add_obj_ani call was given. The target is a weak reference that has to be locked
    // before use, so the recording does not keep a removed object alive.
    struct object {
        platform::object_ref target;
        std::vector<kx::tui_track> tracks;
    };
    std::vector<object> objects;
    // The loop count of each play call, in order.
    std::vector<int> plays;
    int cancels = 0;
    // The callback of the latest play call.
    std::function<void(const std::string&)> on_done;

    void add_obj_ani(platform::object_ref target, std::vector<kx::tui_track> tracks) override {
        objects.push_back({std::move(target), std::move(tracks)});
    }
    // Keeps the callback without calling it, so a recorded sequence never ends by itself. The only
    // result a test can see is the "canceled" that cancel() reports.
    bool play(int loops, std::function<void(const std::string&)> done) override {
        plays.push_back(loops);
        on_done = std::move(done);
        return true;
    }
    void cancel() override {
        ++cancels;
        if (on_done) on_done("canceled");
    }
};

class tui_sequences : public tui_loader {
protected:
    // Prepares a layout with two sequences, idle (id 0) and intro (id 5). The keys of
    // animatedProperties are these ids as text, so "5" holds the tracks of intro. Key times are in
    // seconds and opacity runs up to 255; the tests check what they are turned into.
    void SetUp() override {
        // Set before anything is loaded, since auto play asks for a timeline during the load
        // itself. Each sequence played adds one entry to made, so made[1] belongs to the second.
        env.tui().timeline_maker = [this] {
            made.push_back(std::make_shared<recording_timeline>());
            return made.back();
        };
        json k_pos = {{"keyframes",
                       {{{"time", 0}, {"value", {0, 0, 1}}, {"easing", {{"type", 1}}}},
                        {{"time", 0.5}, {"value", {10, 20, 1}}, {"easing", {{"type", 0}}}}}}};
        json k_alpha = {{"keyframes", {{{"time", 1}, {"value", 255}, {"easing", {{"type", 12}}}}}}};
        json k_scale = {{"keyframes", {{{"time", 2}, {"value", {2, 3}}, {"easing", {{"type", 13}}}}}}};
        json doc = document({node("rect", "mover", {{"boxsize", {10, 10, 0}},
                                                    {"animatedProperties",
                                                     {{"5", {{"position", k_pos}, {"opacity", k_alpha}}},
                                                      {"0", {{"scale", k_scale}}}}}}),
                             node("group", "holder", {{"children", {node("rect", "inner", {{"boxsize", {1, 1, 0}},
                                                                                          {"animatedProperties", {{"5", {{"rotation", {{"keyframes", {{{"time", 1}, {"value", 90}, {"easing", {{"type", 3}}}}}}}}}}}}})}}})});
        doc["sequences"] = {{{"name", "idle"}, {"sequenceId", 0}},
                            {{"name", "intro"}, {"sequenceId", 5}, {"autoPlay", true}}};
        // The loop count is a text here and has to arrive at the timeline as the number 3.
        doc["timelineautoplayloop"] = "3";
        env.layout("seq.tui", doc);
    }
    std::vector<std::shared_ptr<recording_timeline>> made;
};

TEST_F(tui_sequences, a_sequence_becomes_tracks_on_its_nodes) {
    auto root = env.load("seq.tui");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getSequenceId("intro"), "5");
    // An unknown name gives "0", which in this layout is also the id of idle, so the result alone
    // does not tell whether the name exists.
    EXPECT_EQ(root->getSequenceId("nothing"), "0");
    std::vector<std::string> results;
    auto timeline = root->play("intro", 2, [&](const std::string& r) { results.push_back(r); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(timeline, made[0]);
    EXPECT_EQ(root->_timeline, timeline);
    EXPECT_EQ(made[0]->plays, std::vector<int>{2});
    // The group around the inner rectangle has no animation and gets no entry; nodes come in the
    // order of the tree.
    ASSERT_EQ(made[0]->objects.size(), 2u);  // the mover, then the inner rectangle
    EXPECT_EQ(made[0]->objects[0].target.lock(), root->find("mover")->display());
    EXPECT_EQ(made[0]->objects[1].target.lock(), root->find("inner")->display());

    const auto& tracks = made[0]->objects[0].tracks;
    ASSERT_EQ(tracks.size(), 2u);  // position before opacity
    EXPECT_EQ(tracks[0].properties, (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(tracks[0].keyframes.size(), 2u);
    // Times go from seconds to milliseconds: 0.5 becomes 500.
    EXPECT_DOUBLE_EQ(tracks[0].keyframes[1].time, 500);
    // The mode is used up in the conversion: {10, 20, 1} counts from the top left, so the numbers
    // stay and only the third is dropped.
    EXPECT_EQ(tracks[0].keyframes[1].value, json({10, 20}));  // display position in the parent
    EXPECT_EQ(tracks[0].keyframes[0].easing, "linear");
    EXPECT_EQ(tracks[0].keyframes[1].easing, "");  // code 0 holds, then jumps
    EXPECT_EQ(tracks[1].properties, std::vector<std::string>{"alpha"});
    // Opacity 255 becomes an alpha of 1.0.
    EXPECT_EQ(tracks[1].keyframes[0].value, json(1.0));
    EXPECT_EQ(tracks[1].keyframes[0].easing, "outBack");
    EXPECT_EQ(made[0]->objects[1].tracks[0].keyframes[0].easing, "outSine");

    // Playing again cancels the running one; removing the layout cancels the new one.
    root->play("idle", 1);
    // The cancel also has to reach the callback given to the first play, and exactly once, so its
    // caller learns that the sequence did not run to its end.
    EXPECT_EQ(made[0]->cancels, 1);
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    EXPECT_EQ(made[1]->objects.at(0).tracks.at(0).properties, (std::vector<std::string>{"xScale", "yScale"}));
    EXPECT_EQ(made[1]->objects[0].tracks[0].keyframes[0].easing, "outInBack");
    root->tui_removeSelf();
    // A timeline still running after its nodes are gone would go on working on removed objects, so
    // removal stops it and also clears the root's reference to it.
    EXPECT_EQ(made[1]->cancels, 1);
    EXPECT_EQ(root->_timeline, nullptr);
}

TEST_F(tui_sequences, auto_play_takes_the_first_marked_sequence_and_the_documents_loops) {
    // No sequence is named by the caller: intro is chosen by its autoPlay mark, and idle, though
    // listed first, has none.
    auto root = env.tui().loadtui("seq.tui", {}, kx::tui_options{.auto_play = true});
    ASSERT_TRUE(root);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->plays, std::vector<int>{3});
    EXPECT_EQ(made[0]->objects.size(), 2u);  // the tracks of "intro"
    // A loop count passed in takes the place of the document's 3, and 0 is passed on as a value
    // and not read as "not given".
    EXPECT_TRUE(root->play_autoplay(0));
    EXPECT_EQ(made[1]->plays, std::vector<int>{0});

    env.layout("plain.tui", document({}));
    auto plain = env.load("plain.tui");
    // With no sequence to play the result is false, so a caller knows that no end will be
    // reported.
    EXPECT_FALSE(plain->play_autoplay());
}

}  // namespace
