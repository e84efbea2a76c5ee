/*
 * Sends simulated touches to a scroll view that holds a column of strips and a button, then checks
 * the content position, the phases that each control heard and who has the touch focus. Content
 * positions run from 0 at the top down to the negative limit of view height minus content height.
 * A touch may start on the button and pass to the view in mid drag, which cancels the press.
 * Motion after release, whether bounce, glide or a requested scroll, progresses as the environment
 * advances.
 */
#include "platform/controls/scroll_view.h"

#include "platform/controls/button.h"
#include "support/test_env.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 400 × 600 view whose top-left corner stands at (20, 100), over a column of twenty
// 100-high strips (2000 high), with a 200 × 100 button in the content at (200, 150):
// on screen the button is centred at (220, 250).
struct scroll_fixture : ::testing::Test {
    // Declared first and therefore destroyed last, after the view and the button built on it.
    test::engine_env env;
    std::shared_ptr<scroll_view> view;
    std::shared_ptr<button> btn;
    std::vector<std::string> button_heard, view_heard;

    void SetUp() override { build({}); }

    // Sets the place, size, momentum and listener itself, overriding the caller's values; other
    // options, such as bounces and the scroll directions, pass through. It may be called
    // repeatedly within a test.
    void build(scroll_view_options o) {
        // A rebuild takes the old view off the stage first, so that it cannot share touches with
        // the new one.
        if (view) view->remove_self();
        o.x = 20;
        o.y = 100;
        o.width = 400;
        o.height = 600;
        // Without a glide, a release inside the limits leaves the content exactly where the finger
        // put it. Tests of the glide turn momentum back on after building.
        o.momentum = false;
        // The comma operator records the phase and then returns true, which marks the event as
        // handled.
        o.on_event = [this](event& ev) { return view_heard.push_back(ev.phase), true; };
        view = make_scroll_view(*env, std::move(o));
        // Puts x and y at the top-left corner instead of the centre, so view and strip positions
        // can be read as edges.
        view->anchor_x = view->anchor_y = 0;
        env->stage()->insert(view);
        for (int i = 0; i < 20; ++i) {
            auto strip = view->content()->make<rect>(400, 100);
            strip->anchor_x = strip->anchor_y = 0;
            strip->y = i * 100;
        }
        // The button's picture is written at run time, so the test needs no image file of its own.
        std::string png = env.res / "btn.png";
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 160, 0, 255));
        EXPECT_EQ(IMG_SavePNG(s, png.c_str()), 0);
        SDL_FreeSurface(s);
        btn = make_button(*env, {.x = 200, .y = 150, .file_default = png,
                                 .on_event = [this](event& ev) { return button_heard.push_back(ev.phase), true; }});
        view->content()->insert(btn);
        // Rebuilding within a test starts with empty records.
        button_heard.clear();
        view_heard.clear();
    }
    // Advances after queueing, so the touch has been delivered when this returns. Each call
    // therefore also costs 34 ms, which sets the finger speed that the glide tests depend on.
    void touch(const char* phase, double x, double y) {
        env->queue_touch(phase, x, y);
        env->advance(34);
    }
    double cy() const { return view->get_content_position().y; }
    double cx() const { return view->get_content_position().x; }
};

