/*
 * Plays the full-screen ad through its life on a simulated clock: a level end asks for it, the
 * picture loads, the banner is paused, a close resumes the banner and arms a timer, and the timer
 * brings the next ad. The tests watch the state these steps share, namely the banner's pause
 * count, the timer and the show entries kept in the store under "sys". Being under way and being
 * visible are separate stages, so most tests advance 150 ms after a show before they look at the
 * picture or close it. The other cases break the chain at one point: a late picture, a waiting
 * interval, a repeated show or close, or a paused timer.
 */
#include "kobaltix/ads/mod_ad_screen.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/ads_screen_sko.h"
#include "kobaltix/core/values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int W = 640, H = 1136;
// The world's wall clock at its start.
constexpr int64_t epoch = 1700000000;

// Every level end may show a full-screen ad, the next one a minute after a close; the
// banner shows at "game".
json screen_params() { return {{"as_levelend", 1}, {"as_timer", 60}, {"ab_game", 1}}; }

// The banner list always holds one house ad, so a missing banner picture means that the banner is
// paused or was never shown.
json ads_with(json screen_record) {
    return {{"screen", json::array({screen_record})},
            {"banner", json::array({ad_slot_world::house("bko", 11, "201", 640, 100)})}};
}

// The default record has no interval_hour, so its app may be shown again at once; tests that need
// a wait pass their own record.
struct screen_world : ad_slot_world {
    explicit screen_world(json record = house("sko", 21, "301", 560, 800), json params = screen_params())
        : ad_slot_world(params, ads_with(record)) {}
    kx::ads_screen_sko& sko() { return reg->get<kx::ads_screen_sko>(); }
    platform::display_object* ad() { return find("kx_screen_sko"); }
    platform::display_object* close_button() { return find("kx_screen_close"); }
    // The banner's own picture is on screen.
    bool banner_drawn() { return find("kx_banner_bko") != nullptr; }
    // Goes through the rule for "levelend", unlike the timer's show or a direct call to sko().
    void level_end() { screen().show(nullptr, "levelend", {}); }
    platform::group scene_obj;
    kx::ad_scene scene{scene_obj};
};

TEST(mod_ad_screen, a_house_ad_pauses_the_banner_closes_by_its_button_and_arms_the_timer) {
    screen_world w;
    w.banner().show(w.scene, "game", {});
    ASSERT_TRUE(w.banner_drawn());

    w.level_end();
    ASSERT_TRUE(w.screen().is_showing());
    ASSERT_NE(w.ad(), nullptr);
    EXPECT_TRUE(w.banner_drawn()) << "the banner stays until the picture is there";
    // Pausing the banner, writing the time and counting the show all wait for the picture, so none
    // of them may be expected before this step.
    w.eng->advance(150);
    ASSERT_TRUE(w.sko().is_shown_out());
    EXPECT_FALSE(w.banner_drawn());
    EXPECT_EQ(w.banner().pause_num(), 1);
    EXPECT_EQ(w.store().get("sys", "last_ad_as_time"), epoch);
    EXPECT_EQ(w.store().get("sys", "screen_showed"), (json{{"301", {{"num", 1}, {"time", epoch}}}}));
    w.eng->advance(400);
    EXPECT_DOUBLE_EQ(w.sko().ad_group()->child(1)->alpha, 1) << "grown into place";

    // The close button sits on the picture's top-right corner.
    ASSERT_NE(w.close_button(), nullptr);
    platform::box b = w.close_button()->content_bounds();
    // The picture is 560 by 800 and centred, so its corner lies 280 right of and 400 above the
    // middle: x = 320 + 280 = 600 and y = 568 - 400 = 168.
    EXPECT_NEAR((b.x_min + b.x_max) / 2, W / 2 + 280, 0.5);
    EXPECT_NEAR((b.y_min + b.y_max) / 2, H / 2 - 400, 0.5);
    w.tap(*w.close_button());
    // The close takes effect at the tap: the banner and the timer are back while the ad group is
    // still on the stage, shrinking.
    EXPECT_FALSE(w.screen().is_showing());
    EXPECT_TRUE(w.banner_drawn()) << "the banner comes back";
    EXPECT_EQ(w.banner().pause_num(), 0);
    EXPECT_TRUE(w.screen().is_timer_armed());

    // Halfway, the ad has shrunk half-way towards the right edge at mid-height.
    w.eng->advance(200);
    ASSERT_NE(w.ad(), nullptr);
    // The group's origin travels to (640, 568) while it shrinks, so half-way it is near (320, 284)
    // at scale 0.5. The tolerances allow for the frame on which the clock happens to stop.
    EXPECT_NEAR(w.ad()->x, W / 2.0, W * 0.05);
    EXPECT_NEAR(w.ad()->y, H / 4.0, H * 0.05);
    EXPECT_NEAR(w.ad()->x_scale, 0.5, 0.05);
    EXPECT_LT(w.ad()->alpha, 0.6);
    w.eng->advance(250);
    EXPECT_EQ(w.ad(), nullptr) << "gone from the stage";
}

