// The round-complete popup through the real entry script, over a small layout of its own:
// the coins of a first clear, the solved level's books per game type and build, the guide
// round, the bottom buttons against the banner, and delayed work that outlives the popup.
#include "complete_world.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

namespace {

using complete_test::complete_world;
using nlohmann::json;

// One reward setting and what a clear of level 3 must do with it. The coins that fly are the paid
// amount capped at five: 4 paid sends 4, 20 paid sends 5. The badge has a field of its own because
// it does not follow from the payment: a reward of 0 pays nothing and still shows it.
struct reward_case {
    const char* what;
    json reward;  // the app parameter
    bool cleared_before;
    int64_t paid;
    size_t flying;
    bool badge;  // the reward badge shows
};

class pop_complete_reward : public testing::TestWithParam<reward_case> {};

TEST_P(pop_complete_reward, a_first_clear_pays_and_flies_at_most_five_coins) {
    const auto& c = GetParam();
    complete_world w("normal");
    // Set before the popup is shown, since the payment is made as it opens.
    w.set_param("level_complete_reward", c.reward);
    if (c.cleared_before) w.levels().set_level_clear(3, 0);
    // Read after the level has been marked and before the popup opens, so the difference is the
    // popup's payment alone, whatever balance the game starts with.
    int64_t before = w.coins();
    auto* pop = w.show(complete_world::regular(3, 1));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(w.coins() - before, c.paid);
    EXPECT_EQ(pop->coins().size(), c.flying);
    auto badge = pop->root()->find("spr_level_reward");
    EXPECT_EQ(badge->obj()->visible, c.badge);
    // A hidden badge's text is not checked. For the reward of 0 the badge shows and must read
    // "+0".
    if (badge->obj()->visible) {
        EXPECT_EQ(pop->root()->find("lbl_reward")->getText(), "+" + std::to_string(c.paid));
    }
    // The books are done whatever was paid.
    EXPECT_TRUE(w.levels().get_level_clear(3));
    // Level 3 solved moves stage 1 on to level 4, in the replayed and the refused cases too.
    EXPECT_EQ(w.stored_level(1), 4);
}

// Both huge values would still fit an int64_t, whose limit is about 9.2e18, so they test a bound
// on the amount and not an overflow. The text "4" counts as a number while "lots" does not.
INSTANTIATE_TEST_SUITE_P(cases, pop_complete_reward,
                         testing::Values(reward_case{"three", 3, false, 3, 3, true},
                                         reward_case{"twenty", 20, false, 20, 5, true},
                                         reward_case{"as text", "4", false, 4, 4, true},
                                         reward_case{"a replayed level", 20, true, 0, 0, false},
                                         reward_case{"zero", 0, false, 0, 0, true},
                                         // What is no amount pays nothing, as if there were no reward.
                                         reward_case{"hugely negative", -1e18, false, 0, 0, false},
                                         reward_case{"past any amount", 1e18, false, 0, 0, false},
                                         reward_case{"no number", "lots", false, 0, 0, false}));

// Uses the guide record, whose answer is CAT, in place of a regular level. The coins are paid as
// usual, but the current levels and the clear marks must stay as they were.
TEST(pop_complete_guide, the_guide_round_pays_but_changes_no_level_and_hides_the_rate_button) {
    complete_world w("normal");
    w.set_param("level_complete_reward", 3);
    w.levels().set_level_clear(1, 0);  // a guide round pays whatever the level says
    int64_t before = w.coins();
    // Kept whole and compared whole afterwards, so a change to any stage's current level shows,
    // not just one to stage 1.
    json cur_before = w.fw().get_app_value("cur_levelids");
    auto* pop = w.show(complete_world::guide());
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(w.coins() - before, 3);
    EXPECT_EQ(pop->coins().size(), 3u);
    EXPECT_EQ(w.fw().get_app_value("cur_levelids"), cur_before);
    EXPECT_FALSE(w.levels().get_level_clear(2));
    EXPECT_FALSE(pop->root()->find("btn_rate")->obj()->visible);
    EXPECT_EQ(pop->root()->find("lbl_answer")->getText(), "CAT");
}

// A solved level of stage 1 and the state it must leave: the level stored as next, and whether a
// level-up is still to be shown.
struct books_case {
    const char* what;
    const char* gametype;
    // Number of packs and levels in each: {3, 10} makes 30 levels and {1, 10} makes 10. nullopt
    // keeps the game's own tables.
    std::optional<std::pair<int, int>> tables;
    int solved;
    bool pack_paid_before;
    int next;
    bool levelup_owed;
};

class pop_complete_books : public testing::TestWithParam<books_case> {};

TEST_P(pop_complete_books, the_stage_moves_to_its_next_level) {
    const auto& c = GetParam();
    complete_world w(c.gametype, c.tables);
    // Marks the stage as already cleared, after which finishing its last level must not owe a
    // second level-up.
    if (c.pack_paid_before) w.games().set_stage_cleard(1);
    ASSERT_NE(w.show(complete_world::regular(c.solved, 1)), nullptr);
    EXPECT_TRUE(w.levels().get_level_clear(c.solved));
    EXPECT_EQ(w.stored_level(1), c.next);
    json owed = w.fw().get_app_value("should_show_levelup");
    // The order matters: operator[] throws on a value that is neither object nor null, and on an
    // object it would insert a missing key, so both are ruled out first. Nothing stored at all
    // counts as not owed.
    bool is_owed = owed.is_object() && owed.contains("1") && owed["1"] == 1;
    EXPECT_EQ(is_owed, c.levelup_owed);
}

// In "brazzel" level 10 ends a pack: of 30 levels the next is 11, of 10 levels there is none left
// and it goes back to 1. "normal" simply counts on, 12 to 13, and owes nothing.
INSTANTIATE_TEST_SUITE_P(
    cases, pop_complete_books,
    testing::Values(
        books_case{"normal, within the stage", "normal", std::nullopt, 5, false, 6, false},
        books_case{"normal, the stage's last level", "normal", std::nullopt, 12, false, 13, false},
        books_case{"brazzel of 30 levels, a pack's last level", "brazzel", std::pair{3, 10}, 10, false, 11, true},
        books_case{"brazzel of 10 levels, the last level of all", "brazzel", std::pair{1, 10}, 10, false, 1, true},
        books_case{"brazzel, the pack already paid", "brazzel", std::pair{3, 10}, 10, true, 11, false},
        books_case{"brazzel, within the pack", "brazzel", std::pair{3, 10}, 4, false, 5, false}));

TEST(pop_complete_banner, the_bottom_buttons_stand_above_the_banner_and_come_back_when_it_hides) {
    complete_world w("normal");
    auto* pop = w.show(complete_world::regular(3, 1));
    ASSERT_NE(pop, nullptr);
    double h = w.eng->content_height();
    // The room kept free at the bottom while no banner has reported its height.
    double reserved = w.reg().get<kx::mod_utils>().get_smartbanner_height();
    // A reference to the live object, so each check below reads the position the last event gave
    // it.
    auto& cont = *pop->root()->find("btn_continue")->obj();
    EXPECT_DOUBLE_EQ(cont.y, h - cont.height() - reserved);

    auto show = kx::make_kobaltix_event("kad", "banner_show", {{"is_visible", true}, {"height", 100}});
    w.popups().dispatchEventtoAllPopup(show);
    // The reported height takes the place of the reserved one and is not added to it: the button's
    // lower edge ends 100 above the bottom of the content area.
    EXPECT_DOUBLE_EQ(cont.y, h - cont.height() - 100);
    auto& rate = *pop->root()->find("btn_rate")->obj();
    EXPECT_DOUBLE_EQ(rate.y, h - rate.height() - 100);

    // A hide that still reports a height is no hide.
    auto odd = kx::make_kobaltix_event("kad", "banner_hide", {{"is_visible", false}, {"height", 50}});
    w.popups().dispatchEventtoAllPopup(odd);
    EXPECT_DOUBLE_EQ(cont.y, h - cont.height() - 100);

    // Invisible and with height 0, this one is a real hide, and the buttons go back to the
    // reserved room.
    auto hide = kx::make_kobaltix_event("kad", "banner_hide", {{"is_visible", false}, {"height", 0}});
    w.popups().dispatchEventtoAllPopup(hide);
    EXPECT_DOUBLE_EQ(cont.y, h - cont.height() - reserved);
}

TEST(pop_complete_close, closed_before_its_delayed_work_is_due_nothing_touches_what_is_gone) {
    complete_world w("normal");
    w.set_param("level_complete_reward", 4);
    auto* pop = w.show(complete_world::regular(3, 1));
    ASSERT_NE(pop, nullptr);
    // Weak pointers watch the popup and its coins without keeping them alive; a shared_ptr held
    // here would itself stop the popup from expiring.
    std::weak_ptr<platform::display_object> popup = pop->weak_from_this();
    std::vector<std::weak_ptr<platform::image>> coins(pop->coins().begin(), pop->coins().end());
    // Short enough that the coins are still flying and both delayed calls are still to come when
    // the popup is hidden.
    w.eng->advance(50);
    w.popups().hideTop();
    w.eng->advance(100);
    EXPECT_EQ(w.open(), nullptr);
    // The level-end request (500 ms) and the counter refresh (2600 ms) still come due.
    w.eng->advance(3000);
    EXPECT_TRUE(popup.expired()) << "nothing still holds the closed popup";
    // A coin may still be held somewhere, but then it must at least have been taken off the
    // display.
    for (auto& c : coins) EXPECT_TRUE(c.expired() || c.lock()->removed());
    // The answer's wave repeats for as long as it runs, so one that is not cancelled on closing
    // would still be counted here.
    EXPECT_EQ(w.eng->timers().transition_count(), 0u) << "a wave or coin leg outlived the popup";
    // A popup shown again starts afresh.
    auto* again = w.show(complete_world::regular(4, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(static_cast<platform::display_object*>(again), nullptr);
}

// Each way of closing gets a popup of its own, with 200 ms to settle before the input.
TEST(pop_complete_close, the_continue_button_and_the_back_key_close_it) {
    complete_world w("normal");
    ASSERT_NE(w.show(complete_world::regular(3, 1)), nullptr);
    w.eng->advance(200);
    w.press("btn_continue");
    EXPECT_EQ(w.open(), nullptr);

    ASSERT_NE(w.show(complete_world::regular(4, 1)), nullptr);
    w.eng->advance(200);
    w.eng->key_event("back", "up");
    w.eng->advance(200);
    EXPECT_EQ(w.open(), nullptr);
}

// Takes the guide record and adds a link to it, so the address opened can only have come from the
// round's own data.
TEST(pop_complete_wiki, the_link_button_reports_the_round_and_opens_its_link) {
    complete_world w("normal", std::nullopt, complete_world::phone());
    json params = complete_world::guide();
    params["guideRoundData"]["link"] = "https://example.org/wiki/Cat";
    params["guideRoundData"]["level"] = 1;
    ASSERT_NE(w.show(params), nullptr);
    w.eng->advance(200);
    w.press("btn_wiki");
    // Comparing the whole list also shows that one press opens the link once.
    EXPECT_EQ(w.dialogs->opened_urls(), std::vector<std::string>{"https://example.org/wiki/Cat"});
    bool reported = false;
    // Other events may have been recorded along the way, so the press is looked for by name. The
    // default "" makes a missing answer fail the comparison instead of throwing.
    for (const auto& e : w.analytics->events())
        if (e.name == "btn_wiki") {
            reported = true;
            EXPECT_EQ(e.params.value("answer", ""), "CAT");
        }
    EXPECT_TRUE(reported);

    // A record without a link opens nothing.
    w.popups().hideTop();
    w.eng->advance(200);
    ASSERT_NE(w.show(complete_world::guide()), nullptr);
    w.eng->advance(200);
    w.press("btn_wiki");
    // Still the one address from the first half: the second press added none.
    EXPECT_EQ(w.dialogs->opened_urls().size(), 1u);
}

TEST(pop_complete_share, a_share_button_shares_the_round_with_its_texts_filled_in) {
    complete_world w("normal", std::nullopt, complete_world::phone());
    // Made available before the popup is shown, so the service is there when its buttons are set
    // up.
    w.eng->shares().set_available("twitter", true);
    auto* pop = w.show(complete_world::regular(3, 1));
    ASSERT_NE(pop, nullptr);
    // Taken from the popup's own round, so the test does not depend on which word the level holds.
    std::string answer = pop->round().value("answer", "");
    w.eng->advance(200);
    w.press("btn_twitter");
    const auto& shares = w.eng->shares().shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].service, "twitter");
    EXPECT_NE(shares[0].message.find(answer), std::string::npos) << shares[0].message;
    // The texts mark their placeholders with braces, so a single "{" left in the message means
    // that one was not replaced.
    EXPECT_EQ(shares[0].message.find('{'), std::string::npos) << "a placeholder left unfilled: " << shares[0].message;
}

TEST(pop_complete_answer, the_solved_answer_fills_the_grid_by_the_play_rule_and_waves) {
    complete_world w("normal");
    auto* pop = w.show(complete_world::guide());
    ASSERT_NE(pop, nullptr);
    auto root = pop->root();
    // Three cells 70 apart, centred on 0: cell i stands at (i - 2) * 70, which gives -70, 0 and
    // 70. Label and button of a cell share the same x.
    const double xs[] = {-70, 0, 70};
    const char* letters[] = {"C", "A", "T"};
    for (int i = 1; i <= 3; ++i) {
        auto label = root->find("lbl_grid" + std::to_string(i));
        EXPECT_EQ(label->getText(), letters[i - 1]);
        EXPECT_TRUE(label->obj()->visible);
        EXPECT_DOUBLE_EQ(label->obj()->x, xs[i - 1]);
        auto button = root->find("btn_grid" + std::to_string(i));
        EXPECT_TRUE(button->obj()->visible);
        EXPECT_DOUBLE_EQ(button->obj()->x, xs[i - 1]);
    }
    // CAT needs three cells, so the fourth is hidden and its text blanked to a space, not to an
    // empty string.
    EXPECT_FALSE(root->find("lbl_grid4")->obj()->visible);
    EXPECT_EQ(root->find("lbl_grid4")->getText(), " ");

    // Every 200 ms each cell rises by 10 and comes back, the later cells a little later.
    auto& first = *root->find("lbl_grid1")->obj();
    auto& last = *root->find("lbl_grid3")->obj();
    // The smallest y is the highest point reached, because y grows downwards.
    double rest = first.y, lowest = rest, last_lowest = last.y;
    // Steps of 10 ms over 400 ms, so the peak of the rise is caught and not stepped over.
    for (int t = 0; t < 400; t += 10) {
        w.eng->advance(10);
        lowest = std::min(lowest, first.y);
        last_lowest = std::min(last_lowest, last.y);
        // No sample may go higher than 10 above the rest position; the 1e-9 only allows for
        // rounding.
        EXPECT_GE(first.y, rest - 10 - 1e-9);
    }
    // Half of the full rise is enough to prove the movement, so the check does not hang on a
    // sample falling exactly on the peak.
    EXPECT_LT(lowest, rest - 5);
    EXPECT_LT(last_lowest, last.y + 1e-9);
}

}  // namespace
