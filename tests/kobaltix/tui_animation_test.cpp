// Layout sequences played on the framework's timeline: every easing code of a document,
// the properties a keyframe may drive, auto-play on load, keyframes without an easing,
// and a layout that goes while its sequence plays.
#include "kobaltix/tui/c_timeline.h"
#include "kobaltix/res/mgr_res.h"
#include "tui_env.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx_test::document;
using kx_test::node;

// A null easing leaves the key out of the keyframe altogether, which is how the tests build a
// keyframe that has none.
json keyframe(double seconds, json value, json easing) {
    json k = {{"time", seconds}, {"value", std::move(value)}};
    if (!easing.is_null()) k["easing"] = std::move(easing);
    return k;
}
json code(int c) { return {{"type", c}}; }

// A node that plays one property in the sequence "5".
json animated(const std::string& type, const std::string& id, const std::string& property, json keyframes,
              json fields = json::object()) {
    // Tracks are grouped under the sequence id written as text; "5" matches the id that
    // with_sequences gives to "intro".
    fields["animatedProperties"] = {{"5", {{property, {{"keyframes", std::move(keyframes)}}}}}};
    return node(type, id, std::move(fields));
}

// The names are what play() takes, the ids are what the nodes' tracks are filed under. "idle" has
// id 0, for which animated() makes no tracks.
json with_sequences(json doc) {
    doc["sequences"] = {{{"name", "idle"}, {"sequenceId", 0}}, {{"name", "intro"}, {"sequenceId", 5}}};
    return doc;
}

class tui_animation : public testing::Test {
protected:
    kx::tui_node_ptr load(const json& doc, kx::tui_options_ptr options = nullptr) {
        // Each load gets a file name of its own, so a second layout in the same test does not
        // replace the first.
        std::string name = "anim" + std::to_string(++_loads) + ".tui";
        env.layout(name, doc);
        auto root = env.load(name, {}, std::move(options));
        EXPECT_TRUE(root);
        return root;
    }
    // The result is null when the root has no timeline, since a dynamic_cast of a null pointer
    // gives null.
    kx::timeline* running(const kx::tui_node_ptr& root) { return dynamic_cast<kx::timeline*>(root->_timeline.get()); }
    // The time is a position on the engine's clock, not a duration: advance_to(300) followed by
    // advance_to(1000) moves on by 700 ms.
    void advance_to(int64_t ms) { env.advance(ms - env.env.eng->now()); }
    kx::c_timeline& timelines() { return env.env.reg->get<kx::c_timeline>(); }

    kx_test::tui_env env;
    std::vector<std::string> results;
    // The callback appends to the fixture's list, so a test sees how often a sequence ended as
    // well as how.
    kx::timeline::done_fn record() {
        return [this](const std::string& type) { results.push_back(type); };
    }

private:
    int _loads = 0;
};

struct easing_case {
    const char* what;
    json easing;  // of the keyframe at 1 s; null: the keyframe has no easing at all
    platform::easing_fn curve;  // nullptr: the value holds until 1 s, then jumps
};

