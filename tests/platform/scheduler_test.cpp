/*
 * Steps a scheduler by hand with update(t), so each firing time and each in-between value can be
 * computed exactly. The first fixture records timer callbacks as pairs of name and step time; the
 * second builds on it with an object inside a group and a counter of completions. Work is tied to
 * an owner, and transitions also to their object: when either goes away the work is dropped
 * without its callback. Callbacks run inside update, so many tests change the scheduler from
 * within one to check that the running step copes with it.
 */
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// A scheduler stepped like the loop: update(0), update(33), update(66), ...
class scheduler_timers : public ::testing::Test {
protected:
    scheduler s;
    lifetime life;  // the owner of what a test starts, unless it says otherwise
    std::vector<std::pair<std::string, int64_t>> fired;  // (name, step time)

    // The name is copied, while the time is read when the callback runs, so the pair holds the
    // step at which it fired and not the due time. Calling the result directly, as in
    // record("first")(), logs from inside another callback.
    std::function<void()> record(std::string name) {
        return [this, name] { fired.emplace_back(name, s.now()); };
    }
    // Starts by repeating the current time and stops at the last whole step not past the end: from
    // 0, run_to(400) finishes at 396. Tests that need an exact time pass a step that divides it or
    // call update themselves.
    void run_to(int64_t end, int64_t step = 33) {
        for (int64_t t = s.now(); t <= end; t += step) s.update(t);
    }
    int count(const std::string& name) const {
        return int(std::count_if(fired.begin(), fired.end(), [&](const auto& f) { return f.first == name; }));
    }
};

}  // namespace

// ---- timers

TEST_F(scheduler_timers, timers_fire_at_the_first_step_at_or_past_their_due_time_earliest_first) {
    // The steps fall at 0, 33, 66, 99 and 132. A delay of 50 therefore fires at 66, 99 is met
    // exactly, and 100 has to wait for 132.
    s.after(life.ref(), 100, record("a"));
    s.after(life.ref(), 50, record("b"));
    s.after(life.ref(), 100, record("c"));  // same due time as "a": creation order decides
    s.after(life.ref(), 0, record("d"));
    s.after(life.ref(), 99, record("e"));
    run_to(400);
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"d", 0}, {"b", 66}, {"e", 99}, {"a", 132}, {"c", 132}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(s.timer_count(), 0u);
}

TEST_F(scheduler_timers, timers_due_in_one_step_fire_by_due_time_not_creation_order) {
    s.update(0);
    s.after(life.ref(), 90, record("late"));
    s.after(life.ref(), 80, record("early"));
    s.after(life.ref(), 80, record("early_too"));
    // One step makes all three due at once, so the order can come only from the due times 80, 80
    // and 90, with creation order settling the tie.
    s.update(100);
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"early", 100}, {"early_too", 100}, {"late", 100}};
    EXPECT_EQ(fired, expected);
}

TEST_F(scheduler_timers, delay_counts_from_the_scheduler_time_when_made) {
    s.update(1000);
    s.after(life.ref(), 100, record("t"));
    // Made at 1000 with a delay of 100, the timer is due at 1100, so this step is one millisecond
    // short.
    s.update(1099);
    EXPECT_TRUE(fired.empty());
    s.update(1100);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64_t>>{{"t", 1100}}));
}

TEST_F(scheduler_timers, repeating_timers_fire_their_count_each_delay_apart) {
    struct row {
        int iterations;
        int expected_calls;  // up to 1000 ms, scheduler_timers by 50
    };
    // Zero and negative counts both mean repeat without end: ten calls fit into 1000 ms at 100 ms
    // apart, and the timer is still active afterwards. The counted ones are over once their last
    // call is made.
    for (const row r : {row{1, 1}, row{3, 3}, row{0, 10}, row{-1, 10}}) {
        scheduler sched;
        std::vector<int64_t> at;
        auto id = sched.after(life.ref(), 100, [&] { at.push_back(sched.now()); }, r.iterations);
        for (int64_t t = 0; t <= 1000; t += 50) sched.update(t);
        SCOPED_TRACE(r.iterations);
        ASSERT_EQ(int(at.size()), r.expected_calls);
        // Steps of 50 land on each multiple of 100, so no call is late and the times must match
        // exactly.
        for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], int64_t(100 * (i + 1)));
        EXPECT_EQ(sched.is_active(id), r.iterations <= 0);
    }
}

