// The loop draws only when something may have changed the screen, and never misses such a
// frame. Frames here are 10 ms apart, so the times read easily.
#include "platform/core/lifetime.h"
#include "sim/simulator.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Notes the time of each drawing and what the label read then.
class recording_renderer : public renderer {
public:
    explicit recording_renderer(engine& eng, std::shared_ptr<text> label = nullptr)
        : _eng(eng), _label(std::move(label)) {}
    void draw(const frame_view&) override {
        times.push_back(_eng.now());
        if (_label) label_texts.push_back(_label->get_text());
    }
    bool save_png(const std::string&) override { return false; }

    std::vector<int64_t> times;
    std::vector<std::string> label_texts;

private:
    engine& _eng;
    std::shared_ptr<text> _label;
};

engine_config ten_ms_frames() {
    engine_config c;
    c.fps = 100;
    return c;
}

std::vector<int64_t> every_frame(int64_t from, int64_t to) {
    std::vector<int64_t> v;
    for (int64_t t = from; t <= to; t += 10) v.push_back(t);
    return v;
}

// A screen that has settled: its first frame drawn, the clock at 50.
struct settled_screen {
    test::engine_env env{{}, ten_ms_frames()};
    std::shared_ptr<rect> box = env->stage()->make<rect>(100, 100);
    std::shared_ptr<text> label = env->stage()->make<text>("before", text_style{});
    recording_renderer drawn{*env, label};
    lifetime life;  // owns what the cases start

    settled_screen() {
        box->x = box->y = 100;
        env->set_renderer(&drawn);
        env->advance(50);
        drawn.times.clear();
        drawn.label_texts.clear();
    }
};

struct cause_case {
    const char* name;
    std::function<void(settled_screen&)> act;  // at 50, between frames
    std::vector<int64_t> drawn;                // over the next 300 ms
};

sheet_ptr two_frame_sheet() {
    auto sheet = std::make_shared<image_sheet>();
    sheet->frames = {{0, 0, 10, 10}, {10, 0, 10, 10}};
    return sheet;
}

const cause_case cause_cases[] = {
    {"nothing", [](settled_screen&) {}, {}},
    {"a_touch", [](settled_screen& s) { s.env->queue_touch("began", 100, 100); }, {60}},
    {"a_key", [](settled_screen& s) { s.env->queue_key("back", "down"); }, {60}},
    {"a_key_delivered_now", [](settled_screen& s) { s.env->key_event("back", "down"); }, {60}},
    {"a_system_event", [](settled_screen& s) { s.env->system_event("applicationSuspend"); }, {60}},
    {"a_posted_completion", [](settled_screen& s) { s.env->post([] {}); }, {60}},
    {"a_redraw_asked_for", [](settled_screen& s) { s.env->request_redraw(); }, {60}},
    {"a_timer", [](settled_screen& s) { s.env->timers().after(s.life.ref(), 100, [] {}); }, {150}},
    {"a_repeating_timer",
     [](settled_screen& s) { s.env->timers().after(s.life.ref(), 100, [] {}, 3); },
     {150, 250, 350}},
    {"a_paused_timer",
     [](settled_screen& s) { EXPECT_TRUE(s.env->timers().pause(s.env->timers().after(s.life.ref(), 100, [] {}))); },
     {}},
    {"a_transition_after_its_delay",
     [](settled_screen& s) { s.env->timers().to(s.life.ref(), s.box, {.time = 50, .delay = 100, .x = 300.0}); },
     every_frame(150, 200)},
    {"a_frame_listener_for_three_frames",
     [](settled_screen& s) {
         auto left = std::make_shared<int>(3);
         auto id = std::make_shared<listener_id>();
         *id = s.env->runtime().add_listener("enterFrame", [&s, left, id](event&) {
             if (--*left == 0) s.env->runtime().remove_listener(*id);
             return false;
         });
     },
     {60, 70, 80}},
    {"a_sprite_playing_once",
     [](settled_screen& s) {
         auto spr = s.env->stage()->make<sprite>(two_frame_sheet(),
                                                 std::vector<sprite::sequence>{{"blink", {0, 1}, 40, 1}});
         s.env->animate(spr);
         spr->play(s.env->now());  // 20 ms a frame: it ends on its last frame at 90
     },
     every_frame(60, 90)},
    {"a_stopped_sprite",
     [](settled_screen& s) { s.env->animate(s.env->stage()->make<sprite>(two_frame_sheet(), std::vector<sprite::sequence>{})); },
     {}},
    {"an_emitter_until_its_last_particle_is_gone",
     [](settled_screen& s) {
         auto e = s.env->stage()->make<emitter>("spark.png");
         e->rate = 100;  // one a frame from the second update on: born at 70, 80 and 90
         e->lifetime_ms = 30;
         s.env->animate(e);
         s.env->timers().after(s.life.ref(), 50, [e] { e->emitting = false; });  // before the update at 100
     },
     every_frame(60, 120)},
};

class engine_draws : public ::testing::TestWithParam<cause_case> {};

