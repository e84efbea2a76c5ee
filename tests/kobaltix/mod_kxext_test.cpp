// The native extension's wrapper: the simulator's substitutes, and the device's side
// played by a fake extension.
#include "kobaltix/services/mod_kxext.h"

#include "kobaltix/core/enc.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "support/fake_kxext.h"
#include "support/fake_native_dialogs.h"

#include "fw_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kx_test::fw_env;
using nlohmann::json;
using ::testing::ElementsAre;
using test::fake_kxext;

// The tests choose their device through start(), so env, fake and alerts are null until it has
// run.
class kxext_test : public ::testing::Test {
protected:
    // The extension is defined in every world: only a device loads it.
    void start(platform::device_profile device, bool define_plugin = true) {
        // Order matters here: the dialogs and the extension are in place before syscfg is
        // initialised and before a test asks for the wrapper. The engine owns the dialogs, and
        // alerts is only a borrowed view of them, valid as long as env. The definition captures
        // its own shared_ptr to the fake, so the registry hands out the very object whose calls
        // the test inspects.
        env = std::make_unique<fw_env>(device);
        fake = std::make_shared<fake_kxext>();
        auto dialogs = std::make_unique<platform::fake_native_dialogs>();
        alerts = dialogs.get();
        env->eng->set_dialogs(std::move(dialogs));
        if (define_plugin) env->reg->define(kx::mod_kxext::plugin_name, [f = fake](kx::registry&) { return f; });
        env->reg->get<kx::syscfg>().init();
    }
    kx::mod_kxext& kxext() { return env->reg->get<kx::mod_kxext>(); }
    kx::mod_utils& utils() { return env->reg->get<kx::mod_utils>(); }
    std::string error_log() const { return fw_env::slurp(env->documents_file("error.log")); }

    std::unique_ptr<fw_env> env;
    std::shared_ptr<fake_kxext> fake;
    platform::fake_native_dialogs* alerts = nullptr;
};

// Every operation of the wrapper, none of which may reach the extension or fail without it.
void call_everything(kx::mod_kxext& k, std::vector<std::string>& heard, int& video_answers) {
    // heard collects what the listeners receive, and video_answers counts the calls of the video
    // callback, whatever it is told. The entry "banner listener" would appear only if the listener
    // given to a show call were used.
    k.ad_init({{"admobbn", "x"}}, [&](const json& e) { heard.push_back(e["type"]); });
    k.ad_banner_show();
    k.ad_banner_show({{"pos", "top"}}, [&](const json&) { heard.push_back("banner listener"); });
    k.ad_banner_hide();
    k.ad_interstitial_show("scb");
    k.ad_interstitial_show("sam");
    k.ad_interstitial_hide();
    k.ad_moreapps_show();
    k.ad_rewardedvideo_show([&](bool) { ++video_answers; });
    k.ad_rewardedvideo_sort("vungle,admob");
    k.fb_event_level_completeFT(12);
}

// The extension is defined in the registry here, so the empty call list shows that the wrapper
// decides by the device and not by whether a definition exists.
TEST_F(kxext_test, in_the_simulator_the_extension_is_never_loaded_and_every_call_takes_its_substitute) {
    start(platform::device_profile{});
    auto& k = kxext();
    k.init();
    EXPECT_FALSE(k.is_present());
    std::vector<std::string> heard;
    int video_answers = 0;
    // The substitutes report on standard output, so it is captured around the calls and searched
    // afterwards.
    testing::internal::CaptureStdout();
    call_everything(k, heard, video_answers);
    auto debug_lines = testing::internal::GetCapturedStdout();
    EXPECT_THAT(fake->calls, ::testing::IsEmpty());
    EXPECT_THAT(heard, ::testing::IsEmpty());
    EXPECT_EQ(video_answers, 0) << "without the extension the video callback is never called";
    EXPECT_FALSE(k.ad_rewardedvideo_listener());
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_FALSE(k.ad_rewardedvideo_loaded());
    EXPECT_FALSE(k.go_back());
    EXPECT_FALSE(k.getifa().has_value());
    EXPECT_NE(debug_lines.find("chartboost"), std::string::npos) << debug_lines;
    EXPECT_NE(debug_lines.find("admob"), std::string::npos) << debug_lines;
    EXPECT_EQ(error_log(), "");
}

