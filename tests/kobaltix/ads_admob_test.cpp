/*
 * Checks the AdMob wrapper against a fake ads library: the test calls the wrapper, then reads the
 * library's recorded "init", "load", "show" and "hide" calls or raises network events back through
 * it. The fixture's start() builds a new framework, sets the ids and only then runs the wrapper's
 * init, so a test must call it before anything else. Time moves only through the engine's
 * advance(), which lets the one-second reload and the ten-second wait for an interstitial be
 * tested without real waiting.
 */
#include "kobaltix/ads/ads_admob.h"

#include "ads_library_env.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kx_test::ads_library_env;
using nlohmann::json;

class admob : public testing::Test {
protected:
    // May be called repeatedly in one test: it replaces the whole environment, so the recorded
    // calls and stored values begin afresh, while the event vectors of the fixture keep their
    // contents. The ids have to be stored before init(), which reads them; with interstitial_id
    // false that id is simply absent.
    void start(platform::device_profile device = kx_test::on_device(), bool interstitial_id = true) {
        w = std::make_unique<ads_library_env>(std::move(device));
        w->app_param("ad_admob_id", "am-app");
        if (interstitial_id) w->app_param("ad_admob_int_id", "am-int");
        wrapper().init();
    }
    kx::ads_admob& wrapper() { return w->env.reg->get<kx::ads_admob>(); }
    size_t loads() const { return w->ads->of("load").size(); }
    size_t shows() const { return w->ads->of("show").size(); }
    // The callback holds a reference to the vector, so the vector must live as long as the wrapper
    // may still call it; the fixture's members serve for that.
    kx::ads_admob::ad_callback record(std::vector<json>& into) {
        return [&into](const json& ev) { into.push_back(ev); };
    }

    std::unique_ptr<ads_library_env> w;
    std::vector<json> screen_events, banner_events;
};

TEST_F(admob, start_asks_for_an_interstitial_and_again_a_second_after_every_resume) {
    start();
    ASSERT_EQ(w->ads->of("init").size(), 1u);
    EXPECT_EQ(w->ads->of("init")[0].provider, "admob");
    EXPECT_EQ(w->ads->of("init")[0].params["appId"], "am-app");
    ASSERT_EQ(loads(), 1u);
    EXPECT_EQ(w->ads->of("load")[0].params, (json{{"appId", "am-int"}, {"testMode", false}}));
    wrapper().init();  // once only
    EXPECT_EQ(w->ads->of("init").size(), 1u);
    for (int resume = 1; resume <= 2; ++resume) {
        // Five seconds go by before the resume to show that time alone brings no new load. In the
        // first round the count is still 1 after 960 ms and becomes 2 at 1040 ms; the second round
        // goes from 2 to 3 likewise.
        w->env.eng->advance(5000);
        w->resume();
        // Timers run on the frame grid (30 a second): due a frame either side of the second.
        w->env.eng->advance(960);
        EXPECT_EQ(loads(), static_cast<size_t>(resume));
        w->env.eng->advance(80);
        ASSERT_EQ(loads(), static_cast<size_t>(resume + 1));
        EXPECT_EQ(w->ads->of("load").back().ad_type, "interstitial");
    }
}