TEST_P(engine_draws, only_in_the_frames_something_may_have_changed) {
    settled_screen s;
    GetParam().act(s);
    s.env->advance(300);
    EXPECT_EQ(s.drawn.times, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(causes, engine_draws, ::testing::ValuesIn(cause_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(engine_drawing, an_idle_engine_draws_its_first_frame_then_nothing_and_a_new_renderer_gets_one) {
    test::engine_env env{{}, ten_ms_frames()};
    env->stage()->make<rect>(10, 10);
    recording_renderer first(*env), second(*env);
    env->set_renderer(&first);
    env->advance(1000);
    EXPECT_EQ(first.times, (std::vector<int64_t>{0}));
    EXPECT_EQ(env->draw_count(), 1);
    env->set_renderer(&second);
    env->advance(1000);
    EXPECT_EQ(second.times, (std::vector<int64_t>{1010}));
}

TEST(engine_drawing, a_label_a_timer_changes_is_drawn_with_its_new_text_in_that_frame) {
    settled_screen s;
    s.env->timers().after(s.life.ref(), 95, [&s] { s.label->set_text("after"); });  // due at 145: the frame at 150
    s.env->advance(300);
    EXPECT_EQ(s.drawn.times, (std::vector<int64_t>{150}));
    EXPECT_EQ(s.drawn.label_texts, (std::vector<std::string>{"after"}));
}

TEST(engine_drawing, a_tap_that_starts_a_transition_draws_each_frame_until_it_lands) {
    settled_screen s;
    s.box->add_listener("touch", [&s](event& ev) {
        if (ev.phase == "ended") s.env->timers().to(s.life.ref(), s.box, {.time = 40, .x = 200.0});
        return true;
    });
    s.env->queue_touch("began", 100, 100);
    s.env->queue_touch("ended", 100, 100);
    s.env->advance(300);
    // Taken at 60, where the transition is made and takes its first step; it lands at 100.
    EXPECT_EQ(s.drawn.times, every_frame(60, 100));
    EXPECT_EQ(s.box->x, 200);
}

TEST(engine_drawing, a_post_from_a_worker_wakes_the_loop_and_a_removed_waker_is_called_no_more) {
    settled_screen s;
    auto& e = *s.env;
    std::atomic<int> wakes{0};
    e.set_waker([&wakes] { ++wakes; });
    std::thread([&e] { e.post([] {}); }).join();
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(e.next_frame_due(), 60);  // the completion is waiting: the next slot
    e.set_waker(nullptr);
    std::thread([&e] { e.post([] {}); }).join();
    EXPECT_EQ(wakes, 1);
    e.advance(10);
    EXPECT_EQ(s.drawn.times, (std::vector<int64_t>{60}));
}

// ---- When a real-time loop runs its next frame

TEST(engine_drawing, the_next_frame_is_due_at_the_next_slot_while_anything_moves_and_waits_for_timers_else) {
    settled_screen s;
    auto& e = *s.env;
    EXPECT_EQ(e.next_frame_due(), -1);  // nothing but input or a completion can change it
    auto t = e.timers().after(s.life.ref(), 123, [] {});  // due at 173: the slot at 180
    EXPECT_EQ(e.next_frame_due(), 180);
    EXPECT_TRUE(e.timers().pause(t));
    EXPECT_EQ(e.next_frame_due(), -1);
    e.timers().to(s.life.ref(), s.box, {.time = 10, .delay = 200, .x = 1.0});  // starts at 250
    EXPECT_EQ(e.next_frame_due(), 250);

    struct busy_case {
        const char* name;
        std::function<void()> make_busy;
    };
    const busy_case busy[] = {
        {"queued input", [&] { e.queue_touch("began", 1, 1); }},
        {"a posted completion", [&] { e.post([] {}); }},
        {"a redraw", [&] { e.request_redraw(); }},
        {"a frame listener", [&] { e.runtime().add_listener("enterFrame", [](event&) { return false; }); }},
    };
    for (const auto& c : busy) {
        c.make_busy();
        EXPECT_EQ(e.next_frame_due(), 60) << c.name;  // the next slot: frame 6
    }
}

TEST(engine_drawing, the_window_loop_sleeps_through_an_idle_stretch_and_does_not_catch_up_the_missed_slots) {
    settled_screen s;  // a renderer with no window: its wait returns at once
    auto& e = *s.env;
    auto* vc = e.virtual_time();
    bool fired = false;
    e.timers().after(s.life.ref(), 950, [&] {
        fired = true;
        e.timers().to(s.life.ref(), s.box, {.time = 100, .x = 50.0});
    });
    int64_t frames = e.frame_count();
    for (int64_t t : {100, 500, 999}) {
        vc->set(t);
        sim::window_frame(e, s.drawn, -1);
        EXPECT_EQ(e.frame_count(), frames) << "a frame ran at " << t;
    }
    vc->set(1003);
    sim::window_frame(e, s.drawn, -1);
    EXPECT_TRUE(fired);
    EXPECT_EQ(s.drawn.times, (std::vector<int64_t>{1003}));
    // The transition moves now: the next frame is the next slot, not the 95 slots skipped.
    EXPECT_EQ(e.next_frame_due(), 1010);
    sim::window_frame(e, s.drawn, -1);
    EXPECT_EQ(s.drawn.times.size(), 1u);
    vc->set(1010);
    sim::window_frame(e, s.drawn, -1);
    EXPECT_EQ(s.drawn.times, (std::vector<int64_t>{1003, 1010}));
}

}  // namespace
