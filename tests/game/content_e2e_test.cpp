// Every sample app played from a fresh install through every round it ships, by tapping the
// letter keys as a player would, on the virtual clock, to the state its content ends in:
// "normal" climbs its level groups to the main menu's all-done state; "boards", "zoomin" and
// "mirror" end in the congratulation popup and play again; "riddle" and "emoji" start their
// stage again; "brazzel" and "tandrelo" buy and clear every pack. The coins and the stored
// progress are checked there and again after a restart, which must come back to that state
// and pay nothing twice.
#include "game/pop_levelup.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/services/mod_share.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

enum class ending {
    all_done,        // "normal": the last level-up, then the main menu's all-done state
    congratulation,  // the congratulation popup, and the stage played again
    starts_again,    // the stage's first round comes again, without a popup
    packs_cleared,   // every pack bought, played and rewarded
};

struct content_case {
    const char* gametype;
    ending end;
    int packs;   // stages shipped
    int rounds;  // rounds shipped, over every stage
};

std::string case_name(const ::testing::TestParamInfo<content_case>& info) { return info.param.gametype; }

class content_end : public ::testing::TestWithParam<content_case> {
protected:
    test::game_driver game{GetParam().gametype};

    void SetUp() override {
        game.start();
        start_coins = game.coins();
    }

    std::string type() const { return GetParam().gametype; }
    kx::mgr_level& levels() { return game.modules().get<kx::mgr_level>(); }
    int64_t param(const char* name) { return game.app_param(name).get<int64_t>(); }
    int64_t counter(const char* name) { return game.fw().iap_get_var(name).value_or(0); }
    // Waits for the guess scene; one that comes in by a scene change is given the time of
    // its transition, so that no tap lands on the scene going out.
    bool guess_shown() {
        if (game.scene() == "scn_guess") return true;
        if (!scene_is("scn_guess")) return false;
        game.advance(500);
        return true;
    }
    bool scene_is(const char* name) { return game.wait_for([&] { return game.scene() == name; }, 3000); }
    bool popup_comes(const char* name, int64_t ms = 300) {
        return game.wait_for([&] { return game.popup_open(name); }, ms);
    }
    // The level groups of stage 1 ("normal").
    int groups() {
        int n = 0;
        for (int id = 1; id <= GetParam().rounds; ++id) {
            auto at = game.games().getRoundOfLevel(1, id);
            n += at && at->count && at->position == *at->count;
        }
        return n;
    }
    game::pop_levelup* levelup() {
        return dynamic_cast<game::pop_levelup*>(game.popups().getScene("pop_levelup").get());
    }
    std::string levelup_text(const char* id) {
        auto* p = levelup();
        auto n = p && p->root() ? p->root()->find(id) : nullptr;
        return test::game_driver::text_of(n ? n->obj() : nullptr);
    }

    // Solves the round on screen and closes its round-complete popup; the id of the level
    // solved, 0 for a guide round.
    int play_round() {
        bool guide = game.guide_answer(game.guess_stage()).has_value();
        int id = guide || !game.games().cur_round_obj() ? 0 : game.games().cur_round_obj()->id;
        auto solved = game.solve_round();
        EXPECT_TRUE(solved);
        if (!solved) return -1;
        if (guide && type() == "riddle") check_riddle_guide_popup();
        auto closed = game.close_complete();
        EXPECT_TRUE(closed);
        return closed ? id : -1;
    }