// One rect per case turns from 0 to 100 degrees within a second, all in the same sequence. At 300
// ms a linear one stands at 30 and a holding one still at 0; at 1000 ms every one has reached 100,
// whatever its curve.
TEST_F(tui_animation, each_easing_code_drives_its_curve_and_any_other_holds) {
    using namespace platform::easing;
    const easing_case cases[] = {
        {"1", code(1), linear},         {"2", code(2), in_sine},          {"3", code(3), out_sine},
        {"4", code(4), in_out_sine},    {"5", code(5), in_elastic},       {"6", code(6), out_elastic},
        {"7", code(7), in_out_elastic}, {"8", code(8), in_bounce},        {"9", code(9), out_bounce},
        {"10", code(10), in_out_bounce}, {"11", code(11), in_back},       {"12", code(12), out_back},
        {"13", code(13), out_in_back},  {"0", code(0), nullptr},          {"14", code(14), nullptr},
        {"text code", {{"type", "3"}}, out_sine},
        // Mended: a keyframe that lost its easing holds, where it used to stop the sequence.
        {"no easing", nullptr, nullptr},
        {"easing without a code", json::object(), nullptr},
    };
    json children = json::array();
    // The first keyframe is linear in every case, and the tested easing sits on the second. The
    // holding cases thus also show that the easing of the arriving keyframe counts, not that of
    // the one being left.
    for (const auto& c : cases)
        children.push_back(animated("rect", c.what, "rotation", {keyframe(0, 0, code(1)), keyframe(1, 100, c.easing)},
                                    {{"boxsize", {4, 4, 0}}}));
    auto root = load(with_sequences(document(children)));
    ASSERT_TRUE(root->play("intro", 1, record()));
    advance_to(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(root->find(c.what)->obj()->rotation, c.curve ? 100 * c.curve(0.3) : 0);
    }
    advance_to(1000);
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(root->find(c.what)->obj()->rotation, 100) << c.what;
    // Eighteen nodes take part, but the sequence reports its end once.
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

// Most values are checked halfway, at 500 ms. Scale goes from 1 to 3 and from 1 to 5, giving 2 and
// 3. Opacity and colour run from 0 to 255 in the document but from 0 to 1 on the object, so 102 is
// halfway at 51, which is 0.2.
TEST_F(tui_animation, keyframes_drive_position_scale_opacity_colour_and_frame) {
    // The order of the names gives the frame numbers, counted from 0: "b" is 1 and "c.png" is 2.
    env.sheet("walk", 8, 8, {"a", "b", "c.png"}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    json linear = code(1);
    auto root = load(with_sequences(document({
        animated("rect", "mover", "position", {keyframe(0, {0, 0, 1}, linear), keyframe(1, {100, 200, 1}, linear)},
                 {{"boxsize", {4, 4, 0}}}),
        // Mode 0 counts up from the parent's bottom edge, as the node's own position does.
        animated("rect", "riser", "position", {keyframe(0, {0, 0, 0}, linear), keyframe(1, {0, 100, 0}, linear)},
                 {{"boxsize", {4, 4, 0}}}),
        animated("rect", "grower", "scale", {keyframe(0, {1, 1}, linear), keyframe(1, {3, 5}, linear)},
                 {{"boxsize", {4, 4, 0}}}),
        animated("rect", "fader", "opacity", {keyframe(0, 0, linear), keyframe(1, 255, linear)},
                 {{"boxsize", {4, 4, 0}}}),
        animated("rect", "tinted", "color", {keyframe(0, {0, 0, 0}, linear), keyframe(1, {255, 102, 0}, linear)},
                 {{"boxsize", {4, 4, 0}}}),
        animated("animation", "walker", "displayFrame",
                 {keyframe(0, {"b", ""}, code(0)), keyframe(0.5, {"pics/walk/c.png", "Use regular file"}, code(0))},
                 {{"image", {"walk.jsn", "a"}}}),
    })));
    ASSERT_TRUE(root->play("intro", 1, record()));
    // The riser is measured against this height: 50 up from the bottom edge is H - 50, since y
    // grows downwards on the object.
    const double H = env.env.eng->content_height();
    advance_to(400);
    auto* walker = root->find("walker")->display_as<platform::sprite>();
    EXPECT_EQ(walker->frame_index, 1);  // "b", held until the next keyframe
    advance_to(500);
    EXPECT_DOUBLE_EQ(root->find("mover")->obj()->x, 50);
    EXPECT_DOUBLE_EQ(root->find("mover")->obj()->y, 100);
    EXPECT_DOUBLE_EQ(root->find("riser")->obj()->y, H - 50);
    EXPECT_DOUBLE_EQ(root->find("grower")->obj()->x_scale, 2);
    EXPECT_DOUBLE_EQ(root->find("grower")->obj()->y_scale, 3);
    EXPECT_DOUBLE_EQ(root->find("fader")->obj()->alpha, 0.5);
    auto* tinted = root->find("tinted")->display_as<platform::rect>();
    EXPECT_FLOAT_EQ(tinted->fill.r, 0.5f);
    EXPECT_FLOAT_EQ(tinted->fill.g, 0.2f);
    // The colour track has three parts and leaves the fill fully opaque.
    EXPECT_FLOAT_EQ(tinted->fill.a, 1.0f);
    EXPECT_EQ(walker->frame_index, 2);  // "c": a regular file's last part names the frame
}

// Auto-play needs both the mark in the document and the option at load. With three loops of one
// second, 500 ms and 2500 ms both fall in the middle of a run at 45 degrees, and at 3000 ms the
// last run stops at its end value of 90.
TEST_F(tui_animation, auto_play_starts_the_marked_sequence_with_the_documents_loops) {
    json doc = document({animated("rect", "spinner", "rotation", {keyframe(0, 0, code(1)), keyframe(1, 90, code(1))},
                                  {{"boxsize", {4, 4, 0}}})});
    doc["sequences"] = {{{"name", "idle"}, {"sequenceId", 0}}, {{"name", "intro"}, {"sequenceId", 5}, {"autoPlay", 1}}};
    // The loop count is given as text here and must still arrive as the number 3.
    doc["timelineautoplayloop"] = "3";
    auto options = std::make_shared<kx::tui_options>();
    options->auto_play = true;
    auto root = load(doc, options);
    auto* spinner = root->find("spinner")->obj();
    ASSERT_NE(running(root), nullptr);
    EXPECT_TRUE(running(root)->is_playing());
    EXPECT_EQ(running(root)->loops(), 3);
    advance_to(500);
    EXPECT_DOUBLE_EQ(spinner->rotation, 45);
    advance_to(2500);
    EXPECT_DOUBLE_EQ(spinner->rotation, 45);  // the third run
    advance_to(3000);
    EXPECT_DOUBLE_EQ(spinner->rotation, 90);
    EXPECT_FALSE(running(root)->is_playing());

    // Loaded without the option, the same layout stands still.
    auto still = load(doc);
    EXPECT_EQ(still->_timeline, nullptr);
    advance_to(3500);
    EXPECT_DOUBLE_EQ(still->find("spinner")->obj()->rotation, 0);
}

// The node has tracks under "0" and "5". An unknown name falls back to the first, so the rotation
// reaches 5 halfway, while the opacity track stays idle: the alpha is still 1, where a played fade
// would give 0.5.
TEST_F(tui_animation, a_name_no_sequence_has_plays_the_tracks_kept_under_zero) {
    json turn = {{"keyframes", {keyframe(0, 0, code(1)), keyframe(1, 10, code(1))}}};
    json fade = {{"keyframes", {keyframe(0, 0, code(1)), keyframe(1, 255, code(1))}}};
    json r = node("rect", "r", {{"boxsize", {4, 4, 0}}});
    r["animatedProperties"] = {{"0", {{"rotation", turn}}}, {"5", {{"opacity", fade}}}};
    json doc = document({r});
    auto root = load(with_sequences(doc));
    root->play("nothing by this name", 1, record());
    advance_to(500);
    EXPECT_DOUBLE_EQ(root->find("r")->obj()->rotation, 5);
    EXPECT_DOUBLE_EQ(root->find("r")->obj()->alpha, 1);
}

// Both removals happen inside the first one-second run, so "canceled" cannot be mistaken for an
// end that was reached.
TEST_F(tui_animation, removing_the_layout_cancels_its_sequence) {
    json doc = with_sequences(document({animated("rect", "r", "rotation", {keyframe(0, 0, code(1)), keyframe(1, 90, code(1))},
                                                 {{"boxsize", {4, 4, 0}}})}));
    auto root = load(doc);
    root->play("intro", 0, record());
    advance_to(500);
    root->tui_removeSelf();
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    EXPECT_TRUE(timelines().timelines().empty());

    // Taken away with the view that holds it, without tui_removeSelf: the next frame ends it.
    auto view = env.env.eng->stage()->make<platform::group>();
    auto other = load(doc);
    // The layout moves into a view of its own, so that removing the view takes it away without a
    // call on the layout itself.
    view->insert(other->display());
    other->play("intro", 0, record());
    advance_to(600);
    // This sequence started at 500 ms, so it is 100 ms in: a tenth of 90 degrees.
    EXPECT_DOUBLE_EQ(other->find("r")->obj()->rotation, 9);
    view->remove_self();
    // The test gives up its own reference as well, and the cancel is then expected once the next
    // frames have run.
    other.reset();
    advance_to(700);
    EXPECT_EQ(results, (std::vector<std::string>{"canceled", "canceled"}));
    EXPECT_TRUE(timelines().timelines().empty());
}

// The track acts at its second key, so the node is still there at 400 ms and gone at 500. Removing
// one node does not end the sequence early: it reports "completed".
TEST_F(tui_animation, a_removal_track_removes_a_layout_node_through_the_layout) {
    auto root = load(document({node("group", "holder", {{"children", {node("rect", "doomed", {{"boxsize", {4, 4, 0}}})}}})}));
    // This reference is kept so that the node can still be asked about its object after the layout
    // has dropped it.
    auto doomed = root->find("doomed");
    auto t = timelines().new_timeline();
    t->add_obj_ani(doomed->display(), {kx::tui_track{{kx::timeline::remove_property}, {}, {{0, 0, ""}, {500, 1, ""}}}});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(400);
    EXPECT_TRUE(root->find("doomed"));
    advance_to(500);
    EXPECT_TRUE(doomed->obj()->removed());
    EXPECT_FALSE(root->find("doomed"));  // gone from the layout's own list of nodes too
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

// At 500 ms two endings meet: the last key is reached, and the removal it causes cancels the very
// timeline that is playing. Only the cancel may be reported.
TEST_F(tui_animation, a_sequence_removing_its_own_root_reports_canceled_once) {
    auto root = load(with_sequences(document({})));
    auto t = timelines().new_timeline();
    t->add_obj_ani(root->display(), {kx::tui_track{{kx::timeline::remove_property}, {}, {{0, 0, ""}, {500, 1, ""}}}});
    root->_timeline = t;  // as if the root played it: its removal cancels it
    ASSERT_TRUE(t->play(1, record()));
    advance_to(500);
    EXPECT_TRUE(root->obj()->removed());
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    // More frames run to make sure that no late "completed" follows.
    advance_to(1000);
    EXPECT_EQ(results.size(), 1u);
}

}  // namespace
