/*
 * Follows a Vungle video from the show request to the single answer, watched or not, that its
 * callback gets. The wrapper asks the fake library for a video, and the tests raise "adStart",
 * "adView" and "adEnd" or let the fake play one through. While this goes on a touch mask is up,
 * and the answer comes a short moment after the end, so the tests advance time in small steps to
 * look at both sides of each delay. Retries, the return to the app and the simulator's question
 * are further ways to reach that answer.
 */
#include "kobaltix/ads/ads_vungle.h"

#include "ads_library_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using kx_test::ads_library_env;

class vungle : public testing::Test {
protected:
    // Builds a new environment at each call, so loops over rows begin with no recorded shows;
    // answers belongs to the fixture and has to be cleared separately.
    void start(platform::device_profile device = kx_test::on_device()) {
        w = std::make_unique<ads_library_env>(std::move(device));
        w->app_param("ad_vungle_id", "vg-app");
        wrapper().init();
    }
    kx::ads_vungle& wrapper() { return w->env.reg->get<kx::ads_vungle>(); }
    void show() {
        // Answers are collected in a list instead of one flag, so a callback that is called twice
        // is seen.
        wrapper().show_vungle_ad([this](bool watched) { answers.push_back(watched); });
    }
    size_t video_shows() const { return w->ads->of("show").size(); }

    std::unique_ptr<ads_library_env> w;
    std::vector<bool> answers;
};

TEST_F(vungle, a_video_that_fails_twenty_times_is_tried_again_each_second_then_the_error_alert) {
    start();
    ASSERT_EQ(w->ads->of("init").size(), 1u);
    EXPECT_EQ(w->ads->of("init")[0].params["appId"], "vg-app");
    show();
    ASSERT_EQ(video_shows(), 1u);
    EXPECT_EQ(w->ads->of("show")[0].ad_type, "interstitial");
    EXPECT_EQ(w->ads->of("show")[0].params["isBackButtonEnabled"], true);
    // The indicator turns while the video is awaited and goes away at a good "adStart" or when the
    // tries are given up.
    EXPECT_TRUE(w->alerts->activity_indicator());
    // The first show plus one more try for each of 20 failures makes 21 shows. After failure 1 the
    // count is still 1 at 960 ms and becomes 2 at 1040 ms.
    for (int failure = 1; failure <= 20; ++failure) {
        w->ads->raise("vungle", {{"type", "adStart"}, {"isError", true}});
        // Timers run on the frame grid (30 a second): due a frame either side of the second.
        w->env.eng->advance(960);
        ASSERT_EQ(video_shows(), static_cast<size_t>(failure)) << failure;
        w->env.eng->advance(80);
        ASSERT_EQ(video_shows(), static_cast<size_t>(failure + 1)) << failure;
    }
    EXPECT_EQ(wrapper().retry_count(), 20);
    // The 21st failure finds the retry count at 20, so no timer for another try starts; the answer
    // and the alert follow instead.
    w->ads->raise("vungle", {{"type", "adStart"}, {"isError", true}});
    // At 40 ms nothing may have happened yet; at 140 ms the callback has its false. Only after
    // that does the alert go through its own queue.
    w->env.eng->advance(40);
    EXPECT_TRUE(w->alerts->shown().empty());
    EXPECT_TRUE(answers.empty());
    w->env.eng->advance(100);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    w->env.eng->advance(150);  // the alert queue puts it up 100 ms later
    ASSERT_EQ(w->alerts->shown().size(), 1u);
    const auto& alert = w->alerts->shown()[0];
    EXPECT_EQ(alert.title, w->text("adserror_title"));
    EXPECT_EQ(alert.message, w->text("adserror_message"));
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{w->text("adserror_button")}));
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(w->alerts->activity_indicator());
    EXPECT_FALSE(wrapper().vungle_running());
    EXPECT_FALSE(wrapper().touch_mask_up());
    // Several retry intervals pass, so a timer left running would show up as a 22nd video.
    w->env.eng->advance(5000);
    EXPECT_EQ(video_shows(), 21u);  // no more tries
}