    // The guide round's popup shows its riddle, and shares it.
    void check_riddle_guide_popup() {
        auto guide = game.modules().get<kx::mgr_res>().readObjfromFile("dat/guide.jsn")["1"];
        std::string riddle = guide["riddle"].get<std::string>();
        ASSERT_FALSE(riddle.empty());
        EXPECT_EQ(game.text_of("lbl_riddle"), riddle);
        game.advance(500);
        ASSERT_TRUE(game.tap("btn_share"));
        // The share chooser, where Twitter is at hand.
        if (popup_comes("pop_share")) {
            game.advance(500);
            ASSERT_TRUE(game.tap("btn_sharefacebook"));
        }
        game.advance(300);
        const auto& shared = game.modules().get<kx::mod_share>().current();
        ASSERT_TRUE(shared.has_value());
        EXPECT_NE(shared->message.find(riddle), std::string::npos) << shared->message;
        // The simulator asks whether the share went out.
        EXPECT_TRUE(game.tap_text("YES"));
        game.advance(300);
    }

    // ---- One stage, from its first round to its end

    // "normal": a level-up after every level group, each showing the group just finished
    // and paying the next level's hint; after the last the game is done.
    void play_normal() {
        ASSERT_TRUE(game.tap("btn_start"));
        int64_t reveal = counter("reveal"), remove = counter("remove");
        int solved = 0, levelups = 0;
        while (solved < GetParam().rounds + 1) {
            ASSERT_TRUE(guess_shown()) << "after " << solved << " rounds";
            int id = play_round();
            ASSERT_GE(id, 0);
            ++solved;
            auto at = id ? game.games().getRoundOfLevel(1, id) : std::nullopt;
            bool group_end = at && at->count && at->position == *at->count;
            ASSERT_EQ(popup_comes("pop_levelup"), group_end) << "level " << id;
            if (!group_end) continue;
            ++levelups;
            int finished = levels().get_level_info(id)->jsninfo["level"].get<int>();
            EXPECT_EQ(levelup_text("lbl_level_old"), "Level " + std::to_string(finished));
            EXPECT_EQ(levelup_text("lbl_level"), "Level " + std::to_string(finished + 1));
            // Odd levels give a remove hint, even ones a reveal hint.
            ((finished + 1) % 2 ? remove : reveal) += param((finished + 1) % 2 ? "removeRewardsNum" : "revealRewardsNum");
            EXPECT_EQ(counter("reveal"), reveal);
            EXPECT_EQ(counter("remove"), remove);
            game.advance(300);
            ASSERT_TRUE(game.tap("btn_continue"));
            ASSERT_TRUE(game.wait_for([&] { return !game.popup_open("pop_levelup"); }, 1000));
            // Continue brings the guess scene in afresh.
            game.advance(600);
        }
        EXPECT_EQ(levelups, groups());
        ASSERT_TRUE(scene_is("scn_mainmenu"));
        game.advance(500);
    }

    // The other single-stage types play their stage through once; at its end comes the
    // popup the type calls for, or none.
    void play_stage_once() {
        ASSERT_TRUE(game.tap("btn_start"));
        for (int solved = 0; solved < GetParam().rounds + 1; ++solved) {
            ASSERT_TRUE(guess_shown()) << "after " << solved << " rounds";
            ASSERT_GE(play_round(), 0);
            bool last = solved == GetParam().rounds;
            ASSERT_EQ(popup_comes("pop_congratulation", last ? 300 : 60), last && GetParam().end == ending::congratulation)
                << "after " << solved + 1 << " rounds";
        }
        if (GetParam().end == ending::congratulation) {
            // The stage is back at its start as soon as the popup shows; play again.
            EXPECT_EQ(game.stored_level(1), 1);
            ASSERT_TRUE(game.tap("btn_playagain"));
            game.advance(400);
            ASSERT_TRUE(game.tap_text("Restart"));
            ASSERT_TRUE(game.wait_for([&] { return !game.popup_open("pop_congratulation"); }, 1000));
        }
        ASSERT_TRUE(guess_shown());
        game.advance(500);
        ASSERT_NE(game.games().cur_round_obj(), nullptr);
        EXPECT_EQ(game.games().cur_round_obj()->id, 1);
        EXPECT_EQ(game.popup_count("pop_levelup"), 0);
    }

    // ---- Packs

