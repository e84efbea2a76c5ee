/*
 * Drives the simulated dialogs with touches and keys sent through the engine, measures the alerts
 * they draw, and checks the fake that is answered by hand. show_alert goes through a replaceable
 * operation, puts a view on the native layer and returns a handle. A button press, the back key or
 * cancel_alert then closes that view and tells its listener "clicked" with a number counted from
 * 1, or "cancelled". Tests with the fixture share its engine and its answer log, which starts
 * empty for each of them.
 */
#include "support/fake_native_dialogs.h"
#include "platform/services/native_dialogs.h"
#include "platform/services/sim_alert_view.h"
#include "platform/services/sim_native_dialogs.h"

#include "../support/test_env.h"
#include "../support/text_fit.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

using answer_log = std::vector<std::string>;

// "clicked 2" or "cancelled", as the listener heard it.
alert_listener record_into(answer_log& log) {
    // The log is held by reference and must outlive the alert. An event without an index is logged
    // as 0, a number no button has, since they count from 1.
    return [&log](const event& ev) {
        std::string action = ev.data.value("action", "");
        log.push_back(action == "clicked" ? action + " " + std::to_string(ev.data.value("index", 0)) : action);
    };
}

// Walks depth first, parents before children and children in their own order. Hidden objects are
// visited too, so a predicate that cares about visibility must ask for it.
void collect(const object_ptr& o, const std::function<bool(const display_object&)>& pred, std::vector<object_ptr>& out) {
    if (pred(*o)) out.push_back(o);
    if (auto* g = dynamic_cast<group*>(o.get()))
        for (auto& c : g->children()) collect(c, pred, out);
}

std::vector<object_ptr> find_all(const object_ptr& root, const std::function<bool(const display_object&)>& pred) {
    std::vector<object_ptr> out;
    collect(root, pred, out);
    return out;
}

// Touching edges count as inside, and the slack takes up rounding in the layout sums.
bool inside(const box& inner, const box& outer, double slack = 0.01) {
    return inner.x_min >= outer.x_min - slack && inner.y_min >= outer.y_min - slack &&
           inner.x_max <= outer.x_max + slack && inner.y_max <= outer.y_max + slack;
}

std::string describe(const box& b) {
    return "[" + std::to_string(b.x_min) + "," + std::to_string(b.y_min) + " .. " + std::to_string(b.x_max) + "," +
           std::to_string(b.y_max) + "]";
}

struct sim_dialogs_fixture : ::testing::Test {
    explicit sim_dialogs_fixture(engine_config cfg = {}) : env({}, cfg) {}

    // The cast throws once other dialogs are in place, so after a swap tests must go through
    // env->dialogs() instead.
    sim_native_dialogs& dialogs() { return dynamic_cast<sim_native_dialogs&>(env->dialogs()); }

    // The button whose label shows the text, as a play script's tap-text finds it.
    object_ptr button_showing(const std::string& label) {
        auto texts = find_all(env->native_layer(), [&](const display_object& o) { return o.shown_text() == label; });
        // The label text itself is no button, so the search climbs to the nearest shown ancestor
        // that is one. A title with the same words has no such ancestor and is passed over.
        for (auto& t : texts)
            for (group* p = t->parent(); p; p = p->parent())
                if (p->is_button && p->shown()) return p->shared_from_this();
        return nullptr;
    }

