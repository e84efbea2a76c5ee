// The ads hub: the native extension's events, the scene ad fields, the rate / message /
// full-screen chain and the facade's ad operations, with the slots played by recorders.
#include "kobaltix/ads/mod_ads.h"

#include "ads_env.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/res/mgr_audio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kx_test::ads_env;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Gives each test a started ads world and records what the hub tells the rest of the program.
// Tests raise extension events through raise() and then compare the kad events, the recorded slot
// calls in w.calls or the stored data.
struct ads_hub_test : ::testing::Test {
    ads_env w;
    std::shared_ptr<platform::group> popup = std::make_shared<platform::group>();
    std::vector<json> kad;  // the kad events heard on the bus, with their type

    ads_hub_test() {
        w.env.eng->runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            if (ev.phase == "kad") kad.push_back(ev.data);
            return false;
        });
    }
    void raise(const std::string& type, bool is_error = false) { w.ext->raise(type, is_error); }
};

TEST_F(ads_hub_test, init_hands_the_extension_the_networks_of_the_stored_params_and_its_one_listener) {
    // The test body triggers nothing itself, so the single ad_init must come from the start-up
    // inside ads_env. Counting it also catches a second initialisation.
    EXPECT_EQ(std::count(w.ext->calls.begin(), w.ext->calls.end(), "ad_init"), 1);
    EXPECT_TRUE(w.ext->listener);
    EXPECT_TRUE(w.ext->config.contains("admobbn"));
    EXPECT_TRUE(w.ext->config.contains("rvsort"));
}

TEST_F(ads_hub_test, a_network_banner_that_cannot_tell_its_height_reports_the_last_one_it_told) {
    // With no height told yet, the first show reports the height of get_smartbanner_height. The
    // second reports 100, and the third gets 0 from the extension but repeats the remembered 100.
    // The hide reports 0, and the failed show adds no event, so five raises leave four entries.
    w.ext->banner_height = 0;
    raise("banner_show");
    double reserved = w.env.reg->get<kx::mod_utils>().get_smartbanner_height();
    w.ext->banner_height = 100;
    raise("banner_show");
    w.ext->banner_height = 0;
    raise("banner_show");
    raise("banner_hide");
    raise("banner_show", true);  // a banner that failed tells nobody
    ASSERT_EQ(kad.size(), 4u);
    EXPECT_EQ(kad[0], json({{"type", "banner_show"}, {"is_visible", true}, {"height", reserved}}));
    EXPECT_EQ(kad[1]["height"], 100);
    EXPECT_EQ(kad[2], json({{"type", "banner_show"}, {"is_visible", true}, {"height", 100}}));
    EXPECT_EQ(kad[3], json({{"type", "banner_hide"}, {"is_visible", false}, {"height", 0}}));
}

TEST_F(ads_hub_test, a_rewarded_video_hears_one_result_whatever_events_follow) {
    struct step {
        std::string type;
        bool is_error;
    };
    // Each case lists the events raised after one show request, the exact answers the caller must
    // get, whether last_ad_vungle_time is stored and how many alerts appear. In these cases the
    // time is stored just where the answer is true, and an alert appears just where the show
    // itself failed.
    struct {
        const char* label;
        std::vector<step> events;
        std::vector<bool> results;
        bool time_stored;
        size_t alerts;
    } cases[] = {
        {"watched to the end", {{"rewardedvideo_show", false}, {"rewardedvideo_hide", false}}, {true}, true, 0},
        {"closed early", {{"rewardedvideo_show", false}, {"rewardedvideo_close", false}}, {false}, false, 0},
        {"could not show", {{"rewardedvideo_show", true}}, {false}, false, 1},
        {"failed while playing", {{"rewardedvideo_show", false}, {"rewardedvideo_hide", true}}, {false}, false, 0},
        // The extension reports the close after the hide: the reward must not be taken back
        // nor paid twice.
        {"hide, then close",
         {{"rewardedvideo_show", false}, {"rewardedvideo_hide", false}, {"rewardedvideo_close", false}},
         {true},
         true,
         0},
        {"could not show, then closed", {{"rewardedvideo_show", true}, {"rewardedvideo_close", false}}, {false}, false, 1},
    };
    for (const auto& c : cases) {
        // Every case needs its own world, because the stored time and the shown alerts would
        // otherwise carry over and hide a missing or an extra one.
        ads_env world;
        std::vector<bool> results;
        world.ext->video_loaded = true;
        world.env.reg->get<kx::mod_kxext>().ad_rewardedvideo_show([&](bool watched) { results.push_back(watched); });
        world.env.set_time(5000);
        for (const auto& e : c.events) world.ext->raise(e.type, e.is_error);
        world.env.eng->advance(200);  // the native alert queue shows its next alert a little later
        // Comparing the whole vector checks the number of answers as well as their value: a late
        // close after a hide would give {true, false} if it were answered too.
        EXPECT_EQ(results, c.results) << c.label;
        EXPECT_EQ(world.data().get("sys", "last_ad_vungle_time").is_null(), !c.time_stored) << c.label;
        EXPECT_EQ(world.alerts->shown().size(), c.alerts) << c.label;
    }
}

