/*
 * Follows a reward task from its offer to the payment. The mode stored for a tag decides whether
 * an alert, the list or nothing appears; an accepted task raises a touch mask, starts 500 ms
 * later, and ends in a reward notice whose button pays into the "point" variable. Which tasks are
 * on offer is worked out afresh at each call from the stored records, the caps, the time of the
 * last video and whether the app was rated. The tests therefore change the store and ask again,
 * and step the clock to the exact millisecond where a delay matters.
 */
#include "kobaltix/ads/mod_ad_task.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ad_rate.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/services/mod_iap.h"
#include "platform/core/display_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int64_t epoch = 1700000000;

// With the default profile the framework takes itself for the simulator, where opening a store
// page does not leave the app. Tests about videos or about the mask outliving the store page need
// this one.
platform::device_profile on_device() {
    platform::device_profile d;
    d.environment = "device";
    d.platform = "Android";
    return d;
}

// The count is json so that a test can pass a string, a negative number or null; null leaves the
// field out altogether. The aid follows from the adid, so task 1 has "401".
json task(const std::string& method, int adid, json reward_count = 10) {
    json r = {{"adid", adid}, {"aid", std::to_string(400 + adid)}, {"ad_method", method}, {"priority", 1},
              {"appname", "Zoom In"}, {"reward_name", "coins"}, {"reward_var", "point"}};
    if (!reward_count.is_null()) r["reward_count"] = reward_count;
    return r;
}

struct task_world : ad_slot_world {
    task_world(json params, json tasks, json rate = json::array(), std::shared_ptr<test::fake_kxext> ext = nullptr,
               platform::device_profile device = {})
        : ad_slot_world(params, {{"task", tasks}, {"rate", rate}}, {}, ext, device) {}
    kx::mod_ad_task& tasks() { return reg->get<kx::mod_ad_task>(); }
    kx::mod_ads& hub() { return reg->get<kx::mod_ads>(); }
    bool list_open() { return reg->get<kx::mgr_popup>().getScene("scene_ad_task") != nullptr; }
    // Turns both a missing list and an empty one into an empty vector, so it cannot tell the two
    // apart.
    std::vector<int> ids(const std::optional<json>& list) {
        std::vector<int> out;
        for (const auto& r : list.value_or(json::array())) out.push_back(r["adid"].get<int>());
        return out;
    }
    // A variable that was never paid into reads as 0.
    int64_t coins() { return reg->get<kx::mod_iap>().iap_get_var("point").value_or(0); }
    // The wait lets the alert or the list open before the caller looks for it.
    void offer(const std::string& tag) {
        hub().ad_task_show(kx::ad_scene(scene_obj), "reveal", tag, {});
        eng->advance(500);
    }
    platform::group scene_obj;
};

// ---- Offer modes

struct mode_case {
    // A null mode leaves the parameter out, which has to behave like 0.
    json mode;
    bool alert, list_on_decline, list;
};