// The text has quotes and a two-byte UTF-8 letter, so the round trip also covers bytes outside
// ASCII. Comparing with enc directly pins down which scrambler is used, and the inequality rules
// out text passed through unchanged.
TEST_F(kxext_test, in_the_simulator_the_stored_texts_go_through_the_frameworks_scrambler) {
    start(platform::device_profile{});
    auto& k = kxext();
    k.init();
    std::string text = "{\"point\": 120, \"name\": \"Zo\xc3\xab\"}";
    auto scrambled = k.string_encode(text);
    EXPECT_EQ(scrambled, env->reg->get<kx::enc>().encode(text));
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(k.string_decode(scrambled), text);
    EXPECT_THAT(fake->calls, ::testing::IsEmpty());
}

TEST_F(kxext_test, in_the_simulator_the_banner_height_is_the_usual_one_of_the_device) {
    start(platform::device_profile{});
    kxext().init();
    // Compared first with the helper the substitute has to agree with, then with a fixed number,
    // so a change in the helper shows up as well.
    EXPECT_EQ(kxext().ad_banner_height(), utils().get_smartbanner_height());
    EXPECT_EQ(kxext().ad_banner_height(), 100);  // a phone held upright
}

// Here the device is real but the registry has no definition under plugin_name, so init() has to
// get by without one. Encoding and decoding must still be inverse to each other, or files stored
// by such a build could not be read back.
TEST_F(kxext_test, a_device_build_without_the_extension_takes_the_substitutes) {
    start(kx_test::on_device(), false);
    auto& k = kxext();
    k.init();
    EXPECT_FALSE(k.is_present());
    std::vector<std::string> heard;
    int video_answers = 0;
    call_everything(k, heard, video_answers);
    EXPECT_EQ(video_answers, 0);
    EXPECT_FALSE(k.go_back());
    EXPECT_FALSE(k.getifa().has_value());
    EXPECT_EQ(k.string_decode(k.string_encode("abc")), "abc");
}

TEST_F(kxext_test, an_extension_that_fails_to_load_is_logged_and_the_substitutes_serve) {
    // Built by hand instead of through start(), because the definition has to throw. The members
    // fake and alerts stay null in this test.
    env = std::make_unique<fw_env>(kx_test::on_device());
    env->reg->define(kx::mod_kxext::plugin_name,
                     [](kx::registry&) -> kx::module_ptr { throw std::runtime_error("no such library"); });
    env->reg->get<kx::syscfg>().init();
    // Captures what the failure prints while loading. The check itself reads the error log, where
    // the exception's text must appear.
    testing::internal::CaptureStderr();
    kxext().init();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(kxext().is_present());
    EXPECT_NE(error_log().find("no such library"), std::string::npos) << error_log();
    EXPECT_FALSE(kxext().go_back());
}

TEST_F(kxext_test, on_a_device_every_call_reaches_the_extension) {
    start(kx_test::on_device());
    auto& k = kxext();
    k.init();
    ASSERT_TRUE(k.is_present());
    std::vector<std::string> heard;
    int video_answers = 0;
    call_everything(k, heard, video_answers);
    // Both interstitial calls arrive under one name, since the extension's show takes no argument.
    // The rewarded video is missing from the list because no video is loaded in the fake, and then
    // the wrapper answers by itself without asking the extension to show one.
    EXPECT_THAT(fake->calls,
                ElementsAre("ad_init", "ad_banner_show", "ad_banner_show", "ad_banner_hide", "ad_interstitial_show",
                            "ad_interstitial_show", "ad_interstitial_hide", "ad_moreapps_show",
                            "ad_rewardedvideo_sort", "fb_event_level_completeFT"));
    EXPECT_EQ(fake->config, json({{"admobbn", "x"}}));
    EXPECT_EQ(fake->order, "vungle,admob");
    EXPECT_EQ(fake->level_id, 12);
    // The remaining calls return something, so the fake's values are set first and must come back
    // unchanged: true, 50 and the id.
    fake->back_used = true;
    EXPECT_TRUE(k.go_back());
    fake->banner_height = 50;
    EXPECT_EQ(k.ad_banner_height(), 50);
    EXPECT_EQ(k.getifa(), "IFA-1234");
}