    void touch_at(double x, double y) {
        // Queued events are delivered only when the engine advances, so nothing has happened yet
        // when these two calls return. Both are at one point, which makes the pair a tap as well.
        env->queue_touch("began", x, y);
        env->queue_touch("ended", x, y);
        env->advance(40);
    }
    void press(const object_ptr& o) {
        box b = o->content_bounds();
        touch_at((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    }
    void back_key() {
        // One press is two key events, which is why a press that reaches the app counts as 2 in
        // the tests below.
        env->queue_key("back", "down");
        env->queue_key("back", "up");
        env->advance(40);
    }

    test::engine_env env;
    answer_log answers;
};

// ---- the replaceable show operation

TEST_F(sim_dialogs_fixture, a_wrapper_put_in_place_sees_every_alert_and_can_pass_it_on) {
    // Fetched before the wrapper goes in. Asking for the operation from inside the wrapper would
    // give the wrapper itself and never end.
    auto platform_op = dialogs().get_show_op();
    std::vector<std::string> seen;
    dialogs().set_show_op([&](const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons, alert_listener listener) {
        seen.push_back(title);
        // The handle has to be passed back, since the caller needs it to find or cancel the alert.
        return platform_op(title, message, buttons, std::move(listener));
    });
    alert_handle h = env->dialogs().show_alert("Wrapped", "text", {"OK"}, record_into(answers));
    EXPECT_EQ(seen, std::vector<std::string>{"Wrapped"});
    EXPECT_NE(h, no_alert);
    EXPECT_NE(dialogs().alert_view(h), nullptr);

    dialogs().set_show_op(nullptr);  // the platform's own again
    env->dialogs().show_alert("Plain", "", {"OK"}, {});
    EXPECT_EQ(seen.size(), 1u);
    // Neither alert was answered, so the wrapped and the plain one are both still open.
    EXPECT_EQ(dialogs().open_alert_count(), 2u);
}

TEST_F(sim_dialogs_fixture, a_kept_platform_operation_does_nothing_once_its_dialogs_are_replaced) {
    auto kept = env->dialogs().get_show_op();
    // Destroys the dialogs the kept operation came from. The operation has to notice that its
    // owner is gone and answer no_alert, without reaching into it.
    env->set_dialogs(std::make_unique<fake_native_dialogs>());
    EXPECT_EQ(kept("Late", "", {"OK"}, {}), no_alert);
}

// ---- answers

struct press_case {
    // The index is the button's place in this list counted from 1: "OK" in {"Cancel", "OK"} is 2.
    std::vector<std::string> buttons;
    std::string pressed;
    int index;
};

struct sim_alert_press : sim_dialogs_fixture, ::testing::WithParamInterface<press_case> {};

TEST_P(sim_alert_press, a_real_touch_on_a_button_found_by_its_label_answers_its_number) {
    const auto& c = GetParam();
    alert_handle h = env->dialogs().show_alert("Title", "Message", c.buttons, record_into(answers));
    auto button = button_showing(c.pressed);
    ASSERT_NE(button, nullptr);
    press(button);
    // Comparing the whole log also proves that the listener was called exactly once for the began
    // and ended pair.
    EXPECT_EQ(answers, answer_log{"clicked " + std::to_string(c.index)});
    EXPECT_EQ(dialogs().alert_view(h), nullptr);
    // The view has to leave the layer, not merely be hidden, or closed alerts would pile up there.
    EXPECT_EQ(env->native_layer()->num_children(), 0u);
    EXPECT_EQ(button_showing(c.pressed), nullptr);
}

INSTANTIATE_TEST_SUITE_P(native_dialogs, sim_alert_press,
                         ::testing::Values(press_case{{"OK"}, "OK", 1}, press_case{{"Cancel", "OK"}, "Cancel", 1},
                                           press_case{{"Cancel", "OK"}, "OK", 2},
                                           press_case{{"Later", "Never", "Rate now"}, "Later", 1},
                                           press_case{{"Later", "Never", "Rate now"}, "Never", 2},
                                           press_case{{"Later", "Never", "Rate now"}, "Rate now", 3}));

TEST_F(sim_dialogs_fixture, a_finger_that_slides_off_the_button_answers_nothing) {
    env->dialogs().show_alert("Title", "Message", {"Cancel", "OK"}, record_into(answers));
    box b = button_showing("OK")->content_bounds();
    double cx = (b.x_min + b.x_max) / 2, cy = (b.y_min + b.y_max) / 2;
    env->queue_touch("began", cx, cy);
    // The finger goes down on the button, leaves it by 400 upwards and is lifted there. That
    // counts as no press, and the alert stays open.
    env->queue_touch("moved", cx, cy - 400);
    env->queue_touch("ended", cx, cy - 400);
    env->advance(40);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(dialogs().open_alert_count(), 1u);
    // A normal press afterwards must still work, which shows that the button kept nothing from the
    // abandoned touch.
    press(button_showing("OK"));
    EXPECT_EQ(answers, answer_log{"clicked 2"});
}

TEST_F(sim_dialogs_fixture, the_back_key_cancels_the_newest_alert_and_never_reaches_the_app) {
    int app_keys = 0;
    env->runtime().add_listener("key", [&](event&) {
        ++app_keys;
        return true;
    });
    answer_log first, second;
    env->dialogs().show_alert("First", "", {"OK"}, record_into(first));
    env->dialogs().show_alert("Second", "", {"OK"}, record_into(second));
    // Both key events of the press belong to one alert: if the "up" closed another, the first log
    // would no longer be empty.
    back_key();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, answer_log{"cancelled"});
    back_key();
    EXPECT_EQ(first, answer_log{"cancelled"});
    // The second press closed the last alert, and still neither its "down" nor its "up" may slip
    // through to the app.
    EXPECT_EQ(app_keys, 0);
    back_key();  // nothing open: the app has the key again
    EXPECT_EQ(app_keys, 2);
}

TEST_F(sim_dialogs_fixture, cancel_alert_answers_cancelled_once) {
    alert_handle h = env->dialogs().show_alert("Title", "", {"OK"}, record_into(answers));
    EXPECT_TRUE(env->dialogs().cancel_alert(h));
    // The first cancel used up the handle. An unknown handle, such as h + 100, is answered with
    // false in the same way.
    EXPECT_FALSE(env->dialogs().cancel_alert(h));
    EXPECT_FALSE(env->dialogs().cancel_alert(h + 100));
    EXPECT_EQ(answers, answer_log{"cancelled"});
    EXPECT_EQ(env->native_layer()->num_children(), 0u);
}

TEST_F(sim_dialogs_fixture, a_listener_that_throws_closes_its_alert_and_the_dialogs_go_on) {
    // Capturing must start before the press, because the listener's error is written to stderr
    // while the engine advances.
    testing::internal::CaptureStderr();
    env->dialogs().show_alert("Boom", "", {"OK"}, [](const event&) { throw std::runtime_error("listener broke"); });
    press(button_showing("OK"));
    // The exception neither leaves the engine's advance nor keeps the alert open, so one broken
    // listener can't block the screen.
    EXPECT_EQ(dialogs().open_alert_count(), 0u);
    env->dialogs().show_alert("Next", "", {"Fine"}, record_into(answers));
    press(button_showing("Fine"));
    EXPECT_EQ(answers, answer_log{"clicked 1"});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("listener broke"), std::string::npos);
}

