// The framework alert through the popup manager, as the game uses it: shown by the facade,
// answered by a finger on its buttons or by the back key, under the virtual clock.
#include "alert_env.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using kx_test::alert_world;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Holds one world with a screen already open, and collects the answers of each alert raised
// through show(). The answers are not cleared between alerts, so a test that shows two expects
// both in order.
class alert_dialog : public ::testing::Test {
protected:
    // The screen must stand before the first alert, since one test listens for the overlayEnded it
    // gets when the alert has gone.
    alert_dialog() { w.open_screen(); }

    // Raises an alert through the facade and waits until it can be answered. A test that needs
    // another callback, or none, calls show_alert itself and must advance the clock on its own.
    void show(std::vector<std::string> buttons, std::string title = "Use a hint?",
              std::string content = "It costs 10 coins.") {
        w.kobaltix->show_alert(title, content, std::move(buttons), w.answer_into(answers));
        w.eng->advance(60);  // open: enterScene has come
    }
    // False for a node that doesn't exist as well as for a hidden one.
    bool shown(const std::string& id) {
        auto n = w.node(id);
        return n && n->obj()->shown();
    }
    std::string text_of(const std::string& id) {
        auto n = w.node(id);
        return n ? n->getText() : "<none>";
    }
    bool gone() { return w.alert() == nullptr; }
    // Gives one answer, by key or by finger. The back key must also report that it was taken, or
    // it would have passed through the alert. The clock isn't run on to the end of the closing, so
    // the caller advances it.
    void answer(const std::string& how) {
        if (how == "back")
            EXPECT_TRUE(w.back_key());
        else
            w.tap(how);
    }

    alert_world w;
    std::vector<int> answers;
};

// The index counts the button texts from 1 in the order they were passed, not by the number in the
// node's id.
struct answer_case {
    const char* how;  // a button's id, or "back"
    int index;
};

class one_button_alert : public alert_dialog, public ::testing::WithParamInterface<answer_case> {};

// A single text goes to btn_3, not btn_1, yet answers 1 because it is the first text. The back key
// gives the same answer, there being no other.
TEST_P(one_button_alert, shows_the_single_button_alone_and_answers_1) {
    show({"OK"}, "", "You don't have enough coins.");
    EXPECT_TRUE(shown("btn_3"));
    EXPECT_FALSE(shown("btn_1"));
    EXPECT_FALSE(shown("btn_2"));
    EXPECT_EQ(text_of("lbl_3"), "OK");
    EXPECT_EQ(text_of("lbl_content"), "You don't have enough coins.");
    EXPECT_EQ(w.alert()->buttons_num(), 1u);

    answer(GetParam().how);
    EXPECT_THAT(answers, ElementsAre(GetParam().index));
    w.eng->advance(60);
    EXPECT_TRUE(gone());
}

INSTANTIATE_TEST_SUITE_P(answers, one_button_alert,
                         ::testing::Values(answer_case{"btn_3", 1}, answer_case{"back", 1}),
                         [](const auto& info) { return std::string(info.param.how); });

class two_button_alert : public alert_dialog, public ::testing::WithParamInterface<answer_case> {};

// With two texts the ids and the positions agree: btn_1 answers 1 and btn_2 answers 2. The back
// key counts as the first, "Cancel".
TEST_P(two_button_alert, the_pair_answers_by_position_and_the_back_key_cancels) {
    show({"Cancel", "OK"});
    EXPECT_FALSE(shown("btn_3"));
    EXPECT_TRUE(shown("btn_1"));
    EXPECT_TRUE(shown("btn_2"));
    EXPECT_EQ(text_of("lbl_1"), "Cancel");
    EXPECT_EQ(text_of("lbl_2"), "OK");
    EXPECT_EQ(text_of("lbl_title"), "Use a hint?");
    EXPECT_EQ(text_of("lbl_content"), "It costs 10 coins.");

    answer(GetParam().how);
    EXPECT_THAT(answers, ElementsAre(GetParam().index));
    w.eng->advance(60);
    EXPECT_TRUE(gone());
}

INSTANTIATE_TEST_SUITE_P(answers, two_button_alert,
                         ::testing::Values(answer_case{"btn_1", 1}, answer_case{"btn_2", 2}, answer_case{"back", 1}),
                         [](const auto& info) { return std::string(info.param.how); });

