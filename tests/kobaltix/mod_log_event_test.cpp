/*
 * Checks where a logged event ends up: in the analytics service on a device, or as a line of a
 * local debug log in the simulator and in debug mode. Events enter through the facade or the event
 * module itself, and the tests read back either the fake service's record or the log file.
 * Settings and the service key have to be in place before the event module is initialised, which
 * the shared world's constructor takes care of. A first completion of a level also goes to the
 * native extension, whichever of the two targets is in use.
 */
#include "kobaltix/services/mod_log_event.h"

#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/services/kxext_native.h"
#include "kobaltix/services/mod_kxext.h"
#include "level_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using kx_test::level_world;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The device's native extension, of which only the social-network report matters here.
class level_reporting_kxext : public kx::kxext_native {
public:
    void ad_init(const json&, kx::kxext_listener) override {}
    void ad_banner_show(const json&) override {}
    void ad_banner_hide() override {}
    double ad_banner_height() override { return 0; }
    void ad_interstitial_show() override {}
    void ad_interstitial_hide() override {}
    void ad_moreapps_show() override {}
    bool ad_rewardedvideo_loaded() override { return false; }
    void ad_rewardedvideo_show() override {}
    void ad_rewardedvideo_sort(const json&) override {}
    void fb_event_level_completeFT(const json& level_id) override { first_completions.push_back(level_id); }
    // Encoding and decoding return the text as it is, so they stay inverse to each other and
    // anything stored through this extension remains readable.
    std::string string_encode(std::string_view text) override { return std::string(text); }
    std::string string_decode(std::string_view text) override { return std::string(text); }
    bool go_back() override { return false; }
    std::string getifa() override { return ""; }

    // The level ids in the order they were reported, kept as json because the interface passes
    // them that way.
    std::vector<json> first_completions;
};

struct analytics_world : level_world {
    // debug_file: the build's debug file switches debug mode on.
    explicit analytics_world(platform::device_profile device, bool debug_file = false) : level_world(device) {
        // The order of these steps counts: the debug file must exist before syscfg.init() for the
        // mode to be on from the start, and the key must be stored before events().init() so that
        // it is there whenever the service starts.
        if (debug_file) env.write_resource(kx::syscfg::debug_file, R"({"debug": 1})");
        reg().get<kx::syscfg>().init();
        data().set("appparams", "flurry_id", "FLURRY-KEY");
        events().init();
    }
    std::string debug_log() const { return kx_test::fw_env::slurp(env.documents_file("debug_log_event.log")); }
    kx::kobaltix_public& facade() { return reg().get<kx::kobaltix_public>(kx::facade_module); }
};

TEST(mod_log_event, in_the_simulator_every_event_becomes_one_line_of_the_debug_log) {
    analytics_world w({});
    w.facade().log_event("LevelComplete", {{"times", 1}, {"level_id", 4}});
    w.facade().log_event("AllLevelComplete");
    w.facade().log_event("ShareStart", {{"service_name", "twitter"}, {"scene_name", "scn_guess"}});
    w.facade().log_event("Odd", {{"ratio", 0.5}, {"on", true}, {"list", {1, 2}}});
    // Parameters come out sorted by key because json objects are ordered maps: level_id precedes
    // times although it was given second. Strings are written without quotes, other values as
    // JSON. An event without parameters keeps the space after its name, and lines end in CRLF.
    EXPECT_EQ(w.debug_log(),
              "LevelComplete level_id=4,times=1\r\n"
              "AllLevelComplete \r\n"
              "ShareStart scene_name=scn_guess,service_name=twitter\r\n"
              "Odd list=[1,2],on=true,ratio=0.5\r\n");
    EXPECT_FALSE(w.analytics->started());
    EXPECT_THAT(w.analytics->events(), IsEmpty());
}

TEST(mod_log_event, the_debug_log_grows_across_runs) {
    analytics_world w({});
    w.facade().log_event("Redeem");
    // Stands for a restart. The event module is initialised again, and the second event must be
    // appended to the file, not replace it.
    w.reload();
    w.events().init();
    w.facade().log_event("Backdoor");
    EXPECT_EQ(w.debug_log(), "Redeem \r\nBackdoor \r\n");
}