TEST_F(vungle, the_end_of_a_video_tells_whether_it_was_watched_to_the_end) {
    struct row {
        const char* what;
        std::optional<double> watched, total;  // none: no "adView"
        bool end_error;
        bool answer;
    };
    // Watched means that the seconds reach the total and the total is above zero: 30 of 30 counts,
    // 12 of 30 does not, and neither does 0 of 0. Without an "adView" or with an error at the end
    // the answer is false, even after 30 of 30.
    const row rows[] = {
        {"watched to the end", 30, 30, false, true},
        {"closed early", 12, 30, false, false},
        {"no seconds at all", 0, 0, false, false},
        {"no view reported", std::nullopt, std::nullopt, false, false},
        {"the end came with an error", 30, 30, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        answers.clear();
        start();
        show();
        w->ads->raise("vungle", {{"type", "adStart"}});
        EXPECT_FALSE(w->alerts->activity_indicator());
        EXPECT_TRUE(wrapper().touch_mask_up());
        if (r.watched)
            w->ads->raise("vungle", {{"type", "adView"}, {"secondsWatched", *r.watched}, {"totalLength", *r.total}});
        // Moves the clock on before the end, so the stored time below can only match if it was
        // taken at the end and not at the start.
        w->env.eng->advance(5000);
        w->ads->raise("vungle", {{"type", "adEnd"}, {"isError", r.end_error}});
        EXPECT_EQ(w->sys("last_ad_vungle_time"), w->now_s());
        // 40 ms after the end the video still counts as running; the next 100 ms pass the delay,
        // and the answer arrives as the mask comes down.
        w->env.eng->advance(40);
        EXPECT_TRUE(answers.empty());  // the end is told 100 ms later
        EXPECT_TRUE(wrapper().vungle_running());
        w->env.eng->advance(100);
        EXPECT_EQ(answers, (std::vector<bool>{r.answer}));
        EXPECT_FALSE(wrapper().vungle_running());
        EXPECT_FALSE(wrapper().touch_mask_up());
    }
}

TEST_F(vungle, while_a_video_runs_the_mask_swallows_touches_and_a_second_show_does_nothing) {
    start();
    int taps = 0;
    auto under = std::make_shared<platform::rect>(640, 1136);
    // With the anchor at the corner the rect covers 0 to 640 by 0 to 1136, so the tap at 300, 300
    // lands on it.
    under->anchor_x = under->anchor_y = 0;
    // The comma counts the tap and then returns true, which marks the event as handled.
    under->add_listener("tap", [&](platform::event&) { return ++taps, true; });
    w->env.eng->stage()->insert(under);
    // The show comes after the rect is on the stage, so the mask lies above it and takes the tap.
    show();
    w->env.eng->input().tap(300, 300, w->env.eng->now());
    EXPECT_EQ(taps, 0);
    wrapper().show_vungle_ad([this](bool) { answers.push_back(true); });
    EXPECT_EQ(video_shows(), 1u);
    w->ads->play_video("vungle", 20, 20);
    w->env.eng->advance(200);
    EXPECT_EQ(answers, (std::vector<bool>{true}));  // the first callback, once
    // The same tap reaches the rect again once the video has ended, which shows that the mask is
    // really gone.
    w->env.eng->input().tap(300, 300, w->env.eng->now());
    EXPECT_EQ(taps, 1);
}

TEST_F(vungle, coming_back_to_the_app_with_the_mask_up_ends_the_video_except_on_apple) {
    struct row {
        const char* store;
        bool ended;
    };
    for (const row& r : {row{"google", true}, row{"amazon", true}, row{"apple", false}}) {
        SCOPED_TRACE(r.store);
        answers.clear();
        start(kx_test::on_store(r.store));
        show();
        // No end event is raised here: for google and amazon the resume itself counts as the end
        // and answers false, while for apple the video goes on and the mask stays.
        w->resume();
        w->env.eng->advance(200);
        EXPECT_EQ(answers, r.ended ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(wrapper().touch_mask_up(), !r.ended);
        // The video's own end after that is not told twice.
        w->ads->play_video("vungle", 10, 10);
        w->env.eng->advance(200);
        // One answer for each store, by different routes: for google and amazon it is the earlier
        // false, and for apple it comes from the video played just above.
        EXPECT_EQ(answers.size(), 1u);
    }
}

TEST_F(vungle, in_the_simulator_an_alert_asks_whether_the_video_counts_as_watched) {
    // Buttons are numbered from 1, so 1 is "No" and 2 is "Yes"; only 2 gives true.
    for (int button : {1, 2}) {
        answers.clear();
        start(kx_test::in_simulator());
        EXPECT_TRUE(w->ads->calls.empty());  // no network in the simulator
        show();
        EXPECT_EQ(video_shows(), 0u);
        w->env.eng->advance(150);  // through the alert queue
        ASSERT_NE(w->alerts->top(), nullptr);
        EXPECT_EQ(w->alerts->top()->title, "");
        EXPECT_EQ(w->alerts->top()->message, "Do you want to watch video?");
        EXPECT_EQ(w->alerts->top()->buttons, (std::vector<std::string>{"No", "Yes"}));
        ASSERT_TRUE(w->alerts->click(button));
        // No time is advanced after the click: the simulator's answer skips the delay that follows
        // a real video's end.
        EXPECT_EQ(answers, (std::vector<bool>{button == 2}));  // at once
        EXPECT_FALSE(wrapper().touch_mask_up());
        EXPECT_FALSE(w->alerts->activity_indicator());
    }
}

}  // namespace