TEST(mod_ad_task, the_offer_mode_of_the_tag_chooses_alert_list_both_or_nothing) {
    // Mode 1 is the alert alone, 2 the list alone, and 3 the alert with the list after a decline.
    // The text "3" works like the number, and an unknown mode such as 9 offers nothing.
    const mode_case cases[] = {
        {nullptr, false, false, false}, {0, false, false, false}, {1, true, false, false},
        {2, false, false, true},        {3, true, true, false},   {"3", true, true, false},
        {9, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("at_buyfree " + c.mode.dump());
        json params = json::object();
        if (!c.mode.is_null()) params["at_buyfree"] = c.mode;
        task_world w(params, json::array({task("tvg", 1, 3), task("tko", 2)}));
        w.offer("buyfree");
        EXPECT_NE(w.analytics().find("ShowTask"), std::string::npos) << "logged whatever the mode";
        EXPECT_EQ(!w.fake->shown().empty(), c.alert);
        EXPECT_EQ(w.list_open(), c.list);
        if (!c.alert) continue;
        EXPECT_EQ(w.fake->top()->title, "3 free coins") << "the heaviest task, in the plural";
        // Button 1 declines. Modes 1 and 3 look the same until here, and only 3 opens the list
        // afterwards.
        w.fake->click(1);
        w.eng->advance(600);
        EXPECT_EQ(w.list_open(), c.list_on_decline);
    }
}

TEST(mod_ad_task, any_other_place_opens_the_list_and_a_missing_task_list_offers_nothing) {
    {
        task_world w(json::object(), json::array({task("tvg", 1)}));
        w.offer("rate_button");
        EXPECT_TRUE(w.list_open());
        EXPECT_TRUE(w.tasks().task_list_showed());
    }
    // Uses the base world because task_world always supplies a "task" list, even if empty. Mode 2
    // would open the list if there were one, so the missing list alone is what stops the offer.
    ad_slot_world none(json{{"at_buyfree", 2}}, json::object());
    platform::group scene;
    none.reg->get<kx::mod_ads>().ad_task_show(kx::ad_scene(scene), "reveal", "buyfree", {});
    none.eng->advance(500);
    EXPECT_EQ(none.reg->get<kx::mgr_popup>().getScene("scene_ad_task"), nullptr);
}

// ---- The task list of the moment

TEST(mod_ad_task, installs_are_capped_and_videos_wait_their_interval_only_with_a_cap) {
    // Three installs (1, 3, 4) around one video (2), so a cap and the video's wait each remove
    // different ids.
    json list = json::array({task("tko", 1), task("tvg", 2), task("tko", 3), task("tko", 4)});
    struct cse {
        json params;
        json last_video;  // seconds before now
        std::vector<int> ids;
    };
    // With a cap of 1 the first install stays. A video 100 s ago is inside the 300 s interval and
    // drops id 2, while 400 s is past it. In the last case there is no cap, so the interval is not
    // applied either and all four remain.
    const cse cases[] = {
        {{{"at_tko_max_num", 1}, {"at_vungle_interval", 300}}, nullptr, {1, 2}},
        {{{"at_tko_max_num", 1}, {"at_vungle_interval", 300}}, 100, {1}},
        {{{"at_tko_max_num", 2}, {"at_vungle_interval", 300}}, 400, {1, 2, 3}},
        {{{"at_vungle_interval", 300}}, 100, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump() + " last video " + c.last_video.dump());
        task_world w(c.params, list);
        if (!c.last_video.is_null()) w.store().set("sys", "last_ad_vungle_time", epoch - c.last_video.get<int>());
        EXPECT_EQ(w.ids(w.tasks().get_task_data()), c.ids);
    }
}

TEST(mod_ad_task, the_consoles_video_interval_stands_for_the_apps) {
    json list = json::array({task("tko", 1), task("tvg", 2)});
    task_world w(json{{"at_tko_max_num", 3}, {"at_vungle_interval", 30}}, list);
    // The last video was 40 s ago: enough for the app's 30 s, too little for the console's 60 s.
    // The install cap is set only because the interval does not count without one.
    w.store().set("sys", "last_ad_vungle_time", epoch - 40);
    EXPECT_EQ(w.ids(w.tasks().get_task_data()), (std::vector<int>{1, 2}));
    w.store().set("sys", "debug_interval_vungle", 60);
    EXPECT_EQ(w.ids(w.tasks().get_task_data()), (std::vector<int>{1}));
}

TEST(mod_ad_task, records_of_a_wrong_shape_are_not_offered) {
    // In order: a text count, a negative count, no count, an unknown method, no method at all, and
    // one good record. The bad ones are skipped when reading, not deleted from the store.
    json list = json::array({task("tko", 1, "10"), task("tvg", 2, -5), task("tko", 3, nullptr), task("zzz", 4),
                             json{{"adid", 5}, {"reward_count", 1}, {"reward_name", "c"}, {"reward_var", "point"}},
                             task("tvg", 6)});
    task_world w(json::object(), list);
    EXPECT_EQ(w.ids(w.tasks().get_task_data()), (std::vector<int>{6}));
    EXPECT_EQ(w.store().get("ads", "task").size(), 6u) << "nothing stored is lost";
}

// ---- Carrying out a task

TEST(mod_ad_task, a_rate_task_marks_rated_queues_its_reward_before_the_store_and_ends_every_rating_offer) {
    // A rating offer from the separate "rate" list, there to show that carrying out a rate task
    // silences that list as well.
    json rrw = {{"adid", 31}, {"ad_method", "rrw"}, {"priority", 1}, {"reward_name", "coins"},
                {"reward_var", "point"}, {"reward_count", 5}};
    task_world w(json{{"at_buyfree", 1}}, json::array({task("trw", 1, 20), task("tvg", 2)}), json::array({rrw}));
    w.offer("buyfree");
    ASSERT_EQ(w.fake->shown().size(), 1u);
    EXPECT_EQ(w.fake->top()->title, "Rate Guess the Picture");
    w.fake->click(2);
    EXPECT_TRUE(w.tasks().mask_shown());
    // Nothing may open at 499 ms; the following millisecond starts the task, marks the app rated
    // and opens the page.
    w.eng->advance(499);
    EXPECT_TRUE(w.fake->opened_urls().empty());
    w.eng->advance(1);
    EXPECT_EQ(w.store().get("sys", "rated"), 1);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=777"), std::string::npos) << "this app's store page";
    EXPECT_FALSE(w.tasks().mask_shown()) << "the simulator does not leave";
    // The reward notice was queued before the store page opened.
    w.eng->advance(1200);
    ASSERT_EQ(w.fake->shown().size(), 2u);
    EXPECT_EQ(w.fake->top()->title, "Reward");
    // The second click stands for a double tap: 20 coins, not 40.
    w.fake->click(1);
    w.fake->click(1);
    EXPECT_EQ(w.coins(), 20) << "paid once";

    // The rated mark must reach each reader of the offers: the filtered list, the list kept for
    // the popup, the rate prompt and the "rate" records.
    EXPECT_EQ(w.ids(w.tasks().get_task_data()), (std::vector<int>{2}));
    EXPECT_EQ(w.ids(json(w.tasks().task_data())), (std::vector<int>{2})) << "the list the popup draws too";
    EXPECT_FALSE(w.reg->get<kx::mod_ad_rate>().prepare_rate(nullptr, "usehint", {}));
    EXPECT_TRUE(w.reg->get<kx::mod_ads_data>().get_ad_list("rate")->empty());
}

TEST(mod_ad_task, a_video_pays_once_however_often_its_end_is_reported) {
    auto ext = std::make_shared<test::fake_kxext>();
    ext->video_loaded = true;
    task_world w(json::object(), json::array({task("tvg", 1, 7)}), json::array(), ext, on_device());
    int started = 0;
    // Starts the task without an offer, so the started callback can be counted directly.
    w.tasks()._process_task(w.tasks().get_task_data()->at(0), [&] { ++started; });
    EXPECT_TRUE(w.tasks().mask_shown());
    w.eng->advance(500);
    ASSERT_EQ(std::count(ext->calls.begin(), ext->calls.end(), "ad_rewardedvideo_show"), 1);
    // The listener is copied out before its first call, so the second report reaches the same
    // function even if the service has dropped it by then.
    auto listener = w.reg->get<kx::mod_kxext>().ad_rewardedvideo_listener();
    listener(true);
    listener(true);
    w.eng->advance(100);
    EXPECT_FALSE(w.tasks().mask_shown());
    EXPECT_EQ(started, 1);
    w.eng->advance(1100);
    ASSERT_EQ(w.fake->shown().size(), 1u) << "one reward notice";
    w.fake->click(1);
    // A second notice queued behind the first would appear only after the first is closed, hence
    // the further wait.
    w.eng->advance(1100);
    EXPECT_EQ(w.fake->shown().size(), 1u);
    EXPECT_EQ(w.coins(), 7);
}

TEST(mod_ad_task, an_accepted_install_leaves_the_mask_to_the_return_of_the_app_or_its_time_out) {
    auto ext = std::make_shared<test::fake_kxext>();
    task_world w(json{{"at_buyfree", 1}}, json::array({task("tko", 1)}), json::array(), ext, on_device());
    w.offer("buyfree");
    w.fake->click(2);
    EXPECT_TRUE(w.tasks().mask_shown());
    w.eng->advance(500);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u) << "the promoted app's page";
    // The install itself leaves the mask to the list's own rule; the alert's waits for the return.
    w.tasks().mask_show();
    w.eng->system_event("applicationResume");
    // The mask outlasts the return by exactly one second, checked on both sides of the bound.
    w.eng->advance(999);
    EXPECT_TRUE(w.tasks().mask_shown());
    w.eng->advance(1);
    EXPECT_FALSE(w.tasks().mask_shown());

    // A touch under the mask reaches nothing; without a return the mask goes after its time-out.
    w.tasks().mask_show();
    auto* mask = w.find("kx_task_mask");
    ASSERT_TRUE(mask);
    EXPECT_TRUE(mask->hit_testable);
    // No resume event comes this time, so only the time-out can end the mask; it goes at the limit
    // itself, not a step later.
    w.eng->advance(kx::mod_ad_task::mask_timeout_ms - 1);
    EXPECT_TRUE(w.tasks().mask_shown());
    w.eng->advance(1);
    EXPECT_FALSE(w.tasks().mask_shown());
}

}  // namespace