// yalign 0 is the top and 1 the bottom. Only an object whose pos is "top" gives 0. Null, an empty
// object, another pos and even the bare string "top" fall back to 1, so malformed options still
// place the banner.
TEST_F(kxext_test, the_banner_goes_to_the_top_only_when_asked_for) {
    start(kx_test::on_device());
    auto& k = kxext();
    k.init();
    struct {
        json options;
        int yalign;
    } cases[] = {{nullptr, 1}, {json::object(), 1}, {{{"pos", "top"}}, 0}, {{{"pos", "bottom"}}, 1}, {"top", 1}};
    for (const auto& c : cases) {
        k.ad_banner_show(c.options);
        EXPECT_EQ(fake->placement, json({{"yalign", c.yalign}, {"yoffset", 0}})) << c.options;
    }
}

TEST_F(kxext_test, every_event_reaches_the_one_listener_of_ad_init_in_order) {
    start(kx_test::on_device());
    auto& k = kxext();
    k.init();
    std::vector<std::string> heard;
    // Events raised as errors get a "!" behind their type, so one list checks type, order and
    // error flag together. Reading a missing key of a const json is undefined, so this relies on
    // isError being present in each event.
    k.ad_init({}, [&](const json& e) { heard.push_back(e["type"].get<std::string>() + (e["isError"] == true ? "!" : "")); });
    // Counts the calls of listeners handed to the show methods. It has to stay 0, because events
    // go to the listener of ad_init alone, even when they come right after such a show.
    int dropped_listener_calls = 0;
    k.ad_banner_show(nullptr, [&](const json&) { ++dropped_listener_calls; });
    fake->raise("banner_show");
    k.ad_interstitial_show("sam", [&](const json&) { ++dropped_listener_calls; });
    fake->raise("interstitial_show");
    fake->raise("interstitial_clicked");
    fake->raise("interstitial_hide");
    fake->raise("rewardedvideo_show", true);
    EXPECT_THAT(heard, ElementsAre("banner_show", "interstitial_show", "interstitial_clicked", "interstitial_hide",
                                   "rewardedvideo_show!"));
    EXPECT_EQ(dropped_listener_calls, 0);
}

TEST_F(kxext_test, a_failing_listener_is_logged_and_later_events_still_arrive) {
    start(kx_test::on_device());
    auto& k = kxext();
    k.init();
    int calls = 0;
    k.ad_init({}, [&](const json& e) {
        ++calls;
        // Throws for the first event only. The wrapper has to catch it before it gets back into
        // the extension that raised the event, and must keep the listener, so calls reaches 2 with
        // the second event.
        if (e["type"] == "banner_show") throw std::runtime_error("listener broke");
    });
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(fake->raise("banner_show"));
    testing::internal::GetCapturedStderr();
    fake->raise("banner_hide");
    EXPECT_EQ(calls, 2);
    EXPECT_NE(error_log().find("listener broke"), std::string::npos);
}

TEST_F(kxext_test, events_after_the_wrapper_is_gone_reach_nobody) {
    start(kx_test::on_device());
    int calls = 0;
    kxext().init();
    kxext().ad_init({}, [&](const json&) { ++calls; });
    // The extension outlives the registry here and may still hold the listener it was given in
    // ad_init. That listener must therefore cope with the wrapper's end. After the reset env->reg
    // is null, so kxext() and utils() can't be used any more.
    auto kept = fake;
    env->reg.reset();
    EXPECT_NO_THROW(kept->raise("banner_show"));
    EXPECT_EQ(calls, 0);
}