TEST_F(sim_dialogs_fixture, a_listener_may_show_the_next_alert_at_once) {
    env->dialogs().show_alert("First", "", {"OK"}, [&](const event&) {
        // Runs while the first alert is still giving its answer. Closing the first must not take
        // the second along, and the different label keeps the lookup below from finding the old
        // button.
        env->dialogs().show_alert("Second", "", {"Again"}, record_into(answers));
    });
    press(button_showing("OK"));
    ASSERT_NE(button_showing("Again"), nullptr);
    press(button_showing("Again"));
    EXPECT_EQ(answers, answer_log{"clicked 1"});
}

TEST_F(sim_dialogs_fixture, buttons_past_the_third_are_not_shown) {
    // The first three are kept in order and the fourth is dropped without an error.
    env->dialogs().show_alert("Title", "", {"A", "B", "C", "D"}, record_into(answers));
    EXPECT_NE(button_showing("C"), nullptr);
    EXPECT_EQ(button_showing("D"), nullptr);
    EXPECT_EQ(find_all(env->native_layer(), [](const display_object& o) { return o.is_button; }).size(), 3u);
}

// ---- nothing beneath an alert is touched

TEST_F(sim_dialogs_fixture, no_touch_or_tap_reaches_the_app_beneath_an_open_alert) {
    // Placed by its centre and as large as the content, so a touch that got past the alert
    // anywhere would be counted.
    auto under = env->stage()->make<rect>(env->content_width(), env->content_height());
    under->x = env->content_width() / 2;
    under->y = env->content_height() / 2;
    int touches = 0, taps = 0;
    under->add_listener("touch", [&](event&) { return ++touches, true; });
    under->add_listener("tap", [&](event&) { return ++taps, true; });

    alert_handle h = env->dialogs().show_alert("Title", "A message", {"Cancel", "OK"}, record_into(answers));
    auto panel = dialogs().alert_view(h)->find(alert_ids::panel_box);
    box pb = panel->content_bounds();
    touch_at(10, 10);                                      // on the dimmed backdrop
    touch_at((pb.x_min + pb.x_max) / 2, pb.y_min + 5);     // on the panel, beside the texts
    touch_at(env->content_width() - 5, env->content_height() - 5);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(answers.empty());

    // The same point that was silent before now reaches the rectangle, so the zeros above came
    // from the alert and not from a deaf listener.
    env->dialogs().cancel_alert(h);
    touch_at(10, 10);
    EXPECT_EQ(touches, 2);  // began and ended
    EXPECT_EQ(taps, 1);
}