TEST_F(scroll_fixture, a_drag_on_empty_content_moves_it_with_the_finger) {
    // The button covers 200 to 300 down the screen, so 650 is on bare strips.
    touch("began", 220, 650);
    touch("moved", 220, 600);
    EXPECT_DOUBLE_EQ(cy(), -50);
    touch("moved", 200, 450);
    touch("ended", 200, 450);
    EXPECT_DOUBLE_EQ(cy(), -200);
    EXPECT_DOUBLE_EQ(cx(), 0);  // the content is no wider than the view
    EXPECT_EQ(view_heard, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    env->advance(1000);
    EXPECT_DOUBLE_EQ(cy(), -200);  // inside the limits nothing springs back
}

TEST_F(scroll_fixture, a_drag_over_a_button_cancels_its_press_and_scrolls_from_where_it_began) {
    touch("began", 220, 250);
    touch("moved", 220, 255);  // under the threshold: still the button's
    EXPECT_TRUE(btn->pressed());
    EXPECT_DOUBLE_EQ(cy(), 0);
    // The drag is measured from the first touch at 250 and not from the last move at 255, so the
    // content goes to -100.
    touch("moved", 220, 150);
    EXPECT_FALSE(btn->pressed());
    EXPECT_EQ(env->input().focus(), view.get());
    EXPECT_DOUBLE_EQ(cy(), -100);  // as if it had followed the finger from the start
    touch("moved", 220, 100);
    touch("ended", 220, 100);
    EXPECT_DOUBLE_EQ(cy(), -150);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began", "moved", "cancelled"}));
    // On taking over, the view hears a "began" of its own before the move, although the button
    // heard the first one.
    EXPECT_EQ(view_heard, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

// Layout handlers mostly answer nothing, so the press goes on to the view below: the
// view must leave the touch to the button that took it.
TEST_F(scroll_fixture, a_button_that_lets_its_press_go_on_still_keeps_the_touch) {
    btn->set_on_event([this](event& ev) { return button_heard.push_back(ev.phase), false; });
    touch("began", 220, 250);
    EXPECT_EQ(env->input().focus(), btn.get());
    touch("ended", 220, 250);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(view_heard.empty());
    button_heard.clear();
    // The unhandled press also reaches the view, which may not use it to seize the touch. A real
    // drag must still take over as usual: 250 to 210 moves the content by -40.
    touch("began", 220, 250);
    touch("moved", 220, 210);
    touch("ended", 220, 210);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began", "moved", "cancelled"}));
    EXPECT_DOUBLE_EQ(cy(), -40);
}

TEST_F(scroll_fixture, the_view_takes_only_drags_along_the_ways_it_scrolls) {
    // Travel across the scrolling direction leaves the press with the button. In the last two rows
    // 8 along both axes is too little, while 12 along one is enough, and the content then follows
    // on both axes to (-8, -12).
    struct {
        bool horizontal, vertical;
        double dx, dy;
        bool taken;
    } cases[] = {
        {false, true, 30, 0, false}, {false, true, 0, -30, true}, {true, false, -30, 0, true},
        {true, false, 0, 30, false}, {true, true, -8, -8, false}, {true, true, -8, -12, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical << " " << c.dx << "," << c.dy);
        scroll_view_options o;
        o.scroll_width = 1000;  // wide enough to scroll sideways too
        o.scroll_horizontal = c.horizontal;
        o.scroll_vertical = c.vertical;
        build(o);
        touch("began", 220, 250);
        touch("moved", 220 + c.dx, 250 + c.dy);
        // A button that is no longer pressed has lost the touch to the view.
        EXPECT_EQ(!btn->pressed(), c.taken);
        touch("ended", 220 + c.dx, 250 + c.dy);
        EXPECT_EQ(button_heard.back(), c.taken ? "cancelled" : "ended");
        EXPECT_DOUBLE_EQ(cx(), c.taken && c.horizontal ? c.dx : 0);
        EXPECT_DOUBLE_EQ(cy(), c.taken && c.vertical ? c.dy : 0);
    }
}

TEST_F(scroll_fixture, a_child_listener_may_hand_the_touch_to_the_view) {
    // The way a screen makes a drag over a big button scroll its list.
    btn->set_on_event([this](event& ev) {
        button_heard.push_back(ev.phase);
        // Hands over after 5 of travel, less than the view itself would wait for. The button then
        // hears "cancelled" after its own "moved", and the view still counts the whole drag from
        // 250.
        if (ev.phase == "moved" && std::abs(ev.y - ev.y_start) > 3) env->input().set_focus(view.get());
        return true;
    });
    touch("began", 220, 250);
    touch("moved", 220, 245);
    EXPECT_FALSE(btn->pressed());
    touch("moved", 220, 200);
    touch("ended", 220, 200);
    EXPECT_DOUBLE_EQ(cy(), -50);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began", "moved", "cancelled"}));
}

// Past an end the content follows at half the rate and springs back on release.
TEST_F(scroll_fixture, pulled_past_a_limit_it_bounces_back) {
    // The lower limit is 600 - 2000 = -1400. A pull of -1600 goes 200 past it and, at half rate,
    // holds at -1500; a pull of 200 at the top holds at 100. Without bouncing the content stops at
    // the limit.
    struct {
        const char* name;
        bool bounces;
        double pull;  // finger travel, + down
        double while_held, after;
    } cases[] = {
        {"top, bounces", true, 200, 100, 0},
        {"bottom, bounces", true, -1600, -1500, -1400},
        {"top, no bounce", false, 200, 0, 0},
        {"bottom, no bounce", false, -1600, -1400, -1400},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll_view_options o;
        o.bounces = c.bounces;
        build(o);
        touch("began", 220, 650);
        // The longest pull takes the finger to 650 - 1600 = -950, far outside the view, and the
        // drag must still follow it.
        touch("moved", 220, 650 + c.pull);
        EXPECT_DOUBLE_EQ(cy(), c.while_held);
        touch("ended", 220, 650 + c.pull);
        env->advance(100);
        // While springing back the content has to be strictly between the held place and the
        // limit, neither still nor there already.
        if (c.while_held != c.after) {
            EXPECT_TRUE(view->moving());
            EXPECT_GT(std::abs(cy() - c.after), 0);
            EXPECT_LT(std::abs(cy() - c.after), std::abs(c.while_held - c.after));
        }
        env->advance(500);
        EXPECT_DOUBLE_EQ(cy(), c.after);
        EXPECT_FALSE(view->moving());
    }
}

TEST_F(scroll_fixture, a_touch_stops_the_bounce_where_the_content_stands) {
    touch("began", 220, 650);
    touch("moved", 220, 850);
    touch("ended", 220, 850);
    // Long enough for the bounce to start but not to finish, so the next touch catches the content
    // above the top.
    env->advance(67);
    double mid = cy();
    ASSERT_GT(mid, 0);
    touch("began", 220, 650);
    double held = cy();
    env->advance(1000);
    EXPECT_DOUBLE_EQ(cy(), held);
    EXPECT_FALSE(view->moving());
    touch("moved", 220, 650);  // caught past the top, it does not jump when the finger moves
    EXPECT_DOUBLE_EQ(cy(), held);
    touch("moved", 220, 670);
    // Still past the top, so 20 of finger travel moves the content by 10.
    EXPECT_DOUBLE_EQ(cy(), held + 10);
    touch("ended", 220, 650);
    env->advance(1000);
    EXPECT_DOUBLE_EQ(cy(), 0);  // released above the top: back it goes
}

TEST_F(scroll_fixture, scroll_to_position_gets_there_in_the_time_and_says_so_once) {
    int done = 0;
    view->scroll_to_position(0, -500, 400, [&] { ++done; });
    env->advance(200);
    EXPECT_LT(cy(), 0);
    EXPECT_GT(cy(), -500);
    EXPECT_EQ(done, 0);
    // 500 ms in all, past the 400 asked for.
    env->advance(300);
    EXPECT_DOUBLE_EQ(cy(), -500);
    EXPECT_EQ(done, 1);
    // A time of 0 moves the content and runs the completion inside the call, with no step needed.
    view->scroll_to_position(0, -50, 0, [&] { ++done; });
    EXPECT_DOUBLE_EQ(cy(), -50);
    EXPECT_EQ(done, 2);
    env->advance(1000);
    EXPECT_EQ(done, 2);
}

TEST_F(scroll_fixture, a_new_scroll_replaces_the_running_one_whose_completion_never_comes) {
    int first = 0, second = 0;
    view->scroll_to_position(0, -800, 400, [&] { ++first; });
    env->advance(100);
    // Replaces a scroll that has run for 100 of its 400 ms. The first counter has to stay 0 even
    // long after its time would have been up.
    view->scroll_to_position(0, -300, 400, [&] { ++second; });
    env->advance(1000);
    EXPECT_DOUBLE_EQ(cy(), -300);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(scroll_fixture, limits_follow_the_content_and_the_scroll_size) {
    // The view's height less the content's: -1400 for the twenty strips.
    EXPECT_DOUBLE_EQ(view->min_y(), 600 - 2000);
    auto far = view->content()->make<rect>(10, 10);
    far->y = 2995;  // bottom edge at 3000
    EXPECT_DOUBLE_EQ(view->content_height(), 3000);
    EXPECT_DOUBLE_EQ(view->min_y(), 600 - 3000);
    // A scroll size larger than the content lowers the limit further. The width of 0 leaves the
    // sideways limit at 0.
    view->set_scroll_size(0, 5000);
    EXPECT_DOUBLE_EQ(view->min_y(), 600 - 5000);
    view->set_size(400, 500);
    EXPECT_DOUBLE_EQ(view->min_y(), 500 - 5000);
    EXPECT_DOUBLE_EQ(view->min_x(), 0);
}

TEST_F(scroll_fixture, the_content_is_clipped_to_the_view_for_touches) {
    // The button's centre moves from 250 to 100, the view's top edge, so it covers 50 to 150 on
    // screen. A touch at 80 hits the button but not the view; one at 120 hits both.
    view->scroll_to_position(0, -150, 0);  // the button's upper half is above the view now
    touch("began", 220, 80);               // on that half
    touch("ended", 220, 80);
    EXPECT_TRUE(button_heard.empty());
    EXPECT_TRUE(view_heard.empty());
    touch("began", 220, 120);  // on the half in view
    touch("ended", 220, 120);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(scroll_fixture, a_quick_release_glides_on_within_the_limits_and_the_same_every_run) {
    auto flick = [this](double speed_per_frame) {
        scroll_view_options o;
        build(o);
        // Comes after build, which turns momentum off.
        view->set_momentum(true);
        double y = 650;
        touch("began", 220, y);
        for (int i = 0; i < 3; ++i) touch("moved", 220, y -= speed_per_frame);
        touch("ended", 220, y);
        double at_release = cy();
        env->advance(2000);
        return std::pair{at_release, cy()};
    };
    auto [released, rest] = flick(60);
    EXPECT_LT(rest, released - 100);  // it went on up after the finger left
    EXPECT_GE(rest, view->min_y());
    // Compared exactly: the same touches must come to rest at the very same position.
    EXPECT_EQ(flick(60).second, rest);
    // Three moves of 400 bring the content to -1200, and the glide has just 200 left before the
    // limit.
    auto [far_release, far_rest] = flick(400);
    EXPECT_DOUBLE_EQ(far_rest, view->min_y());  // a hard flick stops at the end
    (void)far_release;
    auto [slow_release, slow_rest] = flick(2);
    EXPECT_DOUBLE_EQ(slow_rest, slow_release);  // too slow to glide
}

// A paged view snaps on release: its own scroll must win over the glide.
TEST_F(scroll_fixture, a_listener_scrolling_on_release_overrides_the_glide) {
    view->set_momentum(true);
    // Replaces the recording listener. The scroll is started while "ended" is still being
    // delivered, so a glide begun after the listener returns would carry the content away from
    // -300.
    view->set_listener([this](event& ev) {
        if (ev.phase == "ended") view->scroll_to_position(0, -300, 400);
        return true;
    });
    touch("began", 220, 650);
    touch("moved", 220, 550);
    touch("moved", 220, 450);
    touch("ended", 220, 450);
    env->advance(2000);
    EXPECT_DOUBLE_EQ(cy(), -300);
}

TEST_F(scroll_fixture, a_view_taken_away_by_its_listener_mid_drag_stays_safe) {
    view->set_listener([this](event& ev) {
        // Removes the view while it is handling the very event that calls this, and the drag then
        // goes on with two more touches.
        if (ev.phase == "moved") view->remove_self();
        return true;
    });
    touch("began", 220, 650);
    touch("moved", 220, 600);
    touch("moved", 220, 550);
    touch("ended", 220, 550);
    // Drops the fixture's own references, so the environment runs on without them and must not be
    // left with a focus on the old view.
    view.reset();
    btn.reset();
    env->advance(1000);
    EXPECT_EQ(env->input().focus(), nullptr);
}

}  // namespace
