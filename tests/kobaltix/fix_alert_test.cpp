#include "kobaltix/dialogs/fix_alert.h"

#include "fw_env.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/syscfg.h"
#include "support/fake_native_dialogs.h"
#include "platform/services/sim_alert_view.h"
#include "platform/services/sim_native_dialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kx_test::fw_env;
using answer_log = std::vector<std::string>;

// The text logged when a request comes due while an alert is open. It is looked for as part of a
// line, so whatever the log puts around it does not matter.
constexpr const char* busy_line = "showNextAlert M.current_alert~=nil";

// "A clicked 1", "B cancelled": which alert heard what.
platform::alert_listener record_into(answer_log& log, const std::string& who) {
    // Copies the name but refers to the log, so the log must live for as long as the alert can
    // still be answered.
    return [&log, who](const platform::event& ev) {
        std::string action = ev.data.value("action", "");
        // Only a click has a button number, counted from 1; a cancelled alert is logged without
        // one.
        if (action == "clicked") action += " " + std::to_string(ev.data.value("index", 0));
        log.push_back(who + " " + action);
    };
}

class fix_alert_test : public ::testing::Test {
protected:
    fix_alert_test() : env(kx_test::on_device()) {
        auto f = std::make_unique<platform::fake_native_dialogs>();
        fake = f.get();
        fake->set_time_source([this] { return env.eng->now(); });
        env.eng->set_dialogs(std::move(f));
        env.reg->get<kx::syscfg>().init();
        testing::internal::CaptureStderr();
    }
    ~fix_alert_test() override { testing::internal::GetCapturedStderr(); }

    kx::fix_alert& queue() { return env.reg->get<kx::fix_alert>(); }
    platform::native_dialogs& dialogs() { return env.eng->dialogs(); }
    void ask(const std::string& title, platform::alert_listener listener = {}) {
        dialogs().show_alert(title, "text of " + title, {"OK", "Cancel"}, std::move(listener));
    }
    std::vector<std::string> titles_shown() const {
        std::vector<std::string> out;
        for (auto& a : fake->shown()) out.push_back(a.title);
        return out;
    }
    int busy_lines() const {
        auto text = fw_env::slurp(env.documents_file("error.log"));
        int n = 0;
        for (auto& line : kx::log::split(text, "\r\n"))
            if (line.find(busy_line) != std::string::npos) ++n;
        return n;
    }

    fw_env env;
    platform::fake_native_dialogs* fake = nullptr;
    answer_log answers;
};

TEST_F(fix_alert_test, three_alerts_asked_at_once_follow_in_call_order_each_100ms_after_the_last_one_went) {
    queue().init();
    ask("A", record_into(answers, "A"));
    ask("B", record_into(answers, "B"));
    ask("C", record_into(answers, "C"));
    // One millisecond short of the delay: the first alert waits its 100 ms too, although nothing
    // is open.
    env.eng->advance(99);
    EXPECT_TRUE(fake->shown().empty());
    env.eng->advance(1);
    EXPECT_EQ(titles_shown(), std::vector<std::string>{"A"});
    // The other two requests also came due, found A open and said so.
    EXPECT_EQ(busy_lines(), 2);

    env.eng->advance(400);  // nothing follows while A is open, however long
    EXPECT_EQ(fake->shown().size(), 1u);
    // Answered at 500, so B is due at 600. The 400 ms that A stayed open do not count towards the
    // delay.
    ASSERT_TRUE(fake->click(2));
    env.eng->advance(99);
    EXPECT_EQ(fake->shown().size(), 1u);
    env.eng->advance(1);
    ASSERT_TRUE(fake->click(1));
    env.eng->advance(100);

    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"A", "B", "C"}));
    std::vector<int64_t> times;
    for (auto& a : fake->shown()) times.push_back(a.shown_at);
    // A at 0 + 100, B at 500 + 100, and C at 600 + 100 because B is answered the moment it
    // appears.
    EXPECT_EQ(times, (std::vector<int64_t>{100, 600, 700}));
    EXPECT_EQ(fake->open_alert_count(), 1u);
    EXPECT_EQ(answers, (answer_log{"A clicked 2", "B clicked 1"}));
    EXPECT_EQ(fake->shown()[1].message, "text of B");
    EXPECT_EQ(fake->shown()[1].buttons, (std::vector<std::string>{"OK", "Cancel"}));
}