// ---- the activity indicator

TEST_F(sim_dialogs_fixture, the_activity_indicator_is_one_centred_spinner_that_turns_until_it_goes) {
    // The spinner turns by a timer. The count is taken first so that the end of the test can show
    // that the timer went with the drawing.
    size_t timers_before = env->timers().timer_count();
    env->dialogs().set_activity_indicator(true);
    // A second request adds no second spinner, and the calls are not counted: a single false below
    // takes it away.
    env->dialogs().set_activity_indicator(true);
    EXPECT_TRUE(env->dialogs().activity_indicator());
    auto found = find_all(env->native_layer(), [](const display_object& o) { return o.id == activity_indicator_id; });
    ASSERT_EQ(found.size(), 1u);
    box b = found[0]->content_bounds();
    EXPECT_NEAR((b.x_min + b.x_max) / 2, env->content_width() / 2, 0.5);
    EXPECT_NEAR((b.y_min + b.y_max) / 2, env->content_height() / 2, 0.5);

    auto* spinner = dialogs().indicator_view()->find(activity_spinner_id);
    double before = spinner->rotation;
    // Three steps and 10 ms more, so the last step is not balanced on the edge of the time
    // advanced.
    env->advance(sim_native_dialogs::spin_step_ms * 3 + 10);
    EXPECT_NE(spinner->rotation, before);

    env->dialogs().set_activity_indicator(false);
    EXPECT_FALSE(env->dialogs().activity_indicator());
    EXPECT_EQ(env->native_layer()->num_children(), 0u);
    EXPECT_EQ(env->timers().timer_count(), timers_before);
}

TEST_F(sim_dialogs_fixture, replacing_the_dialogs_takes_the_old_drawings_and_key_hold_away) {
    env->dialogs().show_alert("Title", "", {"OK"}, record_into(answers));
    env->dialogs().set_activity_indicator(true);
    int app_keys = 0;
    env->runtime().add_listener("key", [&](event&) { return ++app_keys, true; });
    // The old dialogs go while an alert and the spinner are open. Their drawings must leave the
    // layer, and the back key they held for the alert must reach the app again, as "down" and
    // "up".
    env->set_dialogs(std::make_unique<fake_native_dialogs>());
    EXPECT_EQ(env->native_layer()->num_children(), 0u);
    back_key();
    EXPECT_EQ(app_keys, 2);
    EXPECT_TRUE(answers.empty());  // the app is going: no answer to anyone
}

// ---- layout of the drawn alert

struct layout_case {
    // Becomes part of the test's name, where gtest allows only letters, digits and underscores.
    const char* name;
    std::string title, message;
    std::vector<std::string> buttons;
};

// gtest finds this by the argument's type and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const layout_case& c, std::ostream* os) { *os << c.name; }

std::string long_text(int words) {
    std::string s;
    // Every third word is the longer one, starting with the first: four words give "longerword
    // word word longerword". The mix makes lines break at uneven places.
    for (int i = 0; i < words; ++i) s += (i ? " " : "") + std::string(i % 3 ? "word" : "longerword");
    return s;
}

// The long cases ask for more room than a panel has, so texts must be cut; "long_everything" does
// so for title, message and all three labels at once. "title_only" covers an empty message.
const layout_case layout_cases[] = {
    {"one_button", "Not enough coins", "You need 30 more coins for this hint.", {"OK"}},
    {"two_buttons", "Use a hint?", "It costs 60 coins.", {"Cancel", "OK"}},
    {"two_long_buttons", "Leave the round?", "Your letters stay.", {"Stay in this round", "Leave and lose nothing"}},
    {"three_buttons", "Enjoying the game?", "Rate it, it helps us a lot.", {"Rate now", "Remind me later", "No, thanks"}},
    {"long_message", "News", long_text(900), {"Cancel", "OK"}},
    {"long_everything", long_text(60), long_text(900), {long_text(12), long_text(14), long_text(16)}},
    {"title_only", "Saved", "", {"OK"}},
};