TEST_F(scheduler_timers, a_late_repeating_timer_fires_once_per_step_and_keeps_its_schedule) {
    s.update(0);
    s.after(life.ref(), 10, record("r"), 0);
    s.update(100);  // ten periods overdue, still one call
    EXPECT_EQ(count("r"), 1);
    EXPECT_EQ(s.next_due(), 20);  // the next one is due a delay after the last due time
    // The schedule lags behind the clock: this step serves the call due at 20 and the following
    // one the call due at 30, which leaves 40. Counting from the firing time would have given 110
    // instead of 20.
    s.update(101);
    s.update(102);
    EXPECT_EQ(count("r"), 3);
    EXPECT_EQ(s.next_due(), 40);
}

TEST_F(scheduler_timers, pause_keeps_the_remaining_time_and_resume_restarts_it_from_now) {
    s.update(0);
    auto id = s.after(life.ref(), 100, record("t"));
    s.update(40);
    // Paused at 40 with the due time at 100, the timer has 60 ms left, so resuming at 500 makes it
    // due at 560.
    ASSERT_TRUE(s.pause(id));
    EXPECT_FALSE(s.pause(id));  // already paused
    EXPECT_TRUE(s.is_active(id));
    // A paused timer is still active but gives the scheduler nothing to wait for, and -1 says so.
    EXPECT_EQ(s.next_due(), -1);
    s.update(500);
    EXPECT_TRUE(fired.empty());
    ASSERT_TRUE(s.resume(id));
    EXPECT_FALSE(s.resume(id));  // already running
    EXPECT_EQ(s.next_due(), 560);
    s.update(559);
    EXPECT_TRUE(fired.empty());
    s.update(560);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64_t>>{{"t", 560}}));
}

TEST_F(scheduler_timers, a_paused_repeating_timer_keeps_its_remaining_calls) {
    s.update(0);
    auto id = s.after(life.ref(), 100, record("r"), 3);
    s.update(100);
    s.update(150);
    // The first call came at 100 and the next was due at 200, so 50 ms remain here.
    s.pause(id);
    s.update(1000);
    s.resume(id);  // 50 ms were left
    // Steps of 10 from 1000 hit 1050, where the saved 50 ms run out, and 1150, one full delay
    // later. The run goes on to 1400 to show that no fourth call follows.
    run_to(1400, 10);
    ASSERT_EQ(count("r"), 3);
    EXPECT_EQ(fired[1].second, 1050);
    EXPECT_EQ(fired[2].second, 1150);
}

TEST_F(scheduler_timers, operations_on_finished_cancelled_or_unknown_timers_answer_false) {
    s.update(0);
    auto done = s.after(life.ref(), 10, record("done"));
    auto cancelled = s.after(life.ref(), 10, record("cancelled"));
    ASSERT_TRUE(s.cancel(cancelled));
    s.update(20);
    ASSERT_EQ(count("done"), 1);
    EXPECT_EQ(count("cancelled"), 0);
    // A finished id, a cancelled one, zero and one that was not handed out must all be refused
    // alike, so callers may keep stale ids.
    for (timer_id id : {done, cancelled, timer_id(0), timer_id(987654)}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(s.cancel(id));
        EXPECT_FALSE(s.pause(id));
        EXPECT_FALSE(s.resume(id));
        EXPECT_FALSE(s.is_active(id));
    }
    EXPECT_EQ(s.timer_count(), 0u);
}

TEST_F(scheduler_timers, a_callback_may_cancel_another_timer_due_in_the_same_step) {
    timer_id second = 0;
    // The id is captured by reference because the second timer does not exist yet. Creation order
    // makes this callback run first, and the cancel must still succeed although the other timer is
    // already due in this step.
    s.after(life.ref(), 10, [&] {
        record("first")();
        EXPECT_TRUE(s.cancel(second));
    });
    second = s.after(life.ref(), 10, record("second"));
    run_to(100);
    EXPECT_EQ(count("first"), 1);
    EXPECT_EQ(count("second"), 0);
}