TEST_F(fix_alert_test, an_alert_the_system_dismissed_reports_cancelled_and_the_next_still_follows) {
    queue().init();
    ask("A", record_into(answers, "A"));
    ask("B", record_into(answers, "B"));
    env.eng->advance(100);
    ASSERT_TRUE(fake->cancel());
    EXPECT_EQ(answers, answer_log{"A cancelled"});
    env.eng->advance(100);
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"A", "B"}));
    // Cancelled at 100, so the next one comes at 200, just as after a click.
    EXPECT_EQ(fake->shown()[1].shown_at, 200);
}

TEST_F(fix_alert_test, a_listener_that_throws_does_not_stall_the_queue) {
    queue().init();
    ask("A", [](const platform::event&) { throw std::runtime_error("listener broke"); });
    ask("B", record_into(answers, "B"));
    env.eng->advance(100);
    ASSERT_TRUE(fake->click(1));
    // The dialogs catch and count the exception, so it does not reach the code that clicked.
    EXPECT_EQ(fake->listener_failures(), 1);
    // The queue let the alert go before the listener ran, so the exception came too late to leave
    // it marked as open.
    EXPECT_FALSE(queue().alert_on_screen());
    env.eng->advance(100);
    ASSERT_NE(fake->top(), nullptr);
    EXPECT_EQ(fake->top()->title, "B");
}

TEST_F(fix_alert_test, the_alerts_own_listener_runs_after_the_queue_let_it_go_and_planned_the_next) {
    queue().init();
    // Starts with the value the test must not end with, so a listener that is never called fails
    // the check as well.
    bool on_screen_in_listener = true;
    size_t timers_in_listener = 0;
    ask("A", [&](const platform::event&) {
        on_screen_in_listener = queue().alert_on_screen();
        timers_in_listener = env.eng->timers().timer_count();
    });
    env.eng->advance(100);
    // Counted just before the click, so the one extra timer seen in the listener is the one that
    // will show the next alert.
    size_t timers_before = env.eng->timers().timer_count();
    fake->click(1);
    EXPECT_FALSE(on_screen_in_listener);
    EXPECT_EQ(timers_in_listener, timers_before + 1);
}

TEST_F(fix_alert_test, init_installs_the_queue_once) {
    EXPECT_FALSE(queue().is_installed());
    queue().init();
    // The second call must change nothing. Hooking in again would put the queue behind itself, and
    // A would no longer appear after a single delay.
    queue().init();
    EXPECT_TRUE(queue().is_installed());
    ask("A");
    env.eng->advance(100);
    EXPECT_EQ(titles_shown(), std::vector<std::string>{"A"});
    fake->click(1);
    // Long enough for any second copy of A to come due.
    env.eng->advance(1000);
    EXPECT_EQ(fake->shown().size(), 1u);
    EXPECT_EQ(queue().waiting(), 0u);
}

TEST_F(fix_alert_test, alerts_go_straight_to_the_platform_until_init_and_through_the_queue_after) {
    EXPECT_NE(dialogs().show_alert("Before", "", {"OK"}, {}), platform::no_alert);
    EXPECT_EQ(fake->shown().size(), 1u);
    fake->click(1);
    queue().init();
    // The alert does not exist yet when the call returns, so there is no handle to give; the
    // caller hears only through its listener.
    EXPECT_EQ(dialogs().show_alert("After", "", {"OK"}, {}), platform::no_alert);
    EXPECT_EQ(fake->shown().size(), 1u);
    EXPECT_EQ(queue().waiting(), 1u);
}