// From left to right the nodes are btn_1, btn_3, btn_2. The second text, "Later", therefore stands
// on btn_3, and the back key's 2 is its position among the texts.
TEST_F(alert_dialog, three_texts_stand_in_one_row_and_the_back_key_answers_the_middle) {
    show({"No", "Later", "Yes"});
    for (const char* id : {"btn_1", "btn_2", "btn_3"}) EXPECT_TRUE(shown(id)) << id;
    platform::point left = w.centre_of("btn_1"), middle = w.centre_of("btn_3"), right = w.centre_of("btn_2");
    EXPECT_LT(left.x, middle.x);
    EXPECT_LT(middle.x, right.x);
    EXPECT_DOUBLE_EQ(left.y, middle.y);
    // Side by side, not on top of each other.
    EXPECT_LE(w.node("btn_1")->obj()->content_bounds().x_max, w.node("btn_3")->obj()->content_bounds().x_min);
    EXPECT_LE(w.node("btn_3")->obj()->content_bounds().x_max, w.node("btn_2")->obj()->content_bounds().x_min);
    EXPECT_EQ(text_of("lbl_3"), "Later");
    EXPECT_TRUE(w.back_key());
    EXPECT_THAT(answers, ElementsAre(2));
}

TEST_F(alert_dialog, shows_modally_answers_before_the_screen_hears_it_has_gone_then_leaves_50_ms_later) {
    show({"Cancel", "OK"});
    // Modal at half strength: a tap beside the panel reaches nothing beneath.
    auto* modal = w.alert()->bg()->find("modal_bg");
    ASSERT_NE(modal, nullptr);
    EXPECT_DOUBLE_EQ(modal->alpha, 0.5);
    // The point lies outside the panel. The touches are only queued here, and the 10 ms step
    // delivers them.
    w.eng->queue_touch("began", 20, 20);
    w.eng->queue_touch("ended", 20, 20);
    w.eng->advance(10);
    EXPECT_THAT(answers, IsEmpty());

    // Drops the lines logged while opening, so that the two counted below belong to the answer and
    // the leaving.
    w.said.lines.clear();
    w.tap("btn_2");
    EXPECT_EQ(w.clicks(), 1u);
    // 30 ms after the tap the alert is still there; the next 20 ms complete the 50.
    w.eng->advance(30);
    EXPECT_NE(w.alert(), nullptr);  // still leaving
    w.eng->advance(20);
    EXPECT_TRUE(gone());
    // The order of the two lines is the rule under test: the callback has run before the screen
    // learns that the overlay ended.
    ASSERT_EQ(w.said.lines.size(), 2u);
    EXPECT_THAT(w.said.lines[0], HasSubstr(" answer 2"));
    EXPECT_THAT(w.said.lines[1], HasSubstr(" screen overlayEnded kobaltix.scene_alert"));
}

TEST_F(alert_dialog, every_show_builds_the_dialog_afresh) {
    show({"OK"}, "First");
    ASSERT_NE(w.alert(), nullptr);
    // Watched by a weak reference: an address can be reused, a destroyed object stays gone.
    std::weak_ptr<const platform::display_object> first = w.alert()->weak_from_this();
    w.tap("btn_3");
    // Long enough for the dialog to leave and for the 500 ms press window to pass, so the tap on
    // the second alert counts.
    w.eng->advance(600);
    show({"Cancel", "OK"}, "Second");
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(text_of("lbl_title"), "Second");
    EXPECT_TRUE(shown("btn_1"));
    w.tap("btn_1");
    // "OK" alone and "Cancel" as first of a pair both answer 1.
    EXPECT_THAT(answers, ElementsAre(1, 1));
}

TEST_F(alert_dialog, a_notice_without_a_title_has_no_title_band_and_a_short_text_no_empty_room) {
    auto panel_height = [&] { return w.node("grp_panel")->obj()->content_bounds().height(); };
    auto top_of = [&](const char* id) { return w.node(id)->obj()->content_bounds().y_min; };
    show({"OK"}, "Titled", "A text long enough to take two lines of the panel, and then some more words for a third.");
    // Measured while the titled alert still stands, because the next show builds new nodes.
    double titled = panel_height(), title_top = top_of("lbl_title");
    EXPECT_GT(top_of("lbl_content"), w.node("lbl_title")->obj()->content_bounds().y_max);
    w.tap("btn_3");
    w.eng->advance(600);

    show({"OK"}, "", "A text long enough to take two lines of the panel, and then some more words for a third.");
    EXPECT_FALSE(shown("lbl_title"));
    // The text starts where the title would, and the panel is shorter by the band.
    auto panel = w.node("grp_panel")->obj()->content_bounds();
    // Compares distances from the panel's top, as the two panels differ in height. The titled
    // panel has gone, so its top is worked out from its being centred: with a content height of
    // 1136 and a panel of 400 it would be at 368. The 12 leaves room for different line heights.
    EXPECT_NEAR(top_of("lbl_content") - panel.y_min, title_top - (w.eng->content_height() - titled) / 2, 12);
    EXPECT_LT(panel_height(), titled - 50);
    w.tap("btn_3");
    w.eng->advance(600);

    show({"OK"}, "", "Short.");
    // Loses the title band and the extra text lines too, hence a larger drop than the 50 above.
    EXPECT_LT(panel_height(), titled - 100);
    auto button = w.node("btn_3")->obj()->content_bounds();
    EXPECT_GT(button.y_min, w.node("lbl_content")->obj()->content_bounds().y_max);
}