TEST_F(scheduler_timers, a_callback_may_cancel_its_own_timer) {
    timer_id self = 0;
    int calls = 0;
    // A repeating timer still exists while its callback runs, so cancelling it from inside answers
    // true and no third call follows.
    self = s.after(life.ref(), 10, [&] {
        if (++calls == 2) {
            EXPECT_TRUE(s.cancel(self));
        }
    }, 0);
    run_to(300, 10);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.timer_count(), 0u);
}

TEST_F(scheduler_timers, a_one_shot_timer_is_already_over_inside_its_own_callback) {
    timer_id self = 0;
    // Both start as true, so the checks below fail if the callback does not run at all.
    bool active = true, cancelled = true;
    // A single-shot timer is retired before its callback is called, so inside it the id is already
    // inactive and cannot be cancelled.
    self = s.after(life.ref(), 10, [&] {
        active = s.is_active(self);
        cancelled = s.cancel(self);
    });
    run_to(50, 10);
    EXPECT_FALSE(active);
    EXPECT_FALSE(cancelled);
}

TEST_F(scheduler_timers, a_timer_made_by_a_callback_waits_for_the_next_step) {
    s.update(0);
    s.after(life.ref(), 10, [&] {
        record("outer")();
        // With a delay of 0 this is due at 10, the very step now running, yet it must wait for the
        // next one. Otherwise a callback that keeps making zero-delay timers could hold up a step
        // for ever.
        s.after(life.ref(), 0, record("inner"));
    });
    s.update(10);
    EXPECT_EQ(count("inner"), 0);
    s.update(11);
    const std::vector<std::pair<std::string, int64_t>> expected = {{"outer", 10}, {"inner", 11}};
    EXPECT_EQ(fired, expected);
}

TEST_F(scheduler_timers, a_timer_whose_owner_is_gone_is_dropped_unfired) {
    auto owner = std::make_shared<int>(1);
    auto keeper = std::make_shared<int>(2);
    auto id = s.after(owner, 50, record("orphan"));
    s.after(keeper, 50, record("kept"));
    s.update(0);
    // The timer does not keep its owner alive. Once the last reference goes it counts as inactive
    // at once, before any step has cleared it out.
    owner.reset();
    EXPECT_FALSE(s.is_active(id));
    EXPECT_FALSE(s.pause(id));
    run_to(200);
    EXPECT_EQ(count("orphan"), 0);
    EXPECT_EQ(count("kept"), 1);
    EXPECT_EQ(s.timer_count(), 0u);
}

TEST_F(scheduler_timers, an_owner_released_by_an_earlier_callback_stops_a_timer_due_in_the_same_step) {
    auto owner = std::make_shared<int>(1);
    // Both timers are due in the same step, so the owner has to be checked just before each call;
    // a single check at the start of the step would let the second one fire.
    s.after(life.ref(), 10, [&] { owner.reset(); });
    s.after(owner, 10, record("owned"));
    run_to(100);
    EXPECT_EQ(count("owned"), 0);
}

TEST_F(scheduler_timers, a_throwing_callback_is_logged_and_the_others_still_fire) {
    s.after(life.ref(), 10, [] { throw std::runtime_error("boom"); });
    // Throws an int, so the scheduler has to catch more than std::exception.
    s.after(life.ref(), 10, [] { throw 42; });
    s.after(life.ref(), 10, record("after"));
    auto repeating = s.after(life.ref(), 10, [] { throw std::logic_error("again"); }, 0);
    ::testing::internal::CaptureStderr();
    // Steps at 0, 10, 20 and 30 give the repeating timer three throwing calls, and it must outlive
    // them.
    run_to(30, 10);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count("after"), 1);
    EXPECT_NE(err.find("platform: "), std::string::npos);
    EXPECT_NE(err.find("boom"), std::string::npos);
    // A bad call does not end a repeating timer; its next call may well succeed.
    EXPECT_TRUE(s.is_active(repeating));
}

