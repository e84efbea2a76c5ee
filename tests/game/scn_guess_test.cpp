// The guess scene driven through the real entry script: real taps on the virtual clock.
#include "game/scn_guess.h"

#include "game/mgr_game.h"
#include "game/common/mgr_tutorial.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/values.h"
#include "support/fake_vibration.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using test::game_driver;

// Adds up to 1500 ms: a lead of 100, 15 gaps of 80 between 16 keys, and 200 to settle. Games with
// 14 keys are done sooner.
constexpr int64_t pop_in_ms = 100 + 15 * 80 + 200;  // enough for 16 keys and their settling

// Starts a whole game of the given type and enters the guess scene for stage 1. With guide_done
// false the scene opens the guide round instead of an ordinary one.
struct guess_fixture {
    game_driver d;
    // prepare runs after the launch, before the scene is entered.
    explicit guess_fixture(const std::string& type, bool guide_done = true,
                           const std::function<void(game_driver&)>& prepare = {})
        : d(type) {
        // The order matters: the app values and whatever prepare stores must be in place before
        // the scene is entered, since the scene picks its round and restores its state on entry.
        d.start();
        if (guide_done) d.fw().set_app_value("noFirstUser", true);
        if (prepare) prepare(d);
        d.eng().scenes().goto_scene("scn_guess", platform::scene_options{"", 0, {{"stageid", 1}}});
        // Short enough that no key has popped in yet, so a test can still see the blocked start.
        d.advance(50);
    }
    // The motor the scene buzzes, in the engine from now on.
    test::counting_vibration& motor() {
        auto fake = std::make_unique<test::counting_vibration>();
        // The reference has to be taken before the move, which leaves the pointer empty. The
        // engine owns the fake afterwards, so the reference is good only while the engine keeps
        // it.
        auto& kept = *fake;
        d.eng().set_vibration(std::move(fake));
        return kept;
    }
    // Looks the scene up afresh on each call. A reference kept from before a scene change belongs
    // to the old scene, so ask again after entering a new one.
    game::scn_guess& scene() {
        auto* s = game::scn_guess::find(d.modules());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The typed form, without spaces. The tests cut it with substr one byte at a time and take its
    // size as the number of cells, so they rely on answers in plain ASCII letters.
    std::string answer() { return scene().round()->answernospace; }
    void wait_keys() { d.advance(pop_in_ms); }
    // A shown key that reads the letter; fails the test when none does.
    int key_of(const std::string& letter) {
        // Only shown keys are searched, so for a doubled letter the second call finds the other
        // key once the first has been used.
        int k = d.shown_key_with(letter);
        EXPECT_NE(k, 0) << "no key " << letter;
        return k;
    }
    // Lets the gap pass after the tap, ready for the next press. A test that must look at the very
    // moment of the tap calls d.tap itself.
    void press_key(int k) {
        d.tap("btn_key" + std::to_string(k));
        d.advance(game_driver::press_gap_ms);
    }
    // A key whose letter is not the answer's first: typed in every cell, the answer is wrong.
    int wrong_key() {
        // Used keys are hidden and therefore skipped, so calling this again and again gives a new
        // key each time, until 0 says that none is left. One wrong letter in the first cell is
        // enough to spoil the answer.
        const auto& r = *scene().round();
        for (int k = 1; k <= r.key_count(); ++k)
            if (r.key(k) != r.answernospace.substr(0, 1) && d.shown("btn_key" + std::to_string(k))) return k;
        return 0;
    }
    platform::color cell_colour(int cell) {
        auto* o = d.find_any("lbl_grid" + std::to_string(cell));
        // A dynamic_cast of a null pointer gives null, so a missing cell and one of another kind
        // both end in the default colour.
        auto* l = dynamic_cast<kx::boxed_label*>(o);
        return l ? l->label_obj->fill : platform::color{};
    }
    int requests(const std::string& popup) { return d.popup_count(popup); }
};

// Takes the parts as 0 to 255 while the colour holds 0 to 1: 29 is compared as 29 / 255, about
// 0.1137, with a small tolerance for rounding.
bool is(const platform::color& c, double r, double g, double b) {
    return std::abs(c.r - r / 255) < 1e-6 && std::abs(c.g - g / 255) < 1e-6 && std::abs(c.b - b / 255) < 1e-6;
}

TEST(scn_guess_play, keys_pop_in_behind_a_blocker_then_type_and_take_back) {
    guess_fixture f("normal");
    auto& s = f.scene();
    EXPECT_TRUE(s.masked()) << "touches are blocked while keys pop in";
    EXPECT_FALSE(f.d.shown("btn_key1"));
    f.wait_keys();
    EXPECT_FALSE(s.masked());
    const std::string first = f.answer().substr(0, 1);
    int k = f.key_of(first);
    f.press_key(k);
    EXPECT_EQ(f.d.text_of("lbl_grid1"), first);
    EXPECT_FALSE(f.d.shown("btn_key" + std::to_string(k))) << "a used key leaves its slot";
    EXPECT_EQ(s.getInputText(), first);
    f.d.tap("btn_grid1");
    f.d.advance(game_driver::press_gap_ms);
    EXPECT_EQ(s.getInputText(), "");
    // An empty cell shows one space, not empty text, although the input text as a whole is empty
    // again.
    EXPECT_EQ(f.d.text_of("lbl_grid1"), " ");
    EXPECT_TRUE(f.d.shown("btn_key" + std::to_string(k))) << "the key shows again";
}

TEST(scn_guess_play, a_full_wrong_grid_turns_red_vibrates_and_clears_when_a_letter_goes_back) {
    guess_fixture f("normal");
    auto& motor = f.motor();
    auto& s = f.scene();
    f.wait_keys();
    const int cells = static_cast<int>(f.answer().size());
    // Asks for a new wrong key on each turn, because the key just pressed has left its slot.
    for (int i = 0; i < cells; ++i) {
        int k = f.wrong_key();
        ASSERT_NE(k, 0);
        f.press_key(k);
    }
    EXPECT_EQ(static_cast<int>(s.getInputText().size()), cells);
    EXPECT_TRUE(is(f.cell_colour(1), 255, 0, 0));
    EXPECT_TRUE(is(f.cell_colour(cells), 255, 0, 0));
    // One buzz for the full grid, not one per key or per cell.
    EXPECT_EQ(motor.count, 1);
    EXPECT_EQ(f.requests("pop_complete"), 0);
    f.d.tap("btn_grid1");
    f.d.advance(game_driver::press_gap_ms);
    // Cell 2 still holds its letter; taking back cell 1 alone must turn the rest white again.
    EXPECT_TRUE(is(f.cell_colour(2), 255, 255, 255));
}

TEST(scn_guess_play, sound_off_does_not_vibrate) {
    guess_fixture f("mirror");
    auto& motor = f.motor();
    // Set after the scene was entered, so the setting has to be read when the grid turns out wrong
    // and not remembered from the start.
    f.d.fw().set_app_value("Settings.Sound", 0);
    f.wait_keys();
    for (size_t i = 0; i < f.answer().size(); ++i) f.press_key(f.wrong_key());
    EXPECT_EQ(motor.count, 0);
}

TEST(scn_guess_play, the_right_answer_opens_the_round_complete_popup_after_the_blocker) {
    guess_fixture f("normal");
    auto& s = f.scene();
    f.wait_keys();
    const std::string answer = f.answer();
    // Stops one letter short, so that the press which completes the answer can be watched by
    // itself.
    for (size_t i = 0; i + 1 < answer.size(); ++i) f.press_key(f.key_of(answer.substr(i, 1)));
    int last = f.key_of(answer.substr(answer.size() - 1));
    // Tapped without the usual gap: the blocker is up at once, while the popup comes only as the
    // clock moves on.
    f.d.tap("btn_key" + std::to_string(last));
    EXPECT_TRUE(s.masked()) << "presses are swallowed until the popup; typed " << s.getInputText() << " of " << answer;
    EXPECT_EQ(f.requests("pop_complete"), 0);
    f.d.advance(150);
    // Has to stop the test on failure, since the next line reads the last request of the list.
    ASSERT_EQ(f.requests("pop_complete"), 1);
    const auto& params = f.d.popup_requests().back().params;
    EXPECT_EQ(params["noFirstUser"], false);
    EXPECT_EQ(params["stageid"], 1);
    EXPECT_EQ(params["levelid"], s.round()->id);
    EXPECT_TRUE(params.contains("guideRoundData"));
    EXPECT_FALSE(s.masked());
}

TEST(scn_guess_hints, reveal_from_the_counter_in_normal_and_never_for_nothing) {
    guess_fixture f("normal");
    // Also set after entry: the counter must be read at the press. In normal the hint is then
    // spent without a question.
    f.d.fw().iap_set_var("reveal", 2);
    auto& s = f.scene();
    f.wait_keys();
    f.d.tap("btn_reveal");
    f.d.advance(game_driver::press_gap_ms);
    EXPECT_EQ(f.d.fw().iap_get_var("reveal"), 1);
    ASSERT_EQ(s.progress().grid_reveal.size(), 1u);
    int cell = s.progress().grid_reveal[0];
    // Cells count from 1 and the text from 0, so cell 3 shows the letter at position 2.
    EXPECT_EQ(f.d.text_of("lbl_grid" + std::to_string(cell)), f.answer().substr(cell - 1, 1));
    EXPECT_TRUE(is(f.cell_colour(cell), 29, 29, 29));
    // The state is stored: the round comes back with the revealed cell.
    auto stored = f.d.app_value("roundData")["1"]["grid_reveal"];
    EXPECT_EQ(stored, nlohmann::json::array({cell}));
    EXPECT_TRUE(kx::is_set(f.d.app_value("buytouchedbutton")));
}

TEST(scn_guess_hints, remove_from_the_counter_takes_half_the_surplus) {
    guess_fixture f("normal");
    f.d.fw().iap_set_var("remove", 1);
    auto& s = f.scene();
    f.wait_keys();
    f.d.tap("btn_remove");
    f.d.advance(game_driver::press_gap_ms);
    const int surplus = 14 - static_cast<int>(f.answer().size());
    // With an answer of three letters 11 keys are surplus, and 11 / 2 takes five. A surplus of one
    // would round down to zero, so one key is taken instead.
    EXPECT_EQ(static_cast<int>(s.progress().keys_remove.size()), surplus / 2 == 0 ? 1 : surplus / 2);
    for (int k : s.progress().keys_remove) EXPECT_FALSE(f.d.shown("btn_key" + std::to_string(k)));
    EXPECT_EQ(f.d.fw().iap_get_var("remove"), 0);
}

TEST(scn_guess_hints, outside_normal_a_counter_asks_first_and_an_empty_one_offers_coins) {
    guess_fixture f("mirror");
    f.d.fw().iap_set_var("reveal", 1);
    f.d.fw().iap_set_var("point", 100);
    auto& s = f.scene();
    f.wait_keys();
    f.d.tap("btn_reveal");
    f.d.advance(600);
    EXPECT_TRUE(s.progress().grid_reveal.empty()) << "nothing before the confirmation";
    ASSERT_TRUE(f.d.tap_text("OK"));
    f.d.advance(600);
    EXPECT_EQ(f.d.fw().iap_get_var("reveal"), 0);
    EXPECT_EQ(s.progress().grid_reveal.size(), 1u);
    // The first reveal is paid from the counter and leaves the coins alone. That empties the
    // counter, so the second reveal costs the price set in the app's parameters.
    EXPECT_EQ(f.d.coins(), 100);
    f.d.tap("btn_reveal");
    f.d.advance(600);
    ASSERT_TRUE(f.d.tap_text("OK"));
    f.d.advance(600);
    EXPECT_EQ(s.progress().grid_reveal.size(), 2u);
    EXPECT_EQ(f.d.coins(), 100 - f.d.app_param("reveal_point").get<int>());
}

// Every cell revealed by an earlier visit: the grid is full and right, nothing is left to reveal.
void reveal_every_cell(game_driver& d) {
    auto round = d.games().getCurRoundObj(1);
    ASSERT_TRUE(round);
    game::round_data state;
    state.levelid = round->id;
    // Runs from 1 up to and including the size, since stored cells count from 1.
    for (size_t i = 1; i <= round->answernospace.size(); ++i) state.grid_reveal.push_back(static_cast<int>(i));
    d.games().saveCurRoundData(1, state);
}

TEST(scn_guess_hints, a_reveal_with_nothing_left_takes_neither_a_hint_nor_coins) {
    {
        // The counter has hints and normal does not ask first, so a reveal that did nothing but
        // still counted would show as 1 here.
        guess_fixture f("normal", true, reveal_every_cell);
        f.d.fw().iap_set_var("reveal", 2);
        f.wait_keys();
        EXPECT_EQ(f.scene().getInputText(), f.answer()) << "the revealed cells come back filled";
        f.d.tap("btn_reveal");
        f.d.advance(300);
        EXPECT_EQ(f.d.fw().iap_get_var("reveal"), 2);
    }
    {
        // The other way to pay: with the counter at zero outside normal, a press would usually
        // lead to the coin offer. The braces end the first game before this one starts.
        guess_fixture f("mirror", true, reveal_every_cell);
        f.d.fw().iap_set_var("reveal", 0);
        f.d.fw().iap_set_var("point", 100);
        f.wait_keys();
        f.d.tap("btn_reveal");
        f.d.advance(600);
        EXPECT_FALSE(f.d.tap_text("OK")) << "no coin offer for nothing";
        EXPECT_EQ(f.d.coins(), 100);
    }
}

TEST(scn_guess_hints, with_nothing_left_to_remove_the_notice_holds_every_press_until_it_closes) {
    guess_fixture f("normal");
    f.d.fw().iap_set_var("remove", 5);
    auto& s = f.scene();
    f.wait_keys();
    // Two presses clear the whole surplus: of 11 keys the first takes five and the second the
    // remaining six. That brings the counter from 5 to 3.
    for (int i = 0; i < 2; ++i) {
        f.d.tap("btn_remove");
        f.d.advance(game_driver::press_gap_ms);
    }
    EXPECT_EQ(static_cast<int>(s.progress().keys_remove.size()), 14 - static_cast<int>(f.answer().size()));
    EXPECT_DOUBLE_EQ(f.d.find_any("btn_remove")->alpha, 0.5);
    // The third press finds nothing to remove and opens the notice, which keeps the scene busy
    // until its button is tapped.
    f.d.tap("btn_remove");
    f.d.advance(300);
    EXPECT_TRUE(s.busy());
    EXPECT_EQ(f.d.fw().iap_get_var("remove"), 3) << "the notice costs nothing";
    auto& lang = f.d.modules().get<kx::mgr_lang>();
    int k = f.key_of(f.answer().substr(0, 1));
    f.d.tap("btn_key" + std::to_string(k));
    f.d.advance(game_driver::press_gap_ms);
    EXPECT_EQ(s.getInputText(), "") << "held while the notice shows";
    ASSERT_TRUE(f.d.tap_text(lang.getString("removeTipsButton")));
    f.d.advance(300);
    EXPECT_FALSE(s.busy());
    // The same key works now, which shows that the earlier press was held by the notice and not
    // lost to a missing key.
    f.press_key(k);
    EXPECT_EQ(s.getInputText(), f.answer().substr(0, 1));
}

TEST(scn_guess_hints, a_skip_from_the_counter_asks_then_fills_the_answer_and_completes) {
    guess_fixture f("mirror");
    f.d.fw().iap_set_var("skip", 1);
    auto& s = f.scene();
    f.wait_keys();
    // A wrong letter is put in first, so the skip has to clear the grid before it fills in the
    // answer.
    f.press_key(f.wrong_key());
    f.d.tap("btn_skip");
    f.d.advance(300);
    auto yes = f.d.modules().get<kx::mgr_lang>().getString("revealConfirmYes");
    ASSERT_TRUE(f.d.tap_text(yes));
    f.d.advance(50);
    EXPECT_EQ(s.getInputText(), f.answer()) << "the wrong letter went back";
    EXPECT_EQ(f.d.fw().iap_get_var("skip"), 0);
    EXPECT_TRUE(s.progress().grid_reveal.empty()) << "a skip reveals nothing for later";
    f.d.advance(300);
    EXPECT_EQ(f.requests("pop_complete"), 1);
}

TEST(scn_guess_zoom, the_zoom_button_shows_the_whole_picture_centred) {
    guess_fixture f("zoomin");
    f.wait_keys();
    auto* image = f.scene().root()->find("grp_image")->obj();
    // Copied now, as the pointer leads to the live picture whose scale changes with the zoom.
    const double zoomed = image->x_scale;
    ASSERT_TRUE(f.d.tap("btn_zoom"));
    f.d.advance(1100);
    EXPECT_NE(zoomed, 1.0) << "the round starts zoomed in";
    EXPECT_DOUBLE_EQ(image->x_scale, 1.0);
    auto area = f.scene().root()->find("grp_imagearea")->tui_contentSize();
    auto whole = f.scene().root()->find("grp_image")->tui_contentSize();
    // Centred means that half of the spare room lies on each side; for a picture larger than its
    // area the offset is negative.
    EXPECT_DOUBLE_EQ(image->x, (area.width - whole.width) / 2);
    EXPECT_DOUBLE_EQ(image->y, (area.height - whole.height) / 2);
}

TEST(scn_guess_boards, keys_fly_to_their_cells_and_a_wrong_grid_turns_yellow) {
    guess_fixture f("boards");
    auto& s = f.scene();
    f.wait_keys();
    const int cells = static_cast<int>(f.answer().size());
    int k = f.wrong_key();
    f.press_key(k);
    EXPECT_EQ(f.d.text_of("lbl_grid1"), s.round()->key(k)) << "the key arrived in the first cell";
    EXPECT_FALSE(f.d.shown("btn_key" + std::to_string(k)));
    // Starts at 1 because the first cell was already filled above.
    for (int i = 1; i < cells; ++i) f.press_key(f.wrong_key());
    EXPECT_TRUE(is(f.cell_colour(1), 253, 229, 57));
    EXPECT_TRUE(is(f.cell_colour(cells), 253, 229, 57));
}

TEST(scn_guess_boards, solving_lets_the_boards_fly_off_behind_a_locked_back_key) {
    guess_fixture f("boards");
    auto& s = f.scene();
    f.wait_keys();
    const std::string answer = f.answer();
    for (size_t i = 0; i < answer.size(); ++i) f.press_key(f.key_of(answer.substr(i, 1)));
    f.d.advance(100);
    EXPECT_TRUE(s.completion_lock());
    // The request list grows through the whole run, so an ignored back key shows as an unchanged
    // size, not as an empty list.
    const size_t before = f.d.scene_requests().size();
    s.go_back();
    EXPECT_EQ(f.d.scene_requests().size(), before) << "the back key waits for the boards";
    EXPECT_EQ(f.requests("pop_complete"), 0);
    // The corner boards of a 3 by 3 grid wait 300 ms; the popup follows 700 ms after the start.
    f.d.advance(1100);
    EXPECT_EQ(f.requests("pop_complete"), 1);
    EXPECT_FALSE(s.completion_lock());
    EXPECT_EQ(f.d.find("boards_5"), nullptr) << "every board fell";
}

TEST(scn_guess_flow, the_back_key_goes_back_by_game_type) {
    struct c {
        const char* type;
        const char* scene;
        const char* effect;
    } cases[] = {{"normal", "scn_mainmenu", "fade"}, {"boards", "scn_mainmenu", "fromLeft"},
                 {"brazzel", "scn_packs", "fromLeft"}, {"riddle", "scn_mainmenu", "fade"}};
    // Each type gets a game of its own, so the last request can only come from the back key just
    // used. Scene and effect vary by type; the 200 ms are common to the four.
    for (const auto& x : cases) {
        guess_fixture f(x.type);
        f.wait_keys();
        f.scene().go_back();
        ASSERT_FALSE(f.d.scene_requests().empty()) << x.type;
        EXPECT_EQ(f.d.scene_requests().back().name, x.scene) << x.type;
        EXPECT_EQ(f.d.scene_requests().back().effect, x.effect) << x.type;
        EXPECT_EQ(f.d.scene_requests().back().time, 200) << x.type;
    }
}

TEST(scn_guess_guide, the_guide_round_locks_the_back_key_until_its_tutorial_starts) {
    guess_fixture f("normal", false);
    auto& s = f.scene();
    ASSERT_TRUE(s.round());
    EXPECT_EQ(s.round()->answernospace, "CAT");
    // The guide round has fixed places for its letters, unlike a dealt round: C is on the first
    // key and T on the third.
    EXPECT_EQ(s.round()->key(1), "C");
    EXPECT_EQ(s.round()->key(3), "T");
    EXPECT_EQ(f.d.app_value("guideStage"), nlohmann::json::array({1}));
    EXPECT_FALSE(f.d.shown("btn_reveal"));
    f.d.advance(200);
    EXPECT_TRUE(s.guide_intro_lock());
    const size_t before = f.d.scene_requests().size();
    s.go_back();
    EXPECT_EQ(f.d.scene_requests().size(), before) << "ignored while the keys pop in";
    // 14 keys have 13 gaps of 80 ms, so this waits 1140 ms, on top of the 200 ms above and the 50
    // ms of the fixture.
    f.d.advance(13 * 80 + 100);
    EXPECT_FALSE(s.guide_intro_lock());
    s.go_back();
    ASSERT_EQ(f.d.scene_requests().size(), before + 1);
    EXPECT_EQ(f.d.scene_requests().back().name, "scn_mainmenu");
}

TEST(scn_guess_guide, solving_the_guide_round_sets_no_first_user_and_hands_its_record_on) {
    guess_fixture f("normal", false);
    f.d.advance(pop_in_ms + 200);
    // The tutorial is hidden first, so that the letters can be typed freely without following its
    // steps.
    f.d.modules().bound_as<game::mgr_tutorial>("mgr_tutorial")->hide();
    f.d.advance(100);
    for (const char* letter : {"C", "A", "T"}) f.press_key(f.key_of(letter));
    f.d.advance(300);
    ASSERT_EQ(f.requests("pop_complete"), 1);
    const auto& params = f.d.popup_requests().back().params;
    // True only for the round that ends the guide; an ordinary round passes false. The stored
    // value is set as well, and the stored guide stage is cleared.
    EXPECT_EQ(params["noFirstUser"], true);
    EXPECT_EQ(params["guideRoundData"]["answernospace"], "CAT");
    EXPECT_EQ(f.d.app_value("noFirstUser"), true);
    EXPECT_TRUE(f.d.app_value("guideStage").is_null());
}

TEST(scn_guess_life, leaving_during_the_pop_in_or_a_board_fall_touches_nothing_later) {
    for (const char* type : {"normal", "boards", "zoomin"}) {
        guess_fixture f(type);
        f.d.advance(20);  // the pop-in has not started
        f.d.eng().scenes().goto_scene("scn_mainmenu", {});
        // Twice the full pop-in time, so a timer left over from the scene would fire within it,
        // after the scene is gone.
        f.d.advance(3000);
        EXPECT_EQ(game::scn_guess::find(f.d.modules()), nullptr) << type;
    }
}

TEST(scn_guess_boards, a_flip_blocks_presses_while_it_falls_and_a_new_scene_starts_at_zero) {
    guess_fixture f("boards");
    auto& s = f.scene();
    f.wait_keys();
    auto* board = f.d.find("boards_1");
    if (!board) GTEST_SKIP() << "this round has no boards";
    const int flips = s.boards_flip_count();
    ASSERT_GT(flips, 0);
    f.d.tap_centre(*board);
    f.d.advance(50);
    EXPECT_EQ(s.boards_in_flight(), 1);
    // The flip is paid for and stored as soon as the board starts to fall, so leaving halfway does
    // not give it back.
    EXPECT_EQ(s.boards_flip_count(), flips - 1);
    EXPECT_EQ(f.d.app_value("roundData")["1"]["flip_boards"], nlohmann::json::array({"boards_1"}));
    f.d.tap("btn_key1");
    f.d.advance(50);
    EXPECT_EQ(s.getInputText(), "") << "ignored while a board falls";
    // Leave while it falls, and come back: the count is the new scene's own.
    s.go_back();
    f.d.advance(100);
    f.d.eng().scenes().goto_scene("scn_guess", platform::scene_options{"", 0, {{"stageid", 1}}});
    f.d.advance(1500);
    // A new reference is needed here, because s belongs to the scene that was left. The falling
    // board is not carried over, but the spent flip is.
    auto& again = f.scene();
    EXPECT_EQ(again.boards_in_flight(), 0);
    EXPECT_EQ(f.d.find("boards_1"), nullptr) << "a flipped board stays away";
    EXPECT_EQ(again.boards_flip_count(), flips - 1);
}

}  // namespace
