/*
 * Checks when a served message alert appears, both through the hub's level-end chain and by
 * calling ad_message_show directly. The ams_levelend parameter sets the frequency, and a counter
 * kept in the "sys" store decides which runs show. The fake platform collects the alerts, so the
 * tests compare its list with the stored counter and the stored ad records.
 */
#include "kobaltix/ads/mod_ad_message.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/core/values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

json message_record(json msg) {
    return {{"adid", 51}, {"aid", "303"}, {"ad_method", "mmsg"}, {"priority", 1}, {"msg", msg}};
}
json news() {
    return {{"type", "msgbox"}, {"name", "news"}, {"title", "News"}, {"content", "A new game is out"},
            {"button1_title", "OK"}};
}

struct message_world : ad_slot_world {
    explicit message_world(json params, json messages = json::array({message_record(news())}))
        : ad_slot_world(params, {{"message", messages}}) {}
    kx::mod_ads& hub() { return reg->get<kx::mod_ads>(); }
    // One level end through the chain; the message, when one came, is answered.
    bool level_end() {
        // The list of shown alerts grows over the whole test, so a new one is recognised by the
        // count going up, not by the list being non-empty.
        size_t before = fake->shown().size();
        hub().show_rate_mssage_screen_ad(static_cast<const kx::ad_scene*>(nullptr), "levelend", {});
        eng->advance(100);
        bool shown = fake->shown().size() > before;
        if (shown) fake->click(1);
        eng->advance(1000);
        return shown;
    }
};

TEST(mod_ad_message, every_frequency_at_level_end_shows_on_its_own_runs_through_the_chain) {
    for (int every : {1, 2, 3}) {
        SCOPED_TRACE("ams_levelend " + std::to_string(every));
        message_world w(json{{"ams_levelend", every}});
        std::string runs;
        // With a frequency of 2 the six runs count 1 to 6 and show at 2, 4 and 6, which gives
        // ".M.M.M".
        for (int i = 0; i < 6; ++i) runs += w.level_end() ? "M" : ".";
        // The rule counts from 1: the runs whose count is a multiple of the frequency.
        const char* expected = every == 1 ? "MMMMMM" : every == 2 ? ".M.M.M" : "..M..M";
        EXPECT_EQ(runs, expected);
        // The counter stores the next count: it starts at 1 and six runs bring it to 7. A rule
        // evaluated twice in one run would push it further.
        EXPECT_EQ(w.store().get("sys", "ams_levelend_times"), 7) << "one evaluation per run";
        EXPECT_EQ(w.fake->shown().back().title, "News");
    }
}

TEST(mod_ad_message, a_direct_show_checks_the_rule_once_and_keeps_the_record_as_served) {
    message_world w(json{{"ams_levelend", 2}});
    w.hub().ad_message_show(nullptr, "levelend", {});
    w.eng->advance(100);
    EXPECT_TRUE(w.fake->shown().empty()) << "count 1 of every 2";
    w.hub().ad_message_show(nullptr, "levelend", {});
    w.eng->advance(100);
    ASSERT_EQ(w.fake->shown().size(), 1u);
    EXPECT_EQ(w.store().get("sys", "ams_levelend_times"), 3);
    EXPECT_EQ(w.store().get("sys", "last_ad_ams_time"), 1700000000);
    EXPECT_EQ(w.store().get("ads", "message")[0]["msg"], news()) << "the added fields went to a copy";
}

TEST(mod_ad_message, records_without_an_alert_are_never_picked) {
    // Neither a string nor null is an alert object, so both records drop out although a frequency
    // of 1 would let every run show.
    json messages = json::array({message_record("not an alert"), message_record(nullptr)});
    message_world w(json{{"ams_levelend", 1}}, messages);
    EXPECT_FALSE(w.level_end());
    EXPECT_FALSE(w.hub().prepare_show_message(nullptr, "levelend", {}));
}

}  // namespace