TEST_F(scheduler_timers, next_due_is_the_earliest_thing_to_do) {
    EXPECT_EQ(s.next_due(), -1);
    s.update(0);
    s.after(life.ref(), 300, record("t"));
    EXPECT_EQ(s.next_due(), 300);
    auto obj = std::make_shared<rect>(1, 1);
    s.to(life.ref(), obj, {.time = 100, .delay = 120, .x = 5.0});
    // The end of the transition's delay, 120, comes before the timer's 300, so waiting transitions
    // count as well as timers.
    EXPECT_EQ(s.next_due(), 120);
    s.update(130);  // moving now: it has work at every step
    EXPECT_EQ(s.next_due(), 130);
}

// The answer of update reports visible work: dropping an orphan, passing over a paused timer or
// waiting out a delay does not count.
TEST_F(scheduler_timers, a_step_answers_whether_it_fired_or_moved_anything) {
    auto root = std::make_shared<group>();
    auto obj = root->make<rect>(10, 10);
    auto owner = std::make_shared<int>(0);
    EXPECT_FALSE(s.update(0));  // nothing to do
    s.after(life.ref(), 50, record("t"));
    s.pause(s.after(life.ref(), 10, record("paused")));
    s.after(owner, 10, record("orphan"));
    owner.reset();
    // It moves from 100 to 140, counted from the end of the delay and not from the step at 132
    // that first sees it. That is why 150 lands it and 200 finds nothing to do.
    s.to(life.ref(), obj, {.time = 40, .delay = 100, .x = 5.0});
    struct step_case {
        int64_t at;
        bool did;
    };
    // 33: the orphan is dropped unfired; 66: the timer; 99: still waiting out the delay;
    // 132 and 150: moving, then landing; 200: done.
    const step_case steps[] = {{33, false}, {66, true}, {99, false}, {132, true}, {150, true}, {200, false}};
    for (const auto& c : steps) EXPECT_EQ(s.update(c.at), c.did) << "at " << c.at;
    EXPECT_EQ(count("t"), 1);
    EXPECT_EQ(count("orphan") + count("paused"), 0);
}

// ---- scheduler_transitions

namespace {

class scheduler_transitions : public scheduler_timers {
protected:
    // The group must be held here: the object needs a parent for the tests that remove it.
    std::shared_ptr<group> root = std::make_shared<group>();
    std::shared_ptr<rect> obj = root->make<rect>(10, 10);
    int completions = 0;
    std::function<void()> count_completion() {
        return [this] { ++completions; };
    }
};

// Pairs the option and the object's field for one property through member pointers, so one loop
// can test all the rows. Both pointers of a row must name the same property.
struct field_case {
    const char* name;
    std::optional<double> transition_params::*param;
    double display_object::*field;
    double start, end;  // chosen so that start + (end - start) * 1 is not exactly end
};
const field_case field_cases[] = {
    {"x", &transition_params::x, &display_object::x, 0.7, 0.1},
    {"y", &transition_params::y, &display_object::y, 1.1, 0.3},
    {"x_scale", &transition_params::x_scale, &display_object::x_scale, 1.1, 0.15},
    {"y_scale", &transition_params::y_scale, &display_object::y_scale, 0.2, -0.35},
    {"rotation", &transition_params::rotation, &display_object::rotation, 0.3, -0.35},
    {"alpha", &transition_params::alpha, &display_object::alpha, 0.7, 0.15},
};

}  // namespace