TEST_F(ads_hub_test, the_next_video_is_answered_again_and_the_no_video_alert_names_its_strings) {
    std::vector<bool> results;
    w.ext->video_loaded = true;
    auto& kxext = w.env.reg->get<kx::mod_kxext>();
    kxext.ad_rewardedvideo_show([&](bool r) { results.push_back(r); });
    raise("rewardedvideo_show", true);
    // The first request was already answered with false by the failed show. This one must get its
    // own answer, so the results read false, true, and the earlier callback is not run again by
    // the later hide.
    kxext.ad_rewardedvideo_show([&](bool r) { results.push_back(r); });
    raise("rewardedvideo_show");
    raise("rewardedvideo_hide");
    w.env.eng->advance(200);
    EXPECT_THAT(results, ElementsAre(false, true));
    // Two videos were asked for but one alert is expected: it belongs to the failed show, and the
    // video that played to its end adds none.
    ASSERT_EQ(w.alerts->shown().size(), 1u);
    // No string table here: the texts show their keys.
    EXPECT_THAT(w.alerts->shown()[0].title, HasSubstr("adserror_title"));
    EXPECT_THAT(w.alerts->shown()[0].message, HasSubstr("adserror_message"));
    ASSERT_EQ(w.alerts->shown()[0].buttons.size(), 1u);
    EXPECT_THAT(w.alerts->shown()[0].buttons[0], HasSubstr("adserror_button"));
}

TEST_F(ads_hub_test, the_audio_pauses_while_a_video_plays_and_comes_back_after) {
    w.env.reg->get<kx::mgr_audio>().playSound("click");
    // The channel is read from this recorded play, so the test stops here if the sound never
    // started instead of indexing an empty list.
    ASSERT_EQ(w.audio->plays.size(), 1u);
    int channel = w.audio->plays[0].channel;
    raise("rewardedvideo_show");
    EXPECT_THAT(w.audio->pauses, ElementsAre(channel));
    // Checked between show and hide, so a resume that comes while the video is still playing is
    // caught, and not just a missing one.
    EXPECT_THAT(w.audio->resumes, IsEmpty());
    raise("rewardedvideo_hide");
    EXPECT_THAT(w.audio->resumes, ElementsAre(channel));
}

TEST_F(ads_hub_test, full_screen_events_drive_the_timer_and_a_click_is_remembered_for_the_run) {
    w.env.set_time(7000);
    raise("interstitial_show", true);
    raise("interstitial_clicked", true);
    EXPECT_THAT(w.calls, IsEmpty()) << "an event with an error changes nothing";
    EXPECT_FALSE(w.hub().interstitial_clicked());
    raise("interstitial_show");
    raise("interstitial_clicked");
    raise("interstitial_hide");
    raise("moreapps_show");
    // The show stops the recurring timer and the hide starts it again, while the click and the
    // more-apps event leave it alone.
    EXPECT_THAT(w.calls, ElementsAre("timer cancel", "timer begin"));
    // The test clock counts milliseconds and the stored time seconds, so 7000 becomes test_epoch +
    // 7.
    EXPECT_EQ(w.data().get("sys", "last_ad_as_time"), kx_test::test_epoch + 7);
    EXPECT_TRUE(w.hub().interstitial_clicked());
    // Four events without an error give three kad events: the click is kept in the hub and is not
    // announced on the bus.
    ASSERT_EQ(kad.size(), 3u);
    EXPECT_EQ(kad[0]["type"], "screen_show");
    EXPECT_EQ(kad[1]["type"], "screen_hide");
    EXPECT_EQ(kad[2], json({{"type", "moreapps_show"}}));
}

// ---- the chain