TEST(mod_log_event, on_a_device_events_go_to_the_service_started_with_the_apps_key) {
    analytics_world w(kx_test::on_device());
    w.facade().log_event("BtnWiki", {{"level", 3}, {"answer", "APPLE"}});
    w.facade().log_event("Redeem");
    // Two events but a single start, so the service is started once and not for each event.
    EXPECT_THAT(w.analytics->starts(), ElementsAre("FLURRY-KEY"));
    ASSERT_EQ(w.analytics->events().size(), 2u);
    EXPECT_EQ(w.analytics->events()[0].name, "BtnWiki");
    EXPECT_EQ(w.analytics->events()[0].params, (json{{"level", 3}, {"answer", "APPLE"}}));
    EXPECT_EQ(w.analytics->events()[1].params, json::object());  // none counts as an empty table
    EXPECT_EQ(w.debug_log(), "");
}

TEST(mod_log_event, switching_debug_mode_on_moves_later_events_to_the_local_log) {
    analytics_world w(kx_test::on_device());
    w.facade().log_event("Before");
    // The mode is looked at for each event, not fixed at init: "Before" has gone to the service,
    // while "After" goes to the file alone.
    w.reg().get<kx::syscfg>().set_debugmode(true);
    w.facade().log_event("After", {{"cmd", "debugon"}});
    ASSERT_EQ(w.analytics->events().size(), 1u);
    EXPECT_EQ(w.analytics->events()[0].name, "Before");
    EXPECT_EQ(w.debug_log(), "After cmd=debugon\r\n");
}

TEST(mod_log_event, a_device_started_in_debug_mode_never_starts_the_service) {
    analytics_world w(kx_test::on_device(), true);
    w.facade().log_event("Backdoor");
    // Leaving debug mode does not make up for the start that was skipped. "Later" is then dropped
    // altogether: the service has no events and the log still ends with "Backdoor".
    w.reg().get<kx::syscfg>().set_debugmode(false);
    w.facade().log_event("Later");
    EXPECT_FALSE(w.analytics->started());
    EXPECT_THAT(w.analytics->events(), IsEmpty());
    EXPECT_EQ(w.debug_log(), "Backdoor \r\n");
}

TEST(mod_log_event, a_first_completion_reaches_the_native_extension_also_in_debug_mode) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "debug" : "no debug");
        level_world w(kx_test::on_device());
        auto ext = std::make_shared<level_reporting_kxext>();
        // Defined before mod_kxext.init(), which is what loads it. The lambda shares ownership of
        // ext, so the test can read the completions from the same object.
        w.reg().define(kx::mod_kxext::plugin_name, [ext](kx::registry&) { return ext; });
        w.reg().get<kx::mod_kxext>().init();
        auto& cfg = w.reg().get<kx::syscfg>();
        cfg.init();
        if (debug) cfg.set_debugmode(true);
        w.events().init();
        // LevelComplete with times 1 must not count as a first completion by itself. Only
        // LevelCompleteFT is passed on, so the extension sees level 2 once and not twice.
        w.events().log_event("LevelComplete", {{"level_id", 2}, {"times", 1}});
        w.events().log_event("LevelCompleteFT", {{"level_id", 2}});
        EXPECT_THAT(ext->first_completions, ElementsAre(json(2)));
    }
}

// An event that cannot be written is dropped, not held back: once the log can be written
// again, the next event is its only line.
TEST(mod_log_event, a_debug_log_that_cannot_be_written_is_skipped) {
    analytics_world w({});
    std::string path = w.env.documents_file("debug_log_event.log");
    // Opening a folder for writing as a file fails, which gives a reliable write error.
    std::filesystem::create_directories(path);  // a folder in its place
    w.facade().log_event("Redeem");
    w.facade()._log_use_tools("hint");
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // remove() deletes a folder only if it is empty, and it throws otherwise. With the folder
    // gone, the next event can create the log.
    std::filesystem::remove(path);
    w.facade().log_event("ShareStart", {{"service_name", "mail"}});
    EXPECT_EQ(w.debug_log(), "ShareStart service_name=mail\r\n");
}

TEST(mod_log_event, a_tool_use_sends_the_tool_the_play_seconds_and_the_highest_level) {
    analytics_world w(kx_test::on_device());
    // The caller passes just the tool's name. The facade adds the other two values from the "sys"
    // section, so they are set to 100 and 12 here and expected under playsecond and max_level.
    w.data().set("sys", "playseconds", 100);
    w.data().set("sys", "max_level", 12);
    w.facade()._log_use_tools("reveal");
    ASSERT_EQ(w.analytics->events().size(), 1u);
    EXPECT_EQ(w.analytics->events()[0].name, "Use");
    EXPECT_EQ(w.analytics->events()[0].params, (json{{"itemname", "reveal"}, {"playsecond", 100}, {"max_level", 12}}));
}

}  // namespace