TEST_F(scheduler_transitions, each_property_moves_alone_and_lands_exactly) {
    for (const auto& c : field_cases) {
        SCOPED_TRACE(c.name);
        scheduler sched;
        auto o = std::make_shared<rect>(1, 1);
        // Gives the other fields a known value, so a transition that writes a property it was not
        // asked to move is caught.
        for (const auto& other : field_cases) (*o).*other.field = 5;
        (*o).*c.field = c.start;
        transition_params p{.time = 1000};
        // The other options stay empty, and an empty option leaves its property alone.
        p.*c.param = c.end;
        bool done = false;
        p.on_complete = [&] {
            EXPECT_EQ((*o).*c.field, c.end);  // the end values are in place before the completion
            done = true;
        };
        sched.to(life.ref(), o, p);
        sched.update(0);
        sched.update(250);
        // At a quarter of the time x, going from 0.7 to 0.1, should be near 0.55. The way between
        // allows for rounding, but the landing below is compared exactly, so the end value has to
        // be assigned and not computed.
        EXPECT_NEAR((*o).*c.field, c.start + (c.end - c.start) * 0.25, 1e-12);
        for (const auto& other : field_cases)
            if (other.field != c.field) {
                EXPECT_EQ((*o).*other.field, 5) << "moved " << other.name;
            }
        sched.update(999);
        EXPECT_FALSE(done);
        sched.update(1000);
        EXPECT_EQ((*o).*c.field, c.end);
        EXPECT_TRUE(done);
    }
}

TEST_F(scheduler_transitions, an_easing_shapes_the_way_between) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 1000, .easing = easing_by_name("inQuad"), .x = 100.0});
    s.update(500);
    // inQuad squares the progress: 0.5 gives 0.25 of the way, and 0.75 gives 0.5625.
    EXPECT_DOUBLE_EQ(obj->x, 25.0);
    s.update(750);
    EXPECT_DOUBLE_EQ(obj->x, 56.25);
    // An overshooting curve passes its end on the way and still lands on it.
    obj->y = 0.7;
    // Starts at 750 while the move of x is still running. Half way, at 800, y has already dropped
    // below its end of 0.1.
    s.to(life.ref(), obj, {.time = 100, .easing = easing::out_back, .y = 0.1});
    s.update(800);
    EXPECT_LT(obj->y, 0.1);
    s.update(900);
    EXPECT_EQ(obj->y, 0.1);
}

TEST_F(scheduler_transitions, completion_runs_once_and_the_transition_is_gone) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 100, .x = 10.0, .on_complete = count_completion()});
    EXPECT_EQ(s.transition_count(), 1u);
    run_to(500);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(s.transition_count(), 0u);
}

TEST_F(scheduler_transitions, start_values_are_read_when_the_delay_ends) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 100, .delay = 200, .x = 100.0});
    s.update(100);
    obj->x = 40;  // something else moves it during the delay
    s.update(150);
    EXPECT_EQ(obj->x, 40);  // untouched until the delay ends
    // The start value is read here, when the delay ends: 40 and not the 0 from when the transition
    // was made. Half way to 100 is then 70.
    s.update(200);
    EXPECT_EQ(obj->x, 40);
    s.update(250);
    EXPECT_DOUBLE_EQ(obj->x, 70);
    s.update(300);
    EXPECT_EQ(obj->x, 100);
}

TEST_F(scheduler_transitions, time_zero_jumps_to_the_end_at_the_next_step) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 0, .x = 7.0, .alpha = 0.25, .on_complete = count_completion()});
    // The call itself changes nothing, even with no time to run. The jump and its completion come
    // from the next update, which may carry the same time as the last one.
    EXPECT_EQ(obj->x, 0);
    EXPECT_EQ(completions, 0);
    s.update(0);
    EXPECT_EQ(obj->x, 7);
    EXPECT_EQ(obj->alpha, 0.25);
    EXPECT_EQ(completions, 1);
}

