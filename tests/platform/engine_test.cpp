/*
 * Drives an engine on virtual time and checks when frames run and what a frame picks up. Queued
 * touches and posted completions wait until advance runs a frame, which delivers them on the
 * calling thread.
 */
#include "platform/core/lifetime.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

namespace {

TEST(engine, frames_run_at_exact_thirtieths_of_a_second) {
    test::engine_env env;
    std::vector<int64_t> times;
    env->runtime().add_listener("enterFrame", [&](event& ev) {
        times.push_back(ev.time);
        return false;
    });
    env->advance(100);
    // Frame n falls at n * 1000 / 30 rounded down, not at a running sum of 33, which would give 99
    // for the last.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 33, 66, 100}));
}

TEST(engine, a_timer_started_by_a_touch_counts_from_that_frames_time) {
    test::engine_env env;
    auto r = env->stage()->make<rect>(100, 100);
    r->x = r->y = 100;
    int64_t fired_at = -1;
    lifetime life;
    r->add_listener("touch", [&](event&) {
        env->timers().after(life.ref(), 50, [&] { fired_at = env->now(); });
        return true;
    });
    env->advance(500);  // the scheduler last ran at 500
    env->virtual_time()->advance(500);  // a quiet stretch with no frames, as after a suspend
    env->queue_touch("began", 100, 100);
    env->advance(100);
    // 50 ms from 1000 is 1050, and the first frame at or after that is frame 32, at 1066. Counting
    // from 500 would have fired it earlier.
    EXPECT_EQ(fired_at, 1066);  // the touch was taken in the frame at 1000 (frame 30 of 1000/30)
}

TEST(engine, completions_posted_from_a_worker_run_on_the_loop_in_the_next_frame) {
    test::engine_env env;
    std::thread::id ran_on;
    bool ran = false;
    std::thread worker([&] { env->post([&] { ran = true, ran_on = std::this_thread::get_id(); }); });
    worker.join();
    EXPECT_FALSE(ran);
    env->advance(34);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(engine, a_throwing_completion_is_logged_and_the_next_one_still_runs) {
    test::engine_env env;
    bool second = false;
    env->post([] { throw std::runtime_error("worker result was bad"); });
    env->post([&] { second = true; });
    EXPECT_NO_THROW(env->advance(34));
    EXPECT_TRUE(second);
}

}  // namespace