TEST_F(ads_hub_test, the_chain_evaluates_each_rule_only_as_far_as_it_gets) {
    // The rate ad comes first, then the message, then the full-screen ad. When the rate ad is due,
    // the message rule is not even asked, although message_due is true in that row. The
    // full-screen ad is the fall-through and is called without a rule of its own at this level.
    struct {
        bool rate_due, message_due;
        std::vector<std::string> asked;
    } cases[] = {
        {true, true, {"rate rule levelend", "rate show levelend"}},
        {false, true, {"rate rule levelend", "message rule levelend", "message show levelend"}},
        {false, false, {"rate rule levelend", "message rule levelend", "screen show - levelend"}},
    };
    for (const auto& c : cases) {
        w.rate->due = c.rate_due;
        w.message->due = c.message_due;
        // The recorder keeps adding to one list, so it is emptied before each case to compare that
        // case's calls alone.
        w.calls.clear();
        w.kobaltix->show_rate_mssage_screen_ad(*popup, "levelend");
        EXPECT_EQ(w.calls, c.asked) << c.rate_due << c.message_due;
    }
}

TEST_F(ads_hub_test, a_level_end_prompt_that_offers_nothing_goes_on_to_the_chain) {
    // As the round-complete popup does it: the continuation runs the chain.
    kx::ad_params params;
    params.cancel_noads = true;
    params.call_back_func = [&] { w.kobaltix->show_rate_mssage_screen_ad(*popup, "levelend"); };
    // The false result says that no prompt was offered. The chain's calls recorded next can only
    // come from the continuation, so it must have been run before the function returned.
    EXPECT_FALSE(w.kobaltix->show_rate_levelend_use(*popup, "usehint", params));
    EXPECT_THAT(w.calls, ElementsAre("rate rule levelend", "message rule levelend", "screen show - levelend"));

    w.calls.clear();
    // This entry point takes no tag and supplies "levelend" itself, and so leads to the same three
    // calls as the continuation above.
    w.kobaltix->show_levelend_ad(*popup);
    EXPECT_THAT(w.calls, ElementsAre("rate rule levelend", "message rule levelend", "screen show - levelend"));

    // A continuation that throws stays inside.
    params.call_back_func = [] { throw std::runtime_error("boom"); };
    EXPECT_NO_THROW(w.kobaltix->show_rate_after_use(*popup, "usehint", params));
}

TEST_F(ads_hub_test, a_resume_after_long_enough_away_runs_the_chain_unless_the_task_list_is_open) {
    // The interval may be a number or numeric text, and null switches the chain off however long
    // the absence was. The limit is strict: with 60, an absence of 61 seconds runs the chain and
    // one of exactly 60 does not.
    struct {
        const char* label;
        nlohmann::json resume_interval;
        bool list_open;
        int away_s;
        bool chain;
    } cases[] = {
        {"no interval", nullptr, false, 600, false},
        {"away longer", 60, false, 61, true},
        {"away exactly as long", "60", false, 60, false},
        {"task list open", 60, true, 600, false},
    };
    for (const auto& c : cases) {
        w.data().set("appparams", "resume_interval", c.resume_interval);
        w.tasks->list_open = c.list_open;
        // Time must pass between suspend and resume, since that span is what gets compared with
        // the interval. The calls are cleared after the suspend, so that only what the resume
        // causes is checked.
        w.env.eng->system_event("applicationSuspend");
        w.env.eng->virtual_time()->advance(c.away_s * 1000);
        w.calls.clear();
        w.env.eng->system_event("applicationResume");
        // A resume has no popup to pass on, so the record reads "none" where calls made with the
        // popup read "-".
        std::vector<std::string> chain = {"rate rule appresume", "message rule appresume", "screen show none appresume"};
        EXPECT_EQ(w.calls, c.chain ? chain : std::vector<std::string>{}) << c.label;
    }
    // After a clicked network full-screen ad, every resume starts the recurring timer again.
    raise("interstitial_clicked");
    // Without an interval the chain cannot run, so the one expected call is due to the click. The
    // task list is still open from the last case, which shows that it does not hold back the
    // timer.
    w.data().set("appparams", "resume_interval", nullptr);
    w.env.eng->system_event("applicationSuspend");
    w.calls.clear();
    w.env.eng->system_event("applicationResume");
    EXPECT_THAT(w.calls, ElementsAre("timer begin"));
}

// ---- scene ad fields