TEST_F(scheduler_transitions, from_shows_the_given_values_at_once_and_goes_back) {
    obj->x = 10;
    obj->alpha = 1;
    s.update(0);
    // The given values become the start and the present ones the end, so x runs from 50 back to 10
    // and passes 30 half way. The start has to show at once, or the object would appear at its old
    // place until the next step.
    s.from(life.ref(), obj, {.time = 100, .x = 50.0, .alpha = 0.0, .on_complete = count_completion()});
    EXPECT_EQ(obj->x, 50);  // before any step
    EXPECT_EQ(obj->alpha, 0);
    s.update(50);
    EXPECT_DOUBLE_EQ(obj->x, 30);
    EXPECT_DOUBLE_EQ(obj->alpha, 0.5);
    s.update(100);
    EXPECT_EQ(obj->x, 10);
    EXPECT_EQ(obj->alpha, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(scheduler_transitions, delta_adds_to_the_current_values) {
    obj->x = 10;
    obj->rotation = 30;
    s.update(0);
    // The options are offsets here: x ends at 10 + 5 = 15 and rotation at 30 - 90 = -60.
    s.to(life.ref(), obj, {.time = 100, .x = 5.0, .rotation = -90.0, .delta = true});
    s.update(100);
    EXPECT_EQ(obj->x, 15);
    EXPECT_EQ(obj->rotation, -60);

    // Here the offset gives the start: x jumps to 15 + 5 = 20 and returns to 15.
    s.from(life.ref(), obj, {.time = 100, .x = 5.0, .delta = true});
    EXPECT_EQ(obj->x, 20);
    s.update(200);
    EXPECT_EQ(obj->x, 15);
}

TEST_F(scheduler_transitions, several_transitions_on_one_object_run_together) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 100, .x = 100.0});
    s.to(life.ref(), obj, {.time = 200, .alpha = 0.0});
    // The move of x ends here while alpha is half way through its 200 ms, so one transition is
    // left.
    s.update(100);
    EXPECT_EQ(obj->x, 100);
    EXPECT_DOUBLE_EQ(obj->alpha, 0.5);
    EXPECT_EQ(s.transition_count(), 1u);
}

TEST_F(scheduler_transitions, a_completion_may_start_the_next_move_of_the_same_object) {
    s.update(0);
    s.to(life.ref(), obj, {.time = 100, .x = 100.0, .on_complete = [this] {
        // Made while the step at 100 is still running. It starts from that time with x at 100, and
        // so passes 50 at 150 and lands at 200.
        s.to(life.ref(), obj, {.time = 100, .x = 0.0, .on_complete = count_completion()});
    }});
    s.update(100);
    EXPECT_EQ(obj->x, 100);
    s.update(150);
    EXPECT_DOUBLE_EQ(obj->x, 50);
    s.update(200);
    EXPECT_EQ(obj->x, 0);
    EXPECT_EQ(completions, 1);
}

// The local pointer keeps the object alive throughout, so it is the removal that has to stop the
// transition, not destruction. Removing a parent must count as removing its children.
TEST_F(scheduler_transitions, a_removed_object_is_left_alone_and_gets_no_completion) {
    struct row {
        const char* name;
        int64_t remove_at;  // the transition runs from 0 to 1000 after a delay of 100
        bool whole_parent;
    };
    for (const row r : {row{"during the delay", 50, false}, row{"half way", 600, false},
                        row{"with its parent", 600, true}}) {
        SCOPED_TRACE(r.name);
        auto stage = std::make_shared<group>();
        auto parent = stage->make<group>();
        auto o = parent->make<rect>(1, 1);
        scheduler sched;
        int done = 0;
        sched.to(life.ref(), o, {.time = 1000, .delay = 100, .x = 100.0, .on_complete = [&] { ++done; }});
        // Stops one step before the removal, so at 600 the last step was 550, with the move 45%
        // done.
        for (int64_t t = 0; t < r.remove_at; t += 50) sched.update(t);
        if (r.whole_parent) parent->remove_self();
        else o->remove_self();
        o->x = -1;  // a marker the scheduler must not overwrite
        for (int64_t t = r.remove_at; t <= 2000; t += 50) sched.update(t);
        EXPECT_EQ(o->x, -1);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(sched.transition_count(), 0u);
    }
}