// The mend: one answer per dialog, however many arrive while it is on its way out.
struct double_answer_case {
    const char* first;
    const char* second;
    int index;
};

// Sends a second answer while the first is still closing the dialog. The expected index is the
// first one's, so "back" then btn_2 gives 1 and not 2.
class double_answer : public alert_dialog, public ::testing::WithParamInterface<double_answer_case> {};

TEST_P(double_answer, within_the_closing_time_completes_once) {
    show({"Cancel", "OK"});
    answer(GetParam().first);
    ASSERT_NE(w.alert(), nullptr);  // still closing
    answer(GetParam().second);
    w.eng->advance(100);
    EXPECT_THAT(answers, ElementsAre(GetParam().index));
    EXPECT_TRUE(gone());
    // The manager's own count must come down to 0 as well; a dialog closed twice could upset it.
    EXPECT_EQ(w.popups().popupCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(mend, double_answer,
                         ::testing::Values(double_answer_case{"btn_2", "back", 2},
                                           double_answer_case{"back", "btn_2", 1},
                                           double_answer_case{"back", "back", 1}),
                         [](const auto& info) {
                             return std::string(info.param.first) + "_then_" + info.param.second;
                         });

TEST_F(alert_dialog, a_second_tap_sooner_than_500_ms_after_the_first_is_dropped) {
    show({"OK"});
    // The tap is taken in the next frame, 10 ms on, and the window runs from there.
    int64_t first_press = w.eng->now() + 10;
    w.tap("btn_3");
    // Time for the first alert to leave, since a second one is refused while it is open.
    w.eng->advance(100);
    show({"OK"});
    // Past the time of this frame the next tap lands 490 ms after the first press.
    w.eng->advance(first_press + 480 - w.eng->now());
    w.tap("btn_3");
    EXPECT_THAT(answers, ElementsAre(1));
    // The dropped tap makes no click either.
    EXPECT_EQ(w.clicks(), 1u);
    // Counted from the first press, the dropped tap landed at 490 ms; this step brings the clock
    // to 500, and the next tap's own frame to 510.
    w.eng->advance(10);
    w.tap("btn_3");  // 510 ms after the accepted one: the dialog's window, not the 1500 ms default
    EXPECT_THAT(answers, ElementsAre(1, 1));
}

TEST_F(alert_dialog, closes_on_a_press_without_a_callback) {
    w.kobaltix->show_alert("", "Saved.", {"OK"});
    w.eng->advance(60);
    w.tap("btn_3");
    w.eng->advance(60);
    EXPECT_TRUE(gone());
}

TEST_F(alert_dialog, a_failing_callback_is_logged_and_the_dialog_still_closes) {
    w.kobaltix->show_alert("", "Boom", {"OK"}, [](const kx::alert_completion_event&) {
        throw std::runtime_error("callback broke");
    });
    w.eng->advance(60);
    w.tap("btn_3");
    w.eng->advance(60);
    EXPECT_TRUE(gone());
    auto& log = w.reg->get<kx::log>();
    // A missing log file reads as an empty text, so the check fails with a message instead of
    // reading an empty optional.
    EXPECT_THAT(platform::file_system::read_all(log.error_log_file()).value_or(""), HasSubstr("callback broke"));
}

TEST_F(alert_dialog, a_second_alert_while_one_is_open_is_refused_and_never_answered) {
    show({"OK"}, "First");
    std::vector<int> refused;
    w.kobaltix->show_alert("Second", "", {"OK"}, w.answer_into(refused));
    // The refused alert hasn't touched the texts of the open one.
    EXPECT_EQ(text_of("lbl_title"), "First");
    w.tap("btn_3");
    w.eng->advance(600);
    show({"OK"}, "Third");
    w.tap("btn_3");
    EXPECT_THAT(answers, ElementsAre(1, 1));
    // Checked only after a third alert has come and gone, which shows that the refused one wasn't
    // queued to appear later.
    EXPECT_THAT(refused, IsEmpty());
}

}  // namespace
