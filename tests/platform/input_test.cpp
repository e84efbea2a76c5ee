/*
 * Feeds touches to the input router by position and checks which display objects hear them, in
 * what order and in which phase. Each test puts objects on a fresh stage, gives them listeners
 * that write to one log, and compares the log. Objects made later lie on top and are asked first;
 * a listener that returns true stops the event there, and the router's own result says whether
 * anyone took it.
 */
#include "platform/core/input.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct recorder {
    std::vector<std::string> log;
    // Entries read "who:name/phase", and an event without a phase drops the slash part, as in
    // "a:tap". The listener keeps a pointer to this recorder, which must outlive it.
    listener make(const std::string& who, bool consume) {
        return [this, who, consume](event& ev) {
            log.push_back(who + ":" + ev.name + (ev.phase.empty() ? "" : "/" + ev.phase));
            return consume;
        };
    }
};

struct input_fixture : ::testing::Test {
    std::shared_ptr<group> stage = std::make_shared<group>();
    input_router in;
    recorder rec;
    void SetUp() override { in.set_roots({stage}); }
    // x and y are the centre of the box: one placed at 100, 100 with the default size covers 50 to
    // 150 both ways.
    std::shared_ptr<rect> box_at(double x, double y, double w = 100, double h = 100) {
        auto r = stage->make<rect>(w, h);
        r->x = x;
        r->y = y;
        return r;
    }
};

TEST_F(input_fixture, touch_goes_top_most_first_until_consumed) {
    auto bottom = box_at(100, 100);
    auto top = box_at(120, 120);
    bottom->add_listener("touch", rec.make("bottom", true));
    top->add_listener("touch", rec.make("top", false));
    // The point lies in both boxes, 50 to 150 and 70 to 170. The top one hears it first and
    // returns false, so the bottom one gets it too.
    EXPECT_TRUE(in.touch("began", 110, 110, 0));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"top:touch/began", "bottom:touch/began"}));
    rec.log.clear();
    top->remove_listeners("touch");
    top->add_listener("touch", rec.make("top", true));
    in.touch("ended", 110, 110, 0);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"top:touch/ended"}));
}

TEST_F(input_fixture, a_group_takes_the_touch_of_its_children) {
    auto button = stage->make<group>();
    button->x = 300;
    auto pic = button->make<rect>(50, 50);
    button->add_listener("touch", rec.make("button", true));
    // The touch lands on the picture, which has no listener, and is handed up to its group. At x
    // 100 there is no child under the finger, so the group hears nothing.
    EXPECT_TRUE(in.touch("began", 310, 10, 0));
    EXPECT_FALSE(in.touch("began", 100, 10, 0));
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(input_fixture, hidden_transparent_removed_and_clipped_objects_take_no_touch) {
    auto hidden = box_at(0, 0);
    hidden->visible = false;
    auto clear = box_at(0, 0);
    clear->alpha = 0;
    auto gone = box_at(0, 0);
    auto clip = stage->make<container>(20, 20);
    auto inside = clip->make<rect>(100, 100);  // larger than its container
    for (auto* o : std::initializer_list<display_object*>{hidden.get(), clear.get(), gone.get(), inside.get()})
        o->add_listener("touch", rec.make("x", true));
    gone->remove_self();
    EXPECT_FALSE(in.touch("began", 30, 30, 0));  // inside `inside` but outside its container's clip
    // Only this flag changes and alpha stays 0, so the touch now taken must come from the
    // transparent box.
    clear->hit_testable = true;
    EXPECT_TRUE(in.touch("began", 30, 30, 0));
}

TEST_F(input_fixture, focus_gets_later_phases_alone_even_off_the_object) {
    auto a = box_at(100, 100);
    auto b = box_at(400, 400);
    a->add_listener("touch", [&](event& ev) {
        rec.log.push_back("a/" + ev.phase);
        // From here on the focus decides and not the position: the later phases at 400, 400 lie on
        // b, yet only a hears them.
        if (ev.phase == "began") in.set_focus(ev.target);
        return true;
    });
    b->add_listener("touch", rec.make("b", true));
    in.touch("began", 100, 100, 0);
    in.touch("moved", 400, 400, 10);
    in.touch("ended", 400, 400, 20);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a/began", "a/moved", "a/ended"}));
    EXPECT_EQ(in.focus(), nullptr);  // released with the touch
}

TEST_F(input_fixture, a_touch_that_stays_put_is_also_a_tap_one_that_moves_is_not) {
    auto a = box_at(100, 100);
    a->add_listener("tap", rec.make("a", true));
    in.tap(100, 100, 0);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:tap"}));
    // Both points are inside the box, which covers 50 to 150, but the finger travels 80 between
    // them, so no second tap is logged.
    in.touch("began", 60, 100, 0);
    in.touch("ended", 140, 100, 0);
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(input_fixture, moves_and_ends_without_a_began_are_ignored) {
    auto a = box_at(100, 100);
    a->add_listener("touch", rec.make("a", true));
    // A touch exists for the router only after its "began"; without one the later phases find no
    // target and answer false.
    EXPECT_FALSE(in.touch("moved", 100, 100, 0));
    EXPECT_FALSE(in.touch("ended", 100, 100, 0));
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(input_fixture, a_listener_removing_its_object_stops_delivery_to_it) {
    auto bottom = box_at(100, 100);
    auto top = box_at(100, 100);
    top->add_listener("touch", [&](event&) {
        // The bottom box is next in line for this same touch when it leaves the stage. The test
        // still holds a pointer to it, so being alive is not enough: delivery must check that the
        // object is still on the stage.
        bottom->remove_self();
        return false;
    });
    bottom->add_listener("touch", rec.make("bottom", true));
    EXPECT_FALSE(in.touch("began", 100, 100, 0));
    EXPECT_TRUE(rec.log.empty());
}

}  // namespace