TEST_F(scheduler_transitions, a_destroyed_object_or_a_gone_owner_drops_the_transition) {
    auto loose = std::make_shared<rect>(1, 1);
    auto owner = std::make_shared<int>(0);
    s.update(0);
    s.to(life.ref(), loose, {.time = 100, .x = 5.0, .on_complete = count_completion()});
    s.to(owner, obj, {.time = 100, .y = 5.0, .on_complete = count_completion()});
    s.update(50);
    // This destroys the object, because the scheduler holds no owning reference. The other
    // transition loses its owner instead, while its object lives on.
    loose.reset();
    owner.reset();
    // A marker: a step that still ran the transition would write over it.
    obj->y = -1;
    run_to(300);
    EXPECT_EQ(obj->y, -1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(s.transition_count(), 0u);
}

TEST_F(scheduler_transitions, a_removed_object_gets_no_transition) {
    obj->remove_self();
    // Zero is the answer when no transition was made, both for a removed object and for null. Nor
    // may from show its start value, so x stays 0.
    EXPECT_EQ(s.to(life.ref(), obj, {.x = 5.0}), 0u);
    EXPECT_EQ(s.from(life.ref(), obj, {.x = 5.0}), 0u);
    EXPECT_EQ(s.to(life.ref(), nullptr, {.x = 5.0}), 0u);
    EXPECT_EQ(obj->x, 0);
}

TEST_F(scheduler_transitions, a_cancelled_transition_stops_where_it_is_without_completion) {
    s.update(0);
    auto id = s.to(life.ref(), obj, {.time = 100, .x = 100.0, .on_complete = count_completion()});
    s.update(50);
    EXPECT_TRUE(s.cancel_transition(id));
    EXPECT_FALSE(s.cancel_transition(id));
    run_to(300);
    // The value stays where the step at 50 left it; cancelling neither goes back nor jumps to the
    // end.
    EXPECT_DOUBLE_EQ(obj->x, 50);
    EXPECT_EQ(completions, 0);
}

TEST_F(scheduler_transitions, cancel_by_object_and_by_owner_take_only_theirs) {
    auto other = root->make<rect>(1, 1);
    auto owner = std::make_shared<int>(0);
    s.update(0);
    // Two objects and two owners are crossed, so each cancel has something to take and something
    // to leave. After both, only the other object's move of y and the timer "free" remain.
    s.to(life.ref(), obj, {.time = 100, .x = 10.0});
    s.to(life.ref(), obj, {.time = 100, .y = 10.0});
    s.to(owner, other, {.time = 100, .x = 10.0});
    s.to(life.ref(), other, {.time = 100, .y = 10.0});
    s.after(owner, 50, record("owned"));
    s.after(life.ref(), 50, record("free"));

    s.cancel_transitions_of(obj.get());
    // Cancelling by owner takes timers as well as transitions.
    s.cancel_owned_by(owner.get());
    run_to(200);
    EXPECT_EQ(obj->x, 0);
    EXPECT_EQ(obj->y, 0);
    EXPECT_EQ(other->x, 0);
    EXPECT_EQ(other->y, 10);
    EXPECT_EQ(count("owned"), 0);
    EXPECT_EQ(count("free"), 1);
}

TEST_F(scheduler_transitions, a_completion_may_remove_or_cancel_what_comes_after_it) {
    auto other = root->make<rect>(1, 1);
    s.update(0);
    transition_id later = 0;
    // All three end in the step at 100, and this completion runs first. The later two must be
    // checked again when their turn comes, or they would still write their end values and
    // complete.
    s.to(life.ref(), obj, {.time = 100, .x = 10.0, .on_complete = [&] {
        other->remove_self();
        s.cancel_transition(later);
    }});
    later = s.to(life.ref(), obj, {.time = 100, .y = 10.0, .on_complete = count_completion()});
    s.to(life.ref(), other, {.time = 100, .x = 10.0, .on_complete = count_completion()});
    s.update(100);
    EXPECT_EQ(obj->y, 0);
    EXPECT_EQ(other->x, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(scheduler_transitions, a_throwing_completion_does_not_stop_the_others) {
    auto other = root->make<rect>(1, 1);
    s.update(0);
    // The end value is written before the completion runs, so x still reaches 10 although this
    // throws.
    s.to(life.ref(), obj, {.time = 100, .x = 10.0, .on_complete = [] { throw std::runtime_error("bad end"); }});
    s.to(life.ref(), other, {.time = 100, .x = 10.0, .on_complete = count_completion()});
    ::testing::internal::CaptureStderr();
    s.update(100);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(obj->x, 10);
    EXPECT_EQ(other->x, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(err.find("platform: "), std::string::npos);
    EXPECT_NE(err.find("bad end"), std::string::npos);
}