TEST_F(ads_hub_test, the_wishes_are_kept_on_the_object_under_the_scene_ad_field_names) {
    // The wish keeps a bare pointer to this group, so it has to live until the comparison near the
    // end of the test.
    platform::group corner;
    corner.id = "morecorner";
    kx::ad_params in_corner;
    in_corner.parent = &corner;
    in_corner.style = "round";
    w.kobaltix->ad_set_morecorner(*popup, true, "game", in_corner);
    // Switching the corner off writes nothing: the flag, the tag "game" and the style from the
    // call before all stay. Likewise, the xbar's off on an object without an earlier wish leaves
    // no field at all.
    w.kobaltix->ad_set_morecorner(*popup, false, "home");
    w.kobaltix->ad_set_xbar(*popup, false, "home");
    kx::ad_params top;
    top.pos = "top";
    w.kobaltix->ad_set_banner(*popup, true, "game", top);
    // The banner differs from the corner: its off is stored as false and replaces the tag, so
    // "game" turns into "levelend".
    w.kobaltix->ad_set_banner(*popup, false, "levelend", top);

    const auto& d = popup->data;
    EXPECT_EQ(d["__kx_morecorner"], true) << "off leaves an earlier wish on";
    EXPECT_EQ(d["__kx_morecorner_ad_tag"], "game");
    // Only plain values go into the object's data. The parent pointer is left out here and has to
    // come back through wish_params.
    EXPECT_EQ(d["__kx_morecorner_params"], json({{"style", "round"}}));
    EXPECT_FALSE(d.contains("__kx_xbar"));
    EXPECT_EQ(d["__kx_banner"], false) << "the banner's off is a wish too";
    EXPECT_EQ(d["__kx_banner_ad_tag"], "levelend");
    EXPECT_EQ(d["__kx_banner_params"], json({{"pos", "top"}}));
    auto kept = w.hub().wish_params(*popup, "morecorner");
    EXPECT_EQ(kept.parent, &corner) << "the parent is no data, yet the wish keeps it";
    EXPECT_EQ(kept.style, "round");

    // A new object at a freed address inherits nothing.
    const platform::display_object* old_address = popup.get();
    popup.reset();
    auto other = std::make_shared<platform::group>();
    // The allocator is free to choose another address, so the check applies only when it reuses
    // the old one. A parent remembered by address alone would then give the new object the old
    // one's corner.
    if (other.get() == old_address) {
        EXPECT_EQ(w.hub().wish_params(*other, "morecorner").parent, nullptr);
    }
}

TEST_F(ads_hub_test, the_free_coins_button_shows_only_with_both_params_and_tasks) {
    // Both params must be set, as a number or as numeric text, and the task list must exist and
    // hold a record. The rows break one condition at a time; null, 0, an empty list and no list
    // all hide the button.
    struct {
        json at_free_button, at_buyfree;
        std::optional<json> tasks;
        bool shown;
    } cases[] = {
        {1, 0, json::array({{{"adid", 1}}}), false},
        {1, 1, json::array({{{"adid", 1}}}), true},
        {"1", "1", json::array({{{"adid", 1}}}), true},
        {1, 1, json::array(), false},
        {1, 1, std::nullopt, false},
        {nullptr, 1, json::array({{{"adid", 1}}}), false},
        {0, 1, json::array({{{"adid", 1}}}), false},
    };
    for (const auto& c : cases) {
        w.data().set("appparams", "at_free_button", c.at_free_button);
        w.data().set("appparams", "at_buyfree", c.at_buyfree);
        w.tasks->tasks = c.tasks;
        EXPECT_EQ(w.kobaltix->is_show_task_free_button(), c.shown)
            << c.at_free_button << " " << c.at_buyfree << " " << (c.tasks ? c.tasks->dump() : "none");
    }
}

TEST_F(ads_hub_test, the_facade_forwards_each_ad_operation_to_its_slot_with_its_arguments) {
    w.kobaltix->ad_screen_show(*popup, "game");
    w.kobaltix->ad_screen_hide(*popup, "game");
    w.kobaltix->ad_screen_timer_pause();
    w.kobaltix->ad_screen_timer_resume();
    w.kobaltix->ad_rate_show(*popup, "rate_button");
    w.kobaltix->ad_message_show(*popup, "home");
    w.kobaltix->ad_update_banner(*popup);
    // This spelling leads to the same chain as show_rate_mssage_screen_ad in the tests above. The
    // tag given here is passed on to both rules and to the final show.
    w.kobaltix->show_rate_message_screen_ad(*popup, "appresume");
    EXPECT_THAT(w.calls, ElementsAre("screen show - game", "screen hide", "timer pause", "timer resume",
                                     "rate show rate_button", "message show home", "banner update -",
                                     "rate rule appresume", "message rule appresume", "screen show - appresume"));
    // Slots not built yet answer "nothing to show".
    EXPECT_FALSE(w.kobaltix->ad_is_moreapps_showout());
    // An unbuilt embed slot answers with an empty optional, which callers must tell apart from an
    // object they can use.
    EXPECT_FALSE(w.kobaltix->ad_set_embed(*popup, "home", *popup, 1).has_value());
    EXPECT_FALSE(w.kobaltix->is_show_embed("home"));
    EXPECT_FALSE(w.kobaltix->is_show_complete("complete"));
}

}  // namespace