    // Opens pack s from its menu as a player does, buying it when it is locked.
    void open_pack(int s, int64_t& coins) {
        std::string pack = "btn_pack_" + std::to_string(s);
        bool locked = levels().get_stage_locked(s);
        int64_t price = locked ? levels().get_stage_info(s)->jsninfo["price"].get<int64_t>() : 0;
        ASSERT_GE(coins, price) << "pack " << s << " cannot be bought with the coins its packs paid";
        ASSERT_TRUE(game.tap_in_list(pack)) << pack;
        if (locked && type() == "tandrelo") {
            ASSERT_TRUE(popup_comes("pop_buypack"));
            // The offer takes presses only once the last press is 1.5 s old (the layout
            // loader's default protection); a player reads it first.
            game.advance(1500);
            ASSERT_TRUE(game.tap("btn_buypack"));
        }
        game.advance(200);
        coins -= price;
        EXPECT_EQ(game.coins(), coins);
        EXPECT_FALSE(levels().get_stage_locked(s));
    }

    // Every pack bought in turn and played to its level-up, which pays the pack reward once.
    void play_packs() {
        const char* menu = type() == "brazzel" ? "scn_packs" : "scn_mainmenu";
        int64_t coins = start_coins, per_round = param("level_complete_reward"), per_pack = param("levelup_reward");
        if (type() == "brazzel") {
            // The guide round comes first, from the start button; then the packs list.
            ASSERT_TRUE(game.tap("btn_start"));
            ASSERT_TRUE(guess_shown());
            ASSERT_EQ(play_round(), 0);
            coins += per_round;
            ASSERT_TRUE(scene_is(menu));
        }
        for (int s = 1; s <= GetParam().packs; ++s) {
            SCOPED_TRACE("pack " + std::to_string(s));
            ASSERT_TRUE(scene_is(menu));
            game.advance(500);
            open_pack(s, coins);
            ASSERT_FALSE(HasFatalFailure());
            int rounds = 0;
            while (!game.popup_open("pop_levelup")) {
                ASSERT_TRUE(guess_shown()) << "after " << rounds << " rounds";
                ASSERT_EQ(game.guess_stage(), s);
                ASSERT_GE(play_round(), 0);
                coins += per_round;
                ++rounds;
                ASSERT_LE(rounds, 9);
                popup_comes("pop_levelup");
            }
            // In "tandrelo" the first pack begins with the guide round.
            EXPECT_EQ(rounds, levels().get_stage_level_count(s).value_or(0) + (s == 1 && type() == "tandrelo" ? 1 : 0));
            coins += per_pack;
            EXPECT_EQ(game.coins(), coins);
            EXPECT_TRUE(game.games().is_stage_cleard(s));
            game.advance(300);
            ASSERT_TRUE(game.tap("btn_continue"));
            ASSERT_TRUE(game.wait_for([&] { return !game.popup_open("pop_levelup"); }, 1000));
        }
        ASSERT_TRUE(scene_is(menu));
        game.advance(500);
    }

    // ---- The end state, as played and as a restart finds it

    void check_books() {
        const auto& c = GetParam();
        int64_t expect = start_coins + param("level_complete_reward") * (c.rounds + 1);
        if (c.end == ending::packs_cleared) {
            expect += param("levelup_reward") * c.packs;
            for (int s = 2; s <= c.packs; ++s) expect -= levels().get_stage_info(s)->jsninfo["price"].get<int64_t>();
        }
        EXPECT_EQ(game.coins(), expect);
        ASSERT_EQ(levels().get_total_level_count(), c.rounds);
        for (int id = 1; id <= c.rounds; ++id) EXPECT_TRUE(levels().get_level_clear(id)) << "level " << id;
        for (int s = 1; s <= c.packs; ++s) {
            int first = *game.games().get_stage_first_levelid(s), last = *game.games().get_stage_last_levelid(s);
            EXPECT_EQ(game.stored_level(s), c.end == ending::all_done ? last + 1 : first) << "stage " << s;
            EXPECT_FALSE(game.games().get_pack_should_showlevelup(s));
        }
        if (c.end == ending::all_done) {
            // The level reached after the last group, rewarded once.
            EXPECT_EQ(game.app_value("maxlevel"), groups() + 1);
            EXPECT_FALSE(game.shown("btn_start"));
            EXPECT_TRUE(game.shown("bg_alldone"));
        }
        if (c.end == ending::packs_cleared) {
            std::vector<std::string> cleared;
            for (int s = 1; s <= c.packs; ++s) cleared.push_back(std::to_string(s));
            EXPECT_EQ(game.games().get_stage_cleard(), cleared);
        }
    }