TEST_F(kxext_test, a_loaded_video_keeps_its_callback_for_the_hub) {
    start(kx_test::on_device());
    auto& k = kxext();
    k.init();
    fake->video_loaded = true;
    std::vector<bool> answers;
    // With a video loaded the wrapper stores the callback and passes the show on without
    // answering. The test then plays the hub: it fetches the stored callback and calls it with the
    // result.
    k.ad_rewardedvideo_show([&](bool watched) { answers.push_back(watched); });
    EXPECT_THAT(fake->calls, ElementsAre("ad_rewardedvideo_show"));
    EXPECT_TRUE(answers.empty()) << "the hub answers, when the video ends";
    ASSERT_TRUE(k.ad_rewardedvideo_listener());
    k.ad_rewardedvideo_listener()(true);
    EXPECT_THAT(answers, ElementsAre(true));
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(kxext_test, with_no_video_loaded_the_error_alert_shows_and_the_callback_hears_false) {
    start(kx_test::on_device());
    // The texts have to be on disk before mgr_lang is initialised, as the alert takes its title,
    // message and button from them.
    env->write_resource("kobaltix_app/lang/lang.jsn",
                        R"({"adserror_title": "Sorry", "adserror_message": "No video right now.", "adserror_button": "OK"})");
    env->reg->get<kx::mgr_lang>().init();
    auto& k = kxext();
    k.init();
    fake->video_loaded = true;
    std::vector<std::string> answers;
    // The answers name the callback as well as the result, so a mix-up between the two requests
    // would be visible.
    k.ad_rewardedvideo_show([&](bool watched) { answers.push_back(watched ? "first watched" : "first not"); });
    // From here a request is refused: its callback hears false at once and is not stored. Storing
    // it would overwrite the first one, and the end of the first video would then answer the wrong
    // request.
    fake->video_loaded = false;
    k.ad_rewardedvideo_show([&](bool watched) { answers.push_back(watched ? "second watched" : "second not"); });

    EXPECT_THAT(answers, ElementsAre("second not"));
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, "Sorry");
    EXPECT_EQ(alerts->shown()[0].message, "No video right now.");
    EXPECT_THAT(alerts->shown()[0].buttons, ElementsAre("OK"));
    // The kept callback is still the first video's.
    k.ad_rewardedvideo_listener()(true);
    EXPECT_THAT(answers, ElementsAre("second not", "first watched"));
    // One entry for two requests: the refused one did not reach the extension's show.
    EXPECT_THAT(fake->calls, ElementsAre("ad_rewardedvideo_show"));
}

TEST_F(kxext_test, on_a_device_stored_files_are_scrambled_by_the_extension) {
    start(kx_test::on_device());
    kxext().init();
    auto& u = utils();
    // Goes through mod_utils and not the wrapper, to show that the file helpers use the extension
    // once it is loaded. Writing encodes exactly once, reading decodes exactly once, and the JSON
    // comes back equal.
    ASSERT_TRUE(u.write_file_jsnobj("w.jsn", platform::base_dir::documents, {{"a", 1}}));
    EXPECT_THAT(fake->calls, ElementsAre("string_encode"));
    EXPECT_EQ(u.read_file_jsnobj("w.jsn", platform::base_dir::documents), json({{"a", 1}}));
    EXPECT_THAT(fake->calls, ElementsAre("string_encode", "string_decode"));
}

// init() is deliberately absent: getifa() has to load the extension on its own, and is_present()
// then confirms that it stays loaded.
TEST_F(kxext_test, the_advertising_id_loads_the_extension_before_the_start_up_did) {
    start(kx_test::on_device());
    EXPECT_EQ(kxext().getifa(), "IFA-1234");
    EXPECT_TRUE(kxext().is_present());
}

}  // namespace
