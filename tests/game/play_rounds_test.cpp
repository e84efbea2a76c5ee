// Rounds of every sample app played from a fresh install by tapping keys and hint buttons,
// through the real entry script on the virtual clock.
#include "game/round_record.h"
#include "kobaltix/res/mgr_lang.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

int as_number(const nlohmann::json& v) {
    if (v.is_number()) return v.get<int>();
    if (v.is_string()) return std::stoi(v.get<std::string>());
    return 0;
}

nlohmann::json stage_table(const std::string& gametype) {
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/apps/" + gametype + "/kobaltix_app/level/stages.jsn");
    return nlohmann::json::parse(in, nullptr, false);
}

class rounds : public ::testing::TestWithParam<const char*> {
protected:
    std::string type = GetParam();
    test::game_driver game{type};

    bool has_boards() const { return type == "boards" || type == "brazzel"; }

    // From the main menu into stage 1; brazzel goes through its packs list once a guide
    // round was solved.
    ::testing::AssertionResult enter_stage_one() {
        if (!game.tap("btn_start")) return ::testing::AssertionFailure() << "no start button on " << game.scene();
        if (!game.wait_for([&] { return game.scene() == "scn_guess" || game.scene() == "scn_packs"; }, 2000))
            return ::testing::AssertionFailure() << "start left the game on " << game.scene();
        if (game.scene() == "scn_packs") return play_from_packs();
        game.advance(400);  // the menu slides or fades away
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult play_from_packs() {
        if (!game.wait_for([&] { return game.scene() == "scn_packs"; }, 2000))
            return ::testing::AssertionFailure() << "no packs list, on " << game.scene();
        game.advance(300);
        if (!game.tap("btn_start")) return ::testing::AssertionFailure() << "the packs list has no start button";
        if (!game.wait_for([&] { return game.scene() == "scn_guess"; }, 2000))
            return ::testing::AssertionFailure() << "the packs list's start left the game on " << game.scene();
        game.advance(400);
        return ::testing::AssertionSuccess();
    }
    // The regular round of level levelid is on screen with its keys.
    ::testing::AssertionResult round_on_screen(int levelid) {
        auto in_play = [&] {
            auto& round = game.games().cur_round_obj();
            return round && round->id == levelid;
        };
        // The next round is built when the popup before it has gone.
        game.wait_for(in_play, 2000);
        if (!game.wait_for_keys()) return ::testing::AssertionFailure() << "no keys for level " << levelid;
        auto& round = game.games().cur_round_obj();
        if (!in_play())
            return ::testing::AssertionFailure() << "the round in play is level " << (round ? round->id : 0)
                                                 << ", not " << levelid;
        return ::testing::AssertionSuccess();
    }
    std::string expected_title(int position) {
        auto stage = stage_table(type)["1"];
        std::string pos = std::to_string(position);
        if (type == "mirror" || type == "boards") return "LEVEL " + pos;
        std::string shorter = stage.value("short_title", "");
        if (type == "brazzel") return shorter + " " + pos;
        auto levels = stage.value("levels", "");  // "first-last"
        int count = std::stoi(levels.substr(levels.find('-') + 1)) - std::stoi(levels) + 1;
        return shorter + " " + pos + "/" + std::to_string(count);
    }
    game::round_data stored_round() {
        auto all = game.app_value("roundData");
        return all.is_object() && all.contains("1") ? game::round_data::from_json(all["1"]) : game::round_data{};
    }
};

TEST_P(rounds, a_fresh_install_plays_its_guide_round_then_stage_one_and_resumes_after_a_restart) {
    game.start();
    ASSERT_EQ(game.scene(), "scn_mainmenu");
    int reward = as_number(game.app_param("level_complete_reward"));
    ASSERT_GT(reward, 0);
    ASSERT_TRUE(enter_stage_one());

    // The guide round first, through its tutorial: it pays and moves no level on.
    if (auto guide = game.guide_answer(1)) {
        int64_t coins = game.coins();
        ASSERT_TRUE(game.solve_round());
        auto& shown = game.popup_requests().back();
        EXPECT_EQ(shown.name, "pop_complete");
        EXPECT_EQ(shown.params.value("noFirstUser", false), true);
        EXPECT_EQ(game.coins(), coins + reward);
        EXPECT_TRUE(game.stored_level(1).value_or(1) == 1);
        EXPECT_TRUE(game.app_value("noFirstUser") == true || game.app_value("noFirstUser") == 1);
        ASSERT_TRUE(game.close_complete());
        if (type == "brazzel") {
            ASSERT_TRUE(play_from_packs());
        }
    }

    // Three rounds of stage 1 by their keys; each first clear pays and moves the stage on.
    for (int level = 1; level <= 3; ++level) {
        ASSERT_TRUE(round_on_screen(level));
        EXPECT_EQ(game.text_of("lbl_title"), expected_title(level));
        // The header's counter shows the coins, the last reward included.
        EXPECT_EQ(game.text_of(game.find("grp_point")), std::to_string(game.coins()));
        int64_t coins = game.coins();
        int shows = game.popup_count("pop_complete");
        ASSERT_TRUE(game.solve_round()) << "level " << level;
        ASSERT_EQ(game.popup_count("pop_complete"), shows + 1);
        auto& shown = game.popup_requests().back();
        EXPECT_EQ(shown.params.value("levelid", 0), level);
        EXPECT_EQ(shown.params.value("stageid", 0), 1);
        EXPECT_NE(shown.params.value("noFirstUser", false), true);
        EXPECT_EQ(game.coins(), coins + reward) << "level " << level;
        EXPECT_EQ(game.stored_level(1), level + 1);
        ASSERT_TRUE(game.close_complete());
        // Inside the first level group no level-up is due.
        EXPECT_EQ(game.popup_count("pop_levelup") + game.popup_count("pop_congratulation"), 0);
    }
    ASSERT_TRUE(round_on_screen(4));

    // A new launch on the same data: straight to the fourth round, no guide round again.
    game.restart();
    EXPECT_EQ(game.stored_level(1), 4);
    ASSERT_TRUE(enter_stage_one());
    ASSERT_TRUE(round_on_screen(4));
    EXPECT_EQ(game.text_of("lbl_title"), expected_title(4));
    EXPECT_FALSE(game.guide_answer(1));
}

// Answers "OK" to a hint's confirmation; "normal" takes a hint from its counter without
// asking. Either way the hint has had its time to land afterwards.
void confirm(test::game_driver& game) {
    // The alert takes no answer while it comes in.
    game.advance(800);
    if (game.gametype() == "normal") return;
    ASSERT_TRUE(game.tap_text("OK")) << "no confirmation";
    game.advance(500);
}

TEST_P(rounds, hints_of_each_kind_reveal_a_letter_remove_keys_and_solve_the_round) {
    game.start();
    game.fw().set_app_value("noFirstUser", true);
    for (const char* counter : {"reveal", "remove", "skip"}) game.fw().iap_set_var(counter, 2);
    ASSERT_TRUE(enter_stage_one());
    ASSERT_TRUE(round_on_screen(1));
    game.advance(2000);  // past the key pop-in
    auto round = game.games().cur_round_obj();
    ASSERT_TRUE(round);
    auto answer = test::game_driver::utf8_chars(round->answernospace);
    int keys = game.games().key_count, length = static_cast<int>(answer.size());

    // Reveal: one cell shows its right letter, remembered in the stored round state.
    ASSERT_TRUE(game.tap("btn_reveal"));
    confirm(game);
    EXPECT_EQ(game.fw().iap_get_var("reveal"), 1);
    auto state = stored_round();
    ASSERT_EQ(state.grid_reveal.size(), 1u);
    int cell = state.grid_reveal[0];
    ASSERT_GE(cell, 1);
    ASSERT_LE(cell, length);
    EXPECT_EQ(game.text_of("lbl_grid" + std::to_string(cell)), answer[cell - 1]);

    // Remove: half the surplus keys go, none the answer needs; they stay hidden.
    game.advance(600);
    ASSERT_TRUE(game.tap("btn_remove"));
    confirm(game);
    EXPECT_EQ(game.fw().iap_get_var("remove"), 1)
        << "revealed cell " << cell << ", alerts open " << game.eng().dialogs().open_alert_count();
    state = stored_round();
    EXPECT_EQ(static_cast<int>(state.keys_remove.size()), std::max(1, (keys - length) / 2));
    for (int slot : state.keys_remove) EXPECT_FALSE(game.shown("btn_key" + std::to_string(slot))) << slot;
    // Every letter still missing keeps a shown key.
    for (int i = 1; i <= length; ++i)
        if (i != cell) {
            EXPECT_NE(game.shown_key_with(answer[i - 1]), 0) << answer[i - 1];
        }

    // Skip: the system alert asks first; then the whole answer goes in and the round is done.
    game.advance(600);
    ASSERT_TRUE(game.tap("btn_skip"));
    game.advance(800);
    auto yes = game.modules().get<kx::mgr_lang>().getString("revealConfirmYes");
    ASSERT_TRUE(game.tap_text(yes)) << "no skip alert with '" << yes << "'";
    ASSERT_TRUE(game.wait_for([&] { return game.popup_open("pop_complete"); }, 5000));
    EXPECT_EQ(game.fw().iap_get_var("skip"), 1);
    EXPECT_EQ(game.stored_level(1), 2);
    for (int i = 1; i <= length; ++i) EXPECT_EQ(game.text_of("lbl_grid" + std::to_string(i)), answer[i - 1]) << i;
}

INSTANTIATE_TEST_SUITE_P(game_types, rounds,
                         ::testing::Values("normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji",
                                           "tandrelo"));

class picture : public ::testing::Test {
protected:
    static void enter_round(test::game_driver& game) {
        game.start();
        game.fw().set_app_value("noFirstUser", true);
        ASSERT_TRUE(game.tap("btn_start"));
        ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_guess" || game.scene() == "scn_packs"; }, 2000));
        if (game.scene() == "scn_packs") {
            game.advance(300);
            ASSERT_TRUE(game.tap("btn_start"));
        }
        ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_guess"; }, 2000));
        ASSERT_TRUE(game.wait_for_keys());
        game.advance(2000);
    }
};

TEST_F(picture, a_tapped_board_falls_away_and_stays_away_when_the_round_comes_back) {
    test::game_driver game("boards");
    enter_round(game);
    auto* board = game.find("boards_1");
    ASSERT_NE(board, nullptr);
    game.tap_centre(*board);
    game.advance(1200);
    EXPECT_EQ(game.find_any("boards_1"), nullptr);
    auto all = game.app_value("roundData");
    ASSERT_TRUE(all.contains("1"));
    auto state = game::round_data::from_json(all["1"]);
    EXPECT_EQ(state.flip_boards, std::vector<std::string>{"boards_1"});
    // Back to the menu and in again: the board is still gone, the others are there.
    ASSERT_TRUE(game.tap("btn_back"));
    ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_mainmenu"; }, 2000));
    game.advance(300);
    ASSERT_TRUE(game.tap("btn_start"));
    ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_guess"; }, 2000));
    ASSERT_TRUE(game.wait_for_keys());
    EXPECT_EQ(game.find_any("boards_1"), nullptr);
    EXPECT_NE(game.find("boards_2"), nullptr);
}

TEST_F(picture, the_zoom_button_zooms_out_to_the_whole_picture) {
    test::game_driver game("zoomin");
    enter_round(game);
    auto* image = game.find_any("grp_image");
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->x_scale, 1.0);  // the detail square enlarged to the area
    ASSERT_TRUE(game.tap("btn_zoom"));
    game.advance(1200);
    EXPECT_DOUBLE_EQ(image->x_scale, 1.0);
    EXPECT_DOUBLE_EQ(image->y_scale, 1.0);
}

}  // namespace