    // After a restart the game stands where it ended; a round played again pays nothing.
    void check_restart() {
        const auto& c = GetParam();
        int64_t coins = game.coins();
        game.restart();
        EXPECT_EQ(game.coins(), coins);
        if (c.end == ending::all_done) {
            game.advance(1000);
            EXPECT_EQ(game.scene(), "scn_mainmenu");
            EXPECT_FALSE(game.shown("btn_start"));
            EXPECT_TRUE(game.shown("bg_alldone"));
            EXPECT_EQ(game.stored_level(1), c.rounds + 1);
            // The all-done panel shares the finished game.
            ASSERT_TRUE(game.tap("btn_alldonefacebook"));
            game.advance(300);
            const auto& shared = game.modules().get<kx::mod_share>().current();
            ASSERT_TRUE(shared.has_value());
            EXPECT_EQ(shared->message, "I solved all " + std::to_string(c.rounds) + " pictures in Guess the Picture!");
            EXPECT_TRUE(game.tap_text("YES"));
        } else {
            // The last pack, or the one stage, again.
            int s = c.end == ending::packs_cleared ? c.packs : 1;
            if (type() != "tandrelo") {
                ASSERT_TRUE(game.tap("btn_start"));
            }
            if (type() == "brazzel") {
                ASSERT_TRUE(scene_is("scn_packs"));
                game.advance(500);
            }
            if (c.end == ending::packs_cleared) {
                ASSERT_TRUE(game.tap_in_list("btn_pack_" + std::to_string(s)));
            }
            ASSERT_TRUE(guess_shown());
            EXPECT_EQ(game.guess_stage(), s);
            ASSERT_NE(game.games().cur_round_obj(), nullptr);
            EXPECT_EQ(game.games().cur_round_obj()->id, *game.games().get_stage_first_levelid(s));
            ASSERT_GE(play_round(), 0);
            game.advance(600);
            EXPECT_EQ(game.coins(), coins);
        }
        EXPECT_EQ(game.popup_count("pop_levelup") + game.popup_count("pop_congratulation"), 0);
    }

    int64_t start_coins = 0;
};

TEST_P(content_end, a_fresh_install_plays_every_round_to_the_end_and_a_restart_stays_there) {
    const auto& c = GetParam();
    ASSERT_EQ(levels().get_total_stage_count(), c.packs);
    if (c.end == ending::all_done) play_normal();
    else if (c.end == ending::packs_cleared) play_packs();
    else play_stage_once();
    ASSERT_FALSE(HasFatalFailure());
    check_books();
    check_restart();
}

INSTANTIATE_TEST_SUITE_P(sample_apps, content_end,
                         ::testing::Values(content_case{"normal", ending::all_done, 1, 40},
                                           content_case{"boards", ending::congratulation, 1, 40},
                                           content_case{"zoomin", ending::congratulation, 1, 40},
                                           content_case{"mirror", ending::congratulation, 1, 40},
                                           content_case{"riddle", ending::starts_again, 1, 40},
                                           content_case{"emoji", ending::starts_again, 1, 40},
                                           content_case{"brazzel", ending::packs_cleared, 5, 40},
                                           content_case{"tandrelo", ending::packs_cleared, 5, 40}),
                         case_name);

}  // namespace