TEST_F(admob, what_init_starts_depends_on_the_place_and_the_ids) {
    struct row {
        const char* what;
        platform::device_profile device;
        bool interstitial_id;
        // Loads are the total since the start: on a phone, 2 is one from init and one from the
        // timer after the resume.
        size_t inits, loads_after_resume;
    };
    const row rows[] = {
        {"on a phone", kx_test::on_device(), true, 1, 2},
        {"without an interstitial id", kx_test::on_device(), false, 1, 0},
        {"in the simulator", kx_test::in_simulator(), true, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        start(r.device, r.interstitial_id);
        w->resume();
        // Long enough to pass the one-second timer, so a count of 0 means that no load was asked
        // for, not that it is still to come.
        w->env.eng->advance(1100);
        EXPECT_EQ(w->ads->of("init").size(), r.inits);
        EXPECT_EQ(loads(), r.loads_after_resume);
    }
}

TEST_F(admob, a_screen_shows_a_loaded_interstitial_or_the_one_that_loads_in_time) {
    struct row {
        const char* what;
        bool loaded_before;
        int64_t load_after_ms;  // when the asked-for ad comes
        bool shown;
    };
    const row rows[] = {
        {"already loaded", true, 0, true},
        {"loads within ten seconds", false, 9000, true},
        {"loads too late", false, 12000, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The vector outlives the environment that start() replaces, so without this the count of
        // one event below would include the previous row's.
        screen_events.clear();
        start();
        // Puts the ad straight into the fake's loaded set, with no load event, so show_screen
        // finds it ready and shows it at once.
        if (r.loaded_before) w->ads->loaded.insert({"admob", "interstitial"});
        size_t loads_before = loads();
        wrapper().show_screen(nullptr, record(screen_events));
        if (!r.loaded_before) {
            EXPECT_EQ(shows(), 0u);
            // With nothing loaded, the show asks for an ad of its own on top of the one from init:
            // 1 load before, 2 after.
            EXPECT_EQ(loads(), loads_before + 1);
            EXPECT_EQ(wrapper().load_time(), w->now_s());
            // The ad arrives 9000 ms or 12000 ms after the request. The first is inside the
            // ten-second wait and is shown; the second comes after the wait has ended and must not
            // pop up over the app.
            w->env.eng->advance(r.load_after_ms);
            w->ads->finish_load("admob", "interstitial");
            // One event is told in both outcomes: show_out is true when the late ad is shown, and
            // false or absent when the wait ran out.
            ASSERT_EQ(screen_events.size(), 1u);
            EXPECT_EQ(screen_events[0]["ad_type"], "screen");
            EXPECT_EQ(screen_events[0].value("show_out", false), r.shown);
        }
        EXPECT_EQ(shows(), r.shown ? 1u : 0u);
        EXPECT_EQ(wrapper().screen_showing(), r.shown);
        if (r.shown) {
            EXPECT_EQ(w->ads->of("show")[0].params["appId"], "am-int");
            // No time passes between the show and this check, so the stored second equals the
            // current one exactly.
            EXPECT_EQ(w->sys("last_ad_as_time"), w->now_s());
        } else {
            EXPECT_TRUE(w->sys("last_ad_as_time").is_null());
        }
    }
}

TEST_F(admob, an_interstitial_that_shows_is_not_a_show_out) {
    start();
    wrapper().show_screen(nullptr, record(screen_events));
    w->ads->raise("admob", {{"type", "interstitial"}, {"phase", "shown"}});
    ASSERT_EQ(screen_events.size(), 1u);
    EXPECT_EQ(screen_events[0]["show_out"], false);
}

TEST_F(admob, banner_at_the_top_or_bottom_and_its_shown_event) {
    start();
    wrapper().show_banner({{"pos", "top"}}, record(banner_events));
    wrapper().show_screen(nullptr, record(screen_events));
    wrapper().show_banner(nullptr, record(banner_events));
    auto banners = w->ads->of("show");
    // Two records for three show calls: no interstitial is loaded, so show_screen only asks for
    // one and adds no "show".
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].params["y"], 0);
    // Without a "pos" the banner goes to the bottom, asked for as y 10000; "top" gives y 0.
    EXPECT_EQ(banners[1].params["y"], 10000);
    EXPECT_EQ(banners[1].params["x"], 0);

    // The height must be set before the event is raised, because the wrapper takes it from the
    // library while handling "shown".
    w->ads->banner_height = 90;
    w->ads->raise("admob", {{"type", "banner"}, {"phase", "shown"}});
    EXPECT_TRUE(wrapper().banner_showing());
    EXPECT_EQ(w->sys("banner_height"), 90);
    // Both callbacks hear every event.
    ASSERT_EQ(banner_events.size(), 1u);
    ASSERT_EQ(screen_events.size(), 1u);
    EXPECT_EQ(banner_events[0]["ad_type"], "banner");
    // The event carries the height that mod_utils works out, whereas the stored "banner_height" is
    // the 90 reported by the library.
    EXPECT_EQ(banner_events[0]["banner_height"], w->env.reg->get<kx::mod_utils>().get_smartbanner_height());

    // A banner of unknown height leaves the stored one alone; an error is passed on as it is.
    w->ads->banner_height = 0;
    w->ads->raise("admob", {{"type", "banner"}, {"phase", "shown"}});
    EXPECT_EQ(w->sys("banner_height"), 90);
    w->ads->raise("admob", {{"type", "banner"}, {"phase", "failed"}, {"isError", true}});
    ASSERT_EQ(banner_events.size(), 3u);
    // Index 2 is the failure, after two "shown" events. The wrapper adds its own "ad_type" to
    // those but not to an error.
    EXPECT_FALSE(banner_events[2].contains("ad_type"));
    EXPECT_EQ(screen_events.size(), 3u);

    wrapper().hide();
    EXPECT_EQ(w->ads->of("hide").size(), 1u);
    EXPECT_FALSE(wrapper().banner_showing());
}

TEST_F(admob, a_callback_that_throws_does_not_keep_the_other_from_hearing) {
    start();
    // The screen callback throws on the same banner event that the banner callback must still
    // receive, and the exception must not escape into the library that raised the event.
    wrapper().show_screen(nullptr, [](const json&) { throw std::runtime_error("broken"); });
    wrapper().show_banner(nullptr, record(banner_events));
    EXPECT_NO_THROW(w->ads->raise("admob", {{"type", "banner"}, {"phase", "shown"}}));
    EXPECT_EQ(banner_events.size(), 1u);
}

}  // namespace