// Each case runs at each content size, three sizes by seven cases, so 21 tests.
struct sim_alert_layout : ::testing::TestWithParam<std::tuple<std::pair<double, double>, layout_case>> {};

TEST_P(sim_alert_layout, panel_fits_the_content_and_every_part_fits_its_holder) {
    auto [size, c] = GetParam();
    test::engine_env env({}, engine_config{size.first, size.second});
    auto& dialogs = dynamic_cast<sim_native_dialogs&>(env->dialogs());
    alert_handle h = env->dialogs().show_alert(c.title, c.message, c.buttons, {});
    auto view = dialogs.alert_view(h);
    ASSERT_NE(view, nullptr);
    box content{0, 0, size.first, size.second};

    box backdrop = view->find(alert_ids::backdrop)->content_bounds();
    // The arguments are the other way round from the checks below: here the content must lie
    // within the backdrop, which may be larger.
    EXPECT_TRUE(inside(content, backdrop)) << "the backdrop leaves part of the content uncovered";
    box panel = view->find(alert_ids::panel_box)->content_bounds();
    EXPECT_TRUE(inside(panel, content)) << describe(panel);
    EXPECT_NEAR((panel.x_min + panel.x_max) / 2, size.first / 2, 0.5);
    EXPECT_NEAR((panel.y_min + panel.y_max) / 2, size.second / 2, 0.5);

    // The lowest edge used so far. It starts at the panel's top and moves down past the title and
    // the message, so each part has to begin at or below the end of the one before, and the
    // buttons below them all.
    double texts_bottom = panel.y_min;
    for (const char* id : {alert_ids::title, alert_ids::message}) {
        auto* t = view->find(id);
        // An alert may have no object for a text, as with an empty message; the running edge then
        // stays where it was.
        if (!t) continue;
        box tb = t->content_bounds();
        EXPECT_TRUE(inside(tb, panel)) << id << " " << describe(tb) << " outside " << describe(panel);
        EXPECT_GE(tb.y_min, texts_bottom - 0.01) << id << " overlaps what is above it";
        texts_bottom = tb.y_max;
    }

    auto problems = test::text_fit_problems({view.get()}, size.first, size.second);
    EXPECT_TRUE(problems.empty()) << test::joined_problems(problems);

    auto buttons = find_all(view, [](const display_object& o) { return o.is_button; });
    // Asserted and not just expected, so a wrong number of buttons ends the test before they are
    // measured one by one.
    ASSERT_EQ(buttons.size(), c.buttons.size());
    std::vector<box> taken;
    for (size_t i = 0; i < buttons.size(); ++i) {
        box bb = buttons[i]->content_bounds();
        EXPECT_TRUE(inside(bb, panel)) << "button " << i + 1 << " " << describe(bb);
        EXPECT_GE(bb.y_min, texts_bottom - 0.01) << "button " << i + 1 << " covers the texts";
        for (auto& other : taken) {
            // Two boxes cover each other only if they overlap both across and down. Buttons in a
            // row have no shared width and stacked ones no shared height, so either value is at or
            // below 0.
            double overlap_w = std::min(bb.x_max, other.x_max) - std::max(bb.x_min, other.x_min);
            double overlap_h = std::min(bb.y_max, other.y_max) - std::max(bb.y_min, other.y_min);
            EXPECT_FALSE(overlap_w > 0.5 && overlap_h > 0.5) << "button " << i + 1 << " overlaps another";
        }
        taken.push_back(bb);
        // The cast is unchecked and relies on every drawn button being a group that holds its
        // label.
        auto* label = static_cast<group&>(*buttons[i]).find(alert_ids::button_label);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(inside(label->content_bounds(), bb)) << "label of button " << i + 1;
        auto* t = dynamic_cast<text*>(label);
        ASSERT_NE(t, nullptr);
        // This holds for the label of sixteen words as well, so a label too long for its button
        // may not wrap.
        EXPECT_EQ(t->metrics().lines.size(), 1u) << "a label keeps to one line";
    }
}

