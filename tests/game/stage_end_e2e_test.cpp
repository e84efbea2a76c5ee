// A fresh install played by touches alone through the real entry script, round after round,
// until the end of the stage (or of normal's first level group) brings the popup that the
// game type calls for; its reward is paid once, and closing it leads where the game goes on.
#include "game/scn_guess.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The level animation's wait and the icon's flight, with a frame to spare.
constexpr int64_t pop_levelup_total_ms = 1000 + 2000 + 100;

struct stage_case {
    const char* gametype;
    const char* start_button;  // on the main menu
    const char* pack_button;   // on the packs list, where the game goes there; else null
    const char* end_popup;
    int rounds;  // the guide round and the rounds of the stage (normal: of its first group)
};

class stage_end : public ::testing::TestWithParam<stage_case> {
protected:
    // Solves rounds until the end popup opens; the number of rounds solved, or -1.
    int play_to_end(test::game_driver& game, const stage_case& c) {
        for (int solved = 0; solved < c.rounds + 2; ++solved) {
            if (c.pack_button && game.wait_for([&] { return game.scene() == "scn_packs"; }, 1000))
                game.tap(c.pack_button);
            if (!game.wait_for([&] { return game.scene() == "scn_guess"; }, 3000)) return -1;
            auto s = game.solve_round();
            EXPECT_TRUE(s);
            if (!s) return -1;
            auto closed = game.close_complete();
            EXPECT_TRUE(closed);
            if (!closed) return -1;
            if (game.wait_for([&] { return game.popup_open(c.end_popup); }, 500)) return solved + 1;
        }
        return -1;
    }
};

TEST_P(stage_end, a_fresh_install_plays_to_the_end_popup_and_is_paid_once) {
    const stage_case& c = GetParam();
    test::game_driver game(c.gametype);
    game.start();
    ASSERT_TRUE(game.tap(c.start_button));
    int64_t coins_before_end = 0;
    int64_t reveal_before = 0, remove_before = 0;
    int rounds = play_to_end(game, c);
    ASSERT_GT(rounds, 0) << "the " << c.end_popup << " never opened";
    EXPECT_EQ(rounds, c.rounds);
    EXPECT_EQ(game.popup_count(c.end_popup), 1);
    std::string type = c.gametype;
    if (type == "normal") {
        // The first group ends at level 2, an even level: one reveal hint.
        EXPECT_EQ(game.app_value("maxlevel"), 2);
        reveal_before = game.fw().iap_get_var("reveal").value_or(0);
        remove_before = game.fw().iap_get_var("remove").value_or(0);
        // The reveal icon flies to the guess scene's reveal button.
        auto* icon = game.find_any("spr_add_reveal_move");
        ASSERT_NE(icon, nullptr);
        game.advance(pop_levelup_total_ms);
        auto tools = game::scn_guess::getToolPos(game.modules());
        EXPECT_GT(tools[0], 0);
        auto at = icon->parent()->local_to_content(icon->x, icon->y);
        EXPECT_NEAR(at.x, tools[0], 0.01);
        EXPECT_NEAR(at.y, tools[1], 0.01);
    } else if (type == "tandrelo" || type == "brazzel") {
        EXPECT_EQ(game.app_value("stage_cleard"), nlohmann::json::array({"1"}));
        EXPECT_TRUE(game.shown("spr_level_reward"));
        EXPECT_EQ(game.text_of("lbl_reward"), "+" + game.app_param("levelup_reward").dump());
        // Opened by the guess scene: the coins land on its coin counter.
        auto* coins = dynamic_cast<platform::group*>(game.find_any("grp_coin"));
        ASSERT_NE(coins, nullptr);
        ASSERT_GT(coins->num_children(), 0u);
        game.advance(100 + 200 * static_cast<int64_t>(coins->num_children()) + 600);
        auto* guess = game::scn_guess::find(game.modules());
        ASSERT_NE(guess, nullptr);
        auto target = guess->getPointPos();
        EXPECT_GT(target.x, 0);
        for (auto& coin : coins->children()) {
            auto at = coins->local_to_content(coin->x, coin->y);
            EXPECT_NEAR(at.x, target.x, 0.01);
            EXPECT_NEAR(at.y, target.y, 0.01);
        }
        EXPECT_FALSE(game.games().get_pack_should_showlevelup(1));
    } else {
        // The stage is back at its start as soon as the popup shows.
        EXPECT_EQ(game.stored_level(1), *game.games().get_stage_first_levelid(1));
    }
    coins_before_end = game.coins();

    if (std::string(c.end_popup) == "pop_levelup") {
        game.advance(3000);
        ASSERT_TRUE(game.tap("btn_continue"));
    } else {
        ASSERT_TRUE(game.eng().key_event("back", "up"));
    }
    ASSERT_TRUE(game.wait_for([&] { return !game.popup_open(c.end_popup); }, 1000));
    game.advance(1000);
    EXPECT_EQ(game.coins(), coins_before_end);
    if (type == "normal") {
        EXPECT_EQ(game.scene(), "scn_guess");
        EXPECT_EQ(game.fw().iap_get_var("reveal").value_or(0), reveal_before);
        EXPECT_EQ(game.fw().iap_get_var("remove").value_or(0), remove_before);
    } else if (type == "tandrelo" || type == "brazzel") {
        EXPECT_EQ(game.scene(), type == "brazzel" ? "scn_packs" : "scn_mainmenu");
        EXPECT_EQ(game.stored_level(1), *game.games().get_stage_first_levelid(1));
        // A fresh launch owes nothing and pays nothing again.
        game.restart();
        int64_t coins = game.coins();
        ASSERT_TRUE(game.tap(c.start_button));
        if (c.pack_button) {
            ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_packs"; }, 1000));
            ASSERT_TRUE(game.tap(c.pack_button));
        }
        game.advance(1000);
        EXPECT_EQ(game.scene(), "scn_guess");
        EXPECT_EQ(game.popup_count("pop_levelup"), 0);
        EXPECT_EQ(game.coins(), coins);
    } else {
        // The guess scene plays the stage's first round again.
        EXPECT_EQ(game.scene(), "scn_guess");
        ASSERT_NE(game.games().cur_round_obj(), nullptr);
        EXPECT_EQ(game.games().cur_round_obj()->id, *game.games().get_stage_first_levelid(1));
    }
}

INSTANTIATE_TEST_SUITE_P(sample_apps, stage_end,
                         ::testing::Values(stage_case{"normal", "btn_start", nullptr, "pop_levelup", 5},
                                           stage_case{"tandrelo", "btn_pack_1", nullptr, "pop_levelup", 9},
                                           stage_case{"brazzel", "btn_start", "btn_pack_1", "pop_levelup", 9},
                                           stage_case{"boards", "btn_start", nullptr, "pop_congratulation", 41},
                                           stage_case{"zoomin", "btn_start", nullptr, "pop_congratulation", 41},
                                           stage_case{"mirror", "btn_start", nullptr, "pop_congratulation", 41}),
                         [](const ::testing::TestParamInfo<stage_case>& info) { return std::string(info.param.gametype); });

}  // namespace
