#include "kobaltix/core/mgr_execute_queue.h"

#include "fw_env.h"
#include "platform/core/lifetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx::execute_queue;

class execute_queue_test : public testing::Test {
protected:
    kx::mgr_execute_queue& runner() { return env.reg->get<kx::mgr_execute_queue>(); }
    platform::scheduler& timers() { return env.eng->timers(); }

    // A step that notes its name and calls its continuation `delay_ms` later.
    execute_queue::step later(std::string name, int64_t delay_ms) {
        return [this, name, delay_ms](execute_queue::continuation next) {
            trace.push_back(name + "@" + std::to_string(env.eng->now()));
            timers().after(life.ref(), delay_ms, next);
        };
    }

    kx_test::fw_env env;
    std::vector<std::string> trace;
    platform::lifetime life;  // the steps' timers go with the test
};

TEST_F(execute_queue_test, a_queue_without_steps_finishes_at_once) {
    auto q = runner().newQueue();
    EXPECT_EQ(q->index(), 1u);
    ASSERT_EQ(runner().queues().size(), 1u);
    q->run();
    EXPECT_TRUE(runner().queues().empty());
    EXPECT_FALSE(q->running());
}

TEST_F(execute_queue_test, steps_run_in_order_each_after_the_one_before_continued) {
    auto q = runner().newQueue();
    q->add_item(later("a", 100));
    q->add_item(later("b", 50));
    q->add_item(later("c", 10));
    std::weak_ptr<execute_queue> weak = q;
    q->run();
    q.reset();  // the module keeps it alive while it runs
    EXPECT_EQ(trace, (std::vector<std::string>{"a@0"}));
    env.eng->advance(99);
    EXPECT_EQ(trace.size(), 1u);
    env.eng->advance(200);
    // Timers fire on the frame grid (30 a second), so each step starts at the first frame
    // after the one before continued.
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1].substr(0, 2), "b@");
    EXPECT_EQ(trace[2].substr(0, 2), "c@");
    EXPECT_GE(std::stoi(trace[1].substr(2)), 100);
    EXPECT_GE(std::stoi(trace[2].substr(2)), std::stoi(trace[1].substr(2)) + 50);
    EXPECT_TRUE(runner().queues().empty());
    EXPECT_TRUE(weak.expired());
}

TEST_F(execute_queue_test, steps_added_while_it_runs_are_run_too) {
    auto q = runner().newQueue();
    q->add_item([&](execute_queue::continuation next) {
        trace.push_back("first");
        q->add_item([&](execute_queue::continuation n) {
            trace.push_back("added");
            n();
        });
        timers().after(life.ref(), 10, next);
    });
    q->run();
    env.eng->advance(100);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
    EXPECT_TRUE(runner().queues().empty());
}

TEST_F(execute_queue_test, a_step_that_never_continues_leaves_the_queue_waiting_and_listed) {
    auto q = runner().newQueue();
    q->add_item([&](execute_queue::continuation) { trace.push_back("stuck"); });
    q->add_item([&](execute_queue::continuation) { trace.push_back("never"); });
    q->run();
    env.eng->advance(5000);
    EXPECT_EQ(trace, (std::vector<std::string>{"stuck"}));
    EXPECT_EQ(q->index(), 1u);
    EXPECT_EQ(runner().queues().size(), 1u);
}

TEST_F(execute_queue_test, a_continuation_moves_the_queue_on_once) {
    // Called twice (say, by a timer and again by a completion), it must not skip a step
    // nor start one twice.
    auto q = runner().newQueue();
    execute_queue::continuation first_next;
    q->add_item([&](execute_queue::continuation next) {
        trace.push_back("a");
        first_next = next;
    });
    q->add_item([&](execute_queue::continuation) { trace.push_back("b"); });
    q->add_item([&](execute_queue::continuation) { trace.push_back("c"); });
    q->run();
    q->run();  // already waiting on "a": not started again
    first_next();
    first_next();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q->index(), 2u);
}

TEST_F(execute_queue_test, steps_that_continue_at_once_do_not_nest) {
    // A long run of steps that finish at once must not use a stack frame per step.
    auto q = runner().newQueue();
    int ran = 0;
    for (int i = 0; i < 200000; ++i)
        q->add_item([&ran](execute_queue::continuation next) {
            ++ran;
            next();
        });
    q->run();
    EXPECT_EQ(ran, 200000);
    EXPECT_TRUE(runner().queues().empty());
}

TEST_F(execute_queue_test, a_step_that_throws_is_logged_and_holds_the_queue) {
    auto q = runner().newQueue();
    q->add_item([](execute_queue::continuation) { throw std::runtime_error("broken step"); });
    q->add_item([&](execute_queue::continuation) { trace.push_back("after"); });
    EXPECT_NO_THROW(q->run());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(runner().queues().size(), 1u);
}

}  // namespace