std::string layout_name(const ::testing::TestParamInfo<sim_alert_layout::ParamType>& info) {
    auto [size, c] = info.param;
    // The sizes are cut to whole numbers because a dot is not allowed in a test name; a result is
    // "one_button_640x1136".
    return std::string(c.name) + "_" + std::to_string(static_cast<int>(size.first)) + "x" +
           std::to_string(static_cast<int>(size.second));
}

INSTANTIATE_TEST_SUITE_P(native_dialogs, sim_alert_layout,
                         ::testing::Combine(::testing::Values(std::pair{640.0, 1136.0}, std::pair{640.0, 960.0}, std::pair{768.0, 1024.0}),
                                            ::testing::ValuesIn(layout_cases)),
                         layout_name);

TEST(native_dialogs_layout, a_long_message_is_cut_and_ends_in_an_ellipsis_and_short_ones_are_whole) {
    // Builds the view directly, without an engine or open dialogs, so only the layout for a
    // content of 640 by 1136 is at work.
    auto long_parts = build_alert_view("News", long_text(900), {"OK"}, 640, 1136);
    auto* cut = dynamic_cast<text*>(long_parts.view->find(alert_ids::message));
    ASSERT_NE(cut, nullptr);
    const std::string& s = cut->get_text();
    // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are
    // compared.
    EXPECT_EQ(s.substr(s.size() - 3), "\xE2\x80\xA6");
    // An ellipsis alone could have been added to the full text; the shorter length shows that
    // words were really dropped.
    EXPECT_LT(s.size(), long_text(900).size());

    auto short_parts = build_alert_view("News", "All is well.", {"OK"}, 640, 1136);
    EXPECT_EQ(dynamic_cast<text*>(short_parts.view->find(alert_ids::message))->get_text(), "All is well.");
}

TEST(native_dialogs_layout, two_short_buttons_share_a_row_and_long_ones_stack) {
    auto row = build_alert_view("T", "M", {"Cancel", "OK"}, 640, 1136);
    box a = row.buttons[0]->content_bounds(), b = row.buttons[1]->content_bounds();
    // Equal tops put the two in one row, and the first ends before the second begins, so the order
    // given is the order from left to right.
    EXPECT_NEAR(a.y_min, b.y_min, 0.01);
    EXPECT_LT(a.x_max, b.x_min + 0.01);

    auto stack = build_alert_view("T", "M", {"Stay in this round", "Leave and lose nothing"}, 640, 1136);
    a = stack.buttons[0]->content_bounds();
    b = stack.buttons[1]->content_bounds();
    // Here the left edges agree and the first button ends above the second: the longer labels turn
    // the row into a column, in the same order.
    EXPECT_NEAR(a.x_min, b.x_min, 0.01);
    EXPECT_LT(a.y_max, b.y_min + 0.01);
}

// ---- the fake

TEST(fake_native_dialogs, records_alerts_and_answers_as_the_user_or_the_system) {
    fake_native_dialogs fake;
    answer_log first, second;
    // Only this handle is kept, to show later that the first alert is on top again once the second
    // is answered.
    alert_handle a = fake.show_alert("A", "a", {"One", "Two"}, record_into(first));
    fake.show_alert("B", "b", {"OK"}, record_into(second));
    ASSERT_EQ(fake.shown().size(), 2u);
    EXPECT_EQ(fake.top()->title, "B");
    // A number past the last button answers false and leaves the alert open, which is why the next
    // click still finds it.
    EXPECT_FALSE(fake.click(2));  // B has one button
    EXPECT_TRUE(fake.click(1));
    EXPECT_EQ(second, answer_log{"clicked 1"});
    EXPECT_EQ(fake.top()->handle, a);
    // click and cancel name no alert: they act on the newest open one, now the first. With none
    // left, a further cancel answers false.
    EXPECT_TRUE(fake.cancel());
    EXPECT_EQ(first, answer_log{"cancelled"});
    EXPECT_FALSE(fake.cancel());
    EXPECT_EQ(fake.open_alert_count(), 0u);

    fake.set_activity_indicator(true);
    fake.set_activity_indicator(false);
    // The calls are kept one by one and in order, so a test can see that the indicator was shown
    // and then hidden, not just its last state.
    EXPECT_EQ(fake.indicator_calls(), (std::vector<bool>{true, false}));
}

}  // namespace