TEST_F(fix_alert_test, an_answer_given_while_the_platform_is_still_showing_does_not_hold_up_the_queue) {
    // A platform that answers at once, inside its show operation.
    dialogs().set_show_op([this](const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons, platform::alert_listener listener) {
        auto h = fake->show_native_alert(title, message, buttons, std::move(listener));
        // The answer arrives before the handle is returned. A queue that marked the alert as open
        // only on return would then wait for an answer that had already been given.
        fake->click(1, h);
        return h;
    });
    // Comes after the show operation is replaced, so the queue sits on top of the replacement and
    // calls it when an alert is due.
    queue().init();
    ask("A", record_into(answers, "A"));
    env.eng->advance(200);
    ask("B", record_into(answers, "B"));
    env.eng->advance(100);
    EXPECT_EQ(answers, (answer_log{"A clicked 1", "B clicked 1"}));
    EXPECT_FALSE(queue().alert_on_screen());
}

TEST_F(fix_alert_test, an_alert_the_platform_cannot_show_does_not_strand_the_ones_behind_it) {
    dialogs().set_show_op([this](const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons, platform::alert_listener listener) {
        // The listener is dropped unheard, so no answer will ever come to move the queue on; the
        // missing handle is the only sign.
        if (title == "Broken") return platform::no_alert;
        return fake->show_native_alert(title, message, buttons, std::move(listener));
    });
    queue().init();
    ask("A");
    env.eng->advance(100);
    ask("Broken");
    ask("B");
    fake->click(1);
    env.eng->advance(200);
    ASSERT_NE(fake->top(), nullptr);
    EXPECT_EQ(fake->top()->title, "B");
    // A is answered at 100, the failed attempt takes the turn at 200, and B gets the one at 300.
    EXPECT_EQ(fake->top()->shown_at, 300);
}

// ---- on the simulator's own dialogs

class fix_alert_on_simulator : public ::testing::Test {
protected:
    fix_alert_on_simulator() {
        env.reg->get<kx::syscfg>().init();
        env.reg->get<kx::fix_alert>().init();
    }
    platform::sim_native_dialogs& sim() { return dynamic_cast<platform::sim_native_dialogs&>(env.eng->dialogs()); }
    // The title of the alert on screen, or "" when none is.
    std::string title_on_screen() {
        auto* t = env.eng->native_layer()->find(platform::alert_ids::title);
        return t ? t->shown_text() : std::string();
    }

    fw_env env;
    answer_log answers;
};

TEST_F(fix_alert_on_simulator, the_back_key_cancels_the_alert_on_screen_and_the_next_one_follows) {
    env.eng->dialogs().show_alert("First", "", {"OK"}, record_into(answers, "First"));
    env.eng->dialogs().show_alert("Second", "", {"Yes", "No"}, record_into(answers, "Second"));
    env.eng->advance(100);
    EXPECT_EQ(title_on_screen(), "First");
    EXPECT_EQ(sim().open_alert_count(), 1u);

    env.eng->queue_key("back", "down");
    env.eng->queue_key("back", "up");
    // Queued keys and touches are handled as the engine advances, so time has to move before the
    // answer can be seen.
    env.eng->advance(34);
    EXPECT_EQ(answers, answer_log{"First cancelled"});
    EXPECT_EQ(title_on_screen(), "");
    env.eng->advance(100);
    EXPECT_EQ(title_on_screen(), "Second");

    // Button ids end in the button's number, counted from 1, so "2" is "No".
    auto* no = env.eng->native_layer()->find(std::string(platform::alert_ids::button_prefix) + "2");
    ASSERT_NE(no, nullptr);
    // Touches the middle of the button where it really lies, so the test does not depend on the
    // layout of the alert.
    platform::box b = no->content_bounds();
    env.eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    env.eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    env.eng->advance(34);
    EXPECT_EQ(answers, (answer_log{"First cancelled", "Second clicked 2"}));
}

}  // namespace
