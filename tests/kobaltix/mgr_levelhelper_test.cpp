/*
 * Drives the level helper and the level manager in a small game world and checks the traces they
 * leave: counters in the saved "sys" section, events at the recording analytics service, and
 * requests to the ads hub. Each test builds its own counters_world, whose constructor has already
 * loaded the tables, set up the events and started the world. After a reload() the tests call
 * events().init() again before going on; events recorded before the reload stay in the list.
 */
#include "kobaltix/levels/mgr_levelhelper.h"

#include "level_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A phone, so the events reach the (recording) analytics service.
struct counters_world : kx_test::level_world {
    counters_world() : level_world(kx_test::on_device()) {
        tables(kx_test::three_stages(), kx_test::seven_levels());
        events().init();
        start();
    }
    // Gives one string per recorded event, name then compact JSON, so one comparison covers order,
    // names and values.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events()) out.push_back(e.name + " " + e.params.dump());
        return out;
    }
    json sys(const char* key) { return data().get("sys", key); }
};

TEST(mgr_levelhelper, completions_count_per_level_and_the_first_one_is_told_apart) {
    counters_world w;
    w.helper().on_level_complete(4);
    w.helper().on_level_complete(4);
    // Two calls give three lines: the first completion sends both events, the second just
    // LevelComplete with times 2.
    EXPECT_THAT(w.lines(), ElementsAre(R"(LevelCompleteFT {"level_id":4})", R"(LevelComplete {"level_id":4,"times":1})",
                                       R"(LevelComplete {"level_id":4,"times":2})"));
    EXPECT_EQ(w.sys("level_completes"), 2);
    EXPECT_EQ(w.sys("timesoflevel"), (json{{"4", 2}}));
    EXPECT_EQ(w.sys("max_level"), 4);
}

TEST(mgr_levelhelper, the_highest_level_only_rises) {
    counters_world w;
    w.helper().on_level_complete(7);
    w.helper().on_level_complete(3);
    EXPECT_EQ(w.sys("max_level"), 7);
    EXPECT_EQ(w.sys("level_completes"), 2);
    EXPECT_EQ(w.sys("timesoflevel"), (json{{"3", 1}, {"7", 1}}));
}

TEST(mgr_levelhelper, a_levels_count_reads_back_after_a_restart) {
    counters_world w;
    w.helper().on_level_complete(4);
    // From here the count has to come from saved data: one held in memory alone would restart at 1
    // and send LevelCompleteFT again.
    w.reload();
    w.events().init();
    w.helper().on_level_complete(4);
    EXPECT_EQ(w.lines().back(), R"(LevelComplete {"level_id":4,"times":2})");
    EXPECT_EQ(w.lines().size(), 3u);  // no second first-time event
    EXPECT_EQ(w.sys("level_completes"), 2);
}

TEST(mgr_levelhelper, a_level_start_is_counted_and_sent) {
    counters_world w;
    // Saved before the reload so that the restarted level manager begins at level 3;
    // on_level_start(5) reports the number it is given instead.
    w.data().set("levels", "level_config", json{{"_level", 3}});
    w.reload();
    w.events().init();
    w.level().level_begin();
    w.helper().on_level_start(5);
    EXPECT_EQ(w.sys("level_begins"), 2);
    EXPECT_THAT(w.lines(), ElementsAre(R"(LevelStart {"level_id":3})", R"(LevelStart {"level_id":5})"));
}

TEST(mgr_levelhelper, a_tool_use_marks_the_hint_flag_logs_and_offers_the_rate_prompt) {
    struct use_case {
        const char* name;
        std::function<void(counters_world&, platform::scene*)> use;
        std::string tool;
        bool on_scene;  // the prompt is asked for the screen, not for no screen
        bool prompt;
    };
    // A true third argument of click_tools holds the prompt back; the flag and the Use event come
    // either way.
    const use_case cases[] = {
        {"the level manager's hint", [](auto& w, auto*) { w.level().click_hint(); }, "hint", false, true},
        {"remove on a screen", [](auto& w, auto* s) { w.helper().click_tools(s, "remove", false, {{"k", 1}}); },
         "remove", true, true},
        {"reveal without a prompt", [](auto& w, auto* s) { w.helper().click_tools(s, "reveal", true); }, "reveal",
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counters_world w;
        auto ads = w.bind_ads();
        // 40 s banked, 20 s into this stretch; level 5 the highest solved.
        int64_t now = w.env.eng->clk().epoch_seconds();
        w.data().set("sys", "playseconds", 40);
        // The running stretch is now - (now - 20) = 20 s, so playsecond must be 40 + 20 = 60.
        w.data().set("sys", "time_session_start", now - 20);
        w.data().set("sys", "max_level", 5);
        platform::scene screen;
        ASSERT_FALSE(w.level().clicked);
        c.use(w, &screen);
        EXPECT_TRUE(w.level().clicked);
        ASSERT_EQ(w.analytics->events().size(), 1u);
        EXPECT_EQ(w.analytics->events()[0].name, "Use");
        EXPECT_EQ(w.analytics->events()[0].params,
                  (json{{"itemname", c.tool}, {"playsecond", 60}, {"max_level", 5}}));
        if (!c.prompt) {
            EXPECT_THAT(ads->asks, IsEmpty());
            continue;
        }
        ASSERT_EQ(ads->asks.size(), 1u);
        EXPECT_EQ(ads->asks[0].call, "show_rate_after_use");
        // The tag is the same for hint and remove; the tool's own name goes into the event's
        // itemname.
        EXPECT_EQ(ads->asks[0].tag, "usehint");
        EXPECT_EQ(ads->asks[0].scene, c.on_scene ? &screen : nullptr);
        if (c.on_scene) {
            EXPECT_EQ(ads->asks[0].params, (json{{"k", 1}}));
        }
    }
}

TEST(mgr_levelhelper, without_an_ads_hub_a_tool_use_still_marks_and_logs) {
    counters_world w;
    w.level().click_hint();
    EXPECT_TRUE(w.level().clicked);
    ASSERT_EQ(w.analytics->events().size(), 1u);
    EXPECT_EQ(w.analytics->events()[0].params["itemname"], "hint");
}

}  // namespace