TEST(mod_ad_screen, the_timer_shows_the_next_ad_without_asking_the_rule) {
    screen_world w;
    w.level_end();
    w.eng->advance(150);
    w.sko().hide();
    // The timer counts from the close. After 59 s nothing may show yet, and the next 1.1 s carry
    // the clock just past the 60 s.
    w.eng->advance(59'000);
    EXPECT_FALSE(w.screen().is_showing());
    w.eng->advance(1'100);
    EXPECT_TRUE(w.screen().is_showing()) << "60 s after the close";
    EXPECT_TRUE(w.store().get("sys", "as_default_times").is_null()) << "the rule was not asked";
    EXPECT_TRUE(w.store().get("sys", "as_as_timer_times").is_null());
    // The ad comes about 60.15 s after the start, which the store keeps as the whole second epoch
    // + 60. The count stays at 1 because a new entry replaces the old one.
    w.eng->advance(150);
    // Without interval_hour the old entry has expired: the show starts a new one.
    EXPECT_EQ(w.store().get("sys", "screen_showed")["301"], (json{{"num", 1}, {"time", epoch + 60}}));
}

TEST(mod_ad_screen, a_picture_not_there_within_500_ms_closes_the_ad_unseen_and_rearms) {
    screen_world w;
    // Not shipped: the image cache fetches it, and the test's network never answers.
    std::filesystem::remove(w.app / "kobaltix_app/ads/images/sko_301.png");
    w.banner().show(w.scene, "game", {});
    w.level_end();
    ASSERT_TRUE(w.screen().is_showing());
    // 450 ms is still inside the limit and the next 100 ms cross it. The banner was never paused,
    // so this close must not lower the pause count either.
    w.eng->advance(450);
    EXPECT_TRUE(w.screen().is_showing());
    w.eng->advance(100);
    EXPECT_FALSE(w.screen().is_showing());
    EXPECT_EQ(w.banner().pause_num(), 0) << "never paused";
    EXPECT_TRUE(w.banner_drawn());
    EXPECT_TRUE(w.store().get("sys", "screen_showed").is_null()) << "no show counted";
    EXPECT_TRUE(w.screen().is_timer_armed());
}

TEST(mod_ad_screen, a_promoted_app_waits_its_interval_hours_from_its_first_show) {
    struct row {
        int64_t ago_s;
        bool shows;
    };
    // The only record waits 24 hours. At 23 hours nothing can be shown and the entry keeps its
    // count of 3; at exactly 24 hours the wait is over, so the bound itself counts as expired.
    for (row r : {row{23 * 3600, false}, row{24 * 3600, true}}) {
        screen_world w(ad_slot_world::house("sko", 21, "301", 560, 800, {{"interval_hour", 24}}));
        int64_t first = epoch - r.ago_s;
        w.store().set("sys", "screen_showed", {{"301", {{"num", 3}, {"time", first}}}});
        w.level_end();
        EXPECT_EQ(w.screen().is_showing(), r.shows) << r.ago_s << " s after the first show";
        w.eng->advance(150);
        json entry = w.store().get("sys", "screen_showed")["301"];
        if (r.shows) EXPECT_EQ(entry, (json{{"num", 1}, {"time", epoch}})) << "a new entry";
        else EXPECT_EQ(entry, (json{{"num", 3}, {"time", first}})) << "kept";
    }
}

TEST(mod_ad_screen, a_second_show_while_one_is_under_way_does_nothing) {
    screen_world w;
    w.level_end();
    // The pointer is kept so that a rebuilt ad would be noticed even if it carried the same id.
    platform::display_object* first = w.ad();
    w.level_end();
    EXPECT_EQ(w.ad(), first);
    w.eng->advance(150);
    size_t groups = 0;
    for (const auto& c : w.eng->stage()->children()) groups += c->id == "kx_screen_sko";
    EXPECT_EQ(groups, 1u);
    // A second pause here would leave the banner hidden after the single close that follows an ad.
    EXPECT_EQ(w.banner().pause_num(), 1);
}

TEST(mod_ad_screen, a_no_ads_pause_keeps_a_close_from_rearming_the_timer) {
    screen_world w;
    w.level_end();
    w.eng->advance(150);
    w.sko().hide();
    w.eng->advance(60'100);
    ASSERT_TRUE(w.screen().is_showing()) << "the timer's ad";
    // The pause comes while the ad is already on screen. It leaves that ad alone, but the close
    // that follows must not arm the timer, and twice the 60 s interval then passes without a new
    // ad.
    w.screen().screen_timer_pause();
    w.eng->advance(150);
    w.sko().hide();
    EXPECT_FALSE(w.screen().is_timer_armed());
    w.eng->advance(120'000);
    EXPECT_FALSE(w.screen().is_showing());
}

TEST(mod_ad_screen, a_second_close_reports_nothing_and_resumes_the_banner_once) {
    screen_world w;
    w.banner().show(w.scene, "game", {});
    // Pauses are counted: this one makes 1, the ad makes 2, and the close brings it back to 1. If
    // the second hide() resumed again, the count would reach 0 and the banner would show under the
    // other cover.
    w.banner().pause();  // someone else covers the screen too
    int closes = 0;
    kx::ad_params p;
    p.call_back_func = [&closes] { ++closes; };
    // Called directly on the ad so that the callback can be passed in and no rule stands in the
    // way.
    w.sko().show(kx::ad_record::from_json(ad_slot_world::house("sko", 21, "301", 560, 800)), "levelend", p);
    w.eng->advance(150);
    EXPECT_EQ(w.banner().pause_num(), 2);
    ASSERT_NE(w.close_button(), nullptr);
    w.tap(*w.close_button());
    w.sko().hide();
    w.eng->advance(500);  // the time-out too, had it still been pending
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(w.banner().pause_num(), 1) << "the other pause still holds";
    EXPECT_FALSE(w.banner_drawn());
}

}  // namespace
