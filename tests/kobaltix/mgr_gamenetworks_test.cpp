// The game network: Game Center only on Apple devices, after the app's start; achievements
// of completed levels and the high score, with the simulator's alerts in their place on the
// desktop; the leaderboards only when logged in.
#include "kobaltix/services_env.h"

#include "kobaltix/levels/mgr_gamenetworks.h"

#include <gtest/gtest.h>

namespace {

using kx_test::phone;
using kx_test::services_world;

// Finds the manager by its registered name. The reference belongs to the world's registry, so use
// it only while that world lives.
kx::mgr_gamenetworks& games_of(services_world& w) {
    auto* g = w.reg->bound_as<kx::mgr_gamenetworks>("mgr_gamenetworks");
    EXPECT_NE(g, nullptr);
    return *g;
}

// Keeps the order in which the alerts were shown, so one comparison checks their number, texts and
// sequence together.
std::vector<std::string> titles(const services_world& w) {
    std::vector<std::string> out;
    for (const auto& a : w.dialogs->shown()) out.push_back(a.title);
    return out;
}

TEST(mgr_gamenetworks, game_center_starts_only_on_apple_devices_after_the_app_starts) {
    struct start_case {
        platform::device_profile device;
        bool starts;
    };
    // Only the store differs from a default profile. It equals the store of the first case, so the
    // store alone cannot be what starts Game Center.
    platform::device_profile sim;
    sim.store = "apple";
    for (const auto& c : {start_case{phone("apple"), true}, start_case{phone("google", "Android"), false},
                          start_case{phone("amazon", "Android"), false}, start_case{sim, false}}) {
        // Each case gets its own folder and world, so `providers` holds just this start. The
        // folder is declared first and therefore outlives the world that uses it.
        test::temp_dir data;
        services_world w(data, c.device);
        EXPECT_EQ(w.games->providers, c.starts ? std::vector<std::string>{"gamecenter"} : std::vector<std::string>{})
            << c.device.platform << " " << c.device.environment;
        // Never logged in: the leaderboards do not open and nothing is reported.
        EXPECT_FALSE(games_of(w).showBoard());
        EXPECT_FALSE(games_of(w).post_score(40));
        // Level 3 has an entry in the default table, as the login test below shows, so the refusal
        // here comes from the missing login and not from a missing achievement.
        EXPECT_FALSE(games_of(w).report_level(3));
        EXPECT_TRUE(w.games->requests.empty());
        EXPECT_TRUE(w.games->shown.empty());
    }
}

TEST(mgr_gamenetworks, the_store_picks_the_achievement_field) {
    // The first element names std::pair so that the list's type can be deduced; the plain braces
    // after it convert to that type.
    for (auto [store, field] : {std::pair{"apple", "achievement_apple"}, {"google", "achievement_google"},
                                {"amazon", "achievement_amazon"}, {"none", "achievement_apple"}}) {
        test::temp_dir data;
        // The store "none" runs on an Android phone here and still gets the Apple field, so the
        // fallback follows the store and not the platform.
        services_world w(data, phone(store, std::string(store) == "apple" ? "iPhone OS" : "Android"));
        EXPECT_EQ(games_of(w).achievement_field(), field) << store;
    }
}

TEST(mgr_gamenetworks, logged_in_a_completed_level_unlocks_its_achievement_and_the_score_is_posted) {
    test::temp_dir data;
    services_world w(data, phone());
    auto& g = games_of(w);
    // A level id as a number matches a level stored as text, and the reverse.
    EXPECT_FALSE(g.report_level(3)) << "not logged in yet";
    // Everything below depends on the login, hence an ASSERT: without it the later checks would
    // fail for a reason of no interest.
    ASSERT_TRUE(w.games->log_in());
    EXPECT_TRUE(g.loggedIntoGC());
    EXPECT_TRUE(g.report_level(3));
    EXPECT_TRUE(g.report_level("5"));
    EXPECT_FALSE(g.report_level(4)) << "no entry: nothing unlocked";
    // Three reports leave two requests, since level 4 added none. The size is asserted because the
    // next lines index both entries.
    ASSERT_EQ(w.games->requests.size(), 2u);
    EXPECT_EQ(w.games->requests[0].name, "unlockAchievement");
    EXPECT_EQ(w.games->requests[0].params["achievement"],
              (nlohmann::json{{"identifier", "kx.a3"}, {"percentComplete", 100}, {"showsCompletionBanner", true}}));
    EXPECT_EQ(w.games->requests[1].params["achievement"]["identifier"], "kx.a5");
    EXPECT_TRUE(g.post_score(70));
    EXPECT_EQ(w.games->requests.back().name, "setHighScore");
    EXPECT_EQ(w.games->requests.back().params["localPlayerScore"], (nlohmann::json{{"category", "kx.board"}, {"value", 70}}));
    EXPECT_TRUE(g.showBoard());
    EXPECT_EQ(w.games->shown, std::vector<std::string>{"leaderboards"});
    EXPECT_TRUE(w.dialogs->shown().empty()) << "a device shows no alert of its own";
    // Logged out again: reports stop.
    w.games->log_out();
    // The same call succeeded a few lines up, so the login state is looked at on each call and not
    // remembered from the first success.
    EXPECT_FALSE(g.showBoard());
}

TEST(mgr_gamenetworks, the_login_result_answers_the_kept_callbacks_once) {
    test::temp_dir data;
    services_world w(data, phone());
    auto& g = games_of(w);
    std::vector<std::string> heard;
    // Nobody is logged in, so "out" is heard by the time this call returns, while the success
    // callback is kept. The first log_in() runs it and adds "in"; the second finds nothing left to
    // run.
    g.checkGameCenterLogin([&] { heard.push_back("in"); }, [&] { heard.push_back("out"); });
    EXPECT_EQ(heard, std::vector<std::string>{"out"});
    w.games->log_in();
    w.games->log_in();
    EXPECT_EQ(heard, (std::vector<std::string>{"out", "in"})) << "the success callback is forgotten once it ran";
    // A callback that throws is caught and the network stays usable.
    g.checkGameCenterLogin([] { throw std::runtime_error("boom"); }, {});
    EXPECT_TRUE(g.showBoard());
}

TEST(mgr_gamenetworks, the_simulator_shows_what_a_device_would_report_and_sends_nothing) {
    test::temp_dir data;
    platform::device_profile sim;
    sim.store = "apple";
    services_world w(data, sim);
    auto& g = games_of(w);
    // Three calls lead to two alerts: level 3 gives "kx.a3 Complete!", level 4 has no entry and
    // gives none, and the score gives "30 Record!".
    g.onLevelComplete(3);
    g.onLevelComplete(4);
    g.setScore(30);
    // One native alert at a time: the record follows once the first is closed.
    w.eng->advance(200);
    // Closing the first alert is what lets the second appear, so without this click the title list
    // below would hold one entry.
    ASSERT_TRUE(w.dialogs->click(1));
    w.eng->advance(200);
    EXPECT_EQ(titles(w), (std::vector<std::string>{"kx.a3 Complete!", "30 Record!"}));
    ASSERT_FALSE(w.dialogs->shown().empty());
    EXPECT_EQ(w.dialogs->shown()[0].message, "");
    EXPECT_EQ(w.dialogs->shown()[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(w.games->requests.empty());
}

TEST(mgr_gamenetworks, an_achievement_table_of_the_wrong_shape_unlocks_nothing) {
    for (const char* table : {"[]", R"({"1": 5})", R"({"1": {"achievement_apple": "x"}})", R"({"1": {"level": {}, "achievement_apple": "x"}})"}) {
        test::temp_dir data;
        services_world w(data, phone(), 1700000000, table);
        // Logged in first, so a refused report can only come from the table. The shapes are a
        // list, an entry that is a number, an entry without a level, and a level that is an
        // object.
        w.games->log_in();
        EXPECT_FALSE(games_of(w).report_level(1)) << table;
        EXPECT_TRUE(w.games->requests.empty()) << table;
    }
}

}  // namespace
