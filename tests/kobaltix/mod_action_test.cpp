/*
 * Runs the action queue against a complete framework with a virtual clock and fake native alerts.
 * A test queues message box records, moves time on with settle, answers the open alert and then
 * checks the titles shown, the links opened, the stored values or the bus notices. A record stays
 * in the queue until its dialog is finished, and the next one follows a second later. Rewards are
 * followed to the purchase counter, and failing commands must still let the queue move on.
 */
#include "kobaltix/services/mod_action.h"

#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_iap.h"
#include "platform/services/engine.h"
#include "support/fake_native_dialogs.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A started framework whose native alerts are the fake's, installed before the start-up so
// the alert queue wraps the fake. Every framework notice the bus carries is written down.
class action_world : public ::testing::Test {
protected:
    action_world() {
        // The counter "point" starts at 10, which is why a reward of 5 later gives 15 and why 10
        // means nothing was paid.
        app.write("kobaltix_app/dat/appparams_google.jsn", R"({"iap_vd_point": 10})");
        // The aid 777 is this app's own id and comes back in the links, as ta when the app itself
        // is the target and as fa when another app is.
        app.write("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "1.0", "aid": "777"})");
        // The virtual clock moves only when a test advances it, so delays can be checked to the
        // millisecond without real waiting.
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()),
            platform::device_profile{});
        auto f = std::make_unique<platform::fake_native_dialogs>();
        // The engine takes ownership below, so the plain pointer is fetched first. It stays valid
        // as long as the engine keeps these dialogs.
        fake = f.get();
        // The fake stamps each alert with the engine's time, which lets a test measure the gap
        // between closing one dialog and showing the next.
        fake->set_time_source([this] { return eng->now(); });
        eng->set_dialogs(std::move(f));
        eng->settings["server"] = "http://ads.test";
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        // The start-up prints the tables it loaded; the test has no use for them.
        testing::internal::CaptureStdout();
        facade = kx::bootstrap(*reg);
        facade->init();
        // Listening starts after init, so notices sent during the start-up are not in the lists
        // and tests can compare them whole.
        eng->runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            // A notice is written as its phase, a space and its type field, for example "kad
            // task_done". A missing type leaves an empty text after the space.
            notices.push_back(ev.phase + " " + ev.data.value("type", ""));
            if (ev.phase == "kad") task_done_fields.push_back(ev.data);
            return false;
        });
        testing::internal::CaptureStderr();
    }
    ~action_world() override {
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        // The facade and the registry go while the notice lists still exist. Left to member
        // destruction, the lists would be destroyed first, as they are declared last.
        facade.reset();
        reg.reset();
    }

    kx::mod_action& actions() { return reg->get<kx::mod_action>(); }
    kx::mod_data& store() { return reg->get<kx::mod_data>(); }
    kx::mod_iap& iap() { return reg->get<kx::mod_iap>(); }

    // Builds a one-button record. The extra fields are merged last, so they can add buttons and
    // commands or replace a default.
    static json msgbox(const std::string& title, json extra = json::object()) {
        json r = {{"type", "msgbox"}, {"title", title}, {"content", "about " + title},
                  {"button1_title", "OK"}};
        r.update(extra);
        return r;
    }
    // Lets the queue's delays and the alert queue's 100 ms run out.
    void settle(int64_t ms = 1200) { eng->advance(ms); }
    // Holds every alert ever shown, closed ones included, in order. A repeated title therefore
    // means the dialog came twice.
    std::vector<std::string> titles_shown() const {
        std::vector<std::string> out;
        for (const auto& a : fake->shown()) out.push_back(a.title);
        return out;
    }
    std::string open_title() const { return fake->top() ? fake->top()->title : ""; }

    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* fake = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> facade;
    std::vector<std::string> notices;
    std::vector<json> task_done_fields;
};

TEST_F(action_world, dialogs_show_one_at_a_time_in_order_each_a_second_after_the_last) {
    actions().run_actions(json::array({msgbox("A"), msgbox("B"), msgbox("C")}));
    // The first dialog has no second to wait, only the alert queue's 100 ms, so 150 ms is enough
    // for it and too short for another.
    settle(150);
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(fake->top()->message, "about A");
    EXPECT_EQ(fake->top()->buttons, (std::vector<std::string>{"OK"}));

    int64_t closed = eng->now();
    ASSERT_TRUE(fake->click(1));
    // At 900 ms the second is not over. The 300 ms that follow bring the total to 1200, past the
    // delay and the alert queue's 100 ms.
    settle(900);
    EXPECT_EQ(titles_shown().size(), 1u) << "the next dialog waits its second";
    settle(300);
    ASSERT_EQ(titles_shown(), (std::vector<std::string>{"A", "B"}));
    EXPECT_GE(fake->shown()[1].shown_at - closed, kx::mod_action::next_action_delay_ms);
    fake->click(1);
    settle();
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"A", "B", "C"}));
    fake->click(1);
    settle();
    // The last record leaves the queue only after its dialog is closed, so both the count and the
    // running flag are checked after a final wait.
    EXPECT_EQ(actions().queued(), 0u);
    EXPECT_FALSE(actions().running());
}

TEST_F(action_world, each_shown_dialog_is_announced_with_its_name) {
    actions().run_action(kx::action_record::from_json(msgbox("A", {{"name", "rate"}})));
    settle(150);
    // The type field of an alert_show notice carries the record's name "rate", not its type
    // "msgbox".
    EXPECT_EQ(notices, (std::vector<std::string>{"alert_show rate"}));
}

TEST_F(action_world, same_type_and_name_is_dropped_while_one_is_queued_or_on_screen) {
    json a = msgbox("first", {{"name", "task"}});
    json b = msgbox("second", {{"name", "task"}});
    json other = msgbox("other", {{"name", "rate"}});
    json unnamed = msgbox("unnamed");
    // Five records go in and four stay: first, other and the two unnamed ones.
    actions().run_actions(json::array({a, b, other, unnamed, unnamed}));
    EXPECT_EQ(actions().queued(), 4u) << "the second 'task' goes, records without a name always stay";
    settle(150);
    actions().run_action(kx::action_record::from_json(msgbox("third", {{"name", "task"}})));
    // The shown record still counts as queued, so the total stays at four and "third" is dropped
    // as its duplicate.
    EXPECT_EQ(actions().queued(), 4u) << "the one on screen counts";

    fake->click(1);
    actions().run_action(kx::action_record::from_json(msgbox("again", {{"name", "task"}})));
    // The click finishes "first" and leaves three, so "again" is accepted and makes four. It goes
    // to the end, behind both unnamed records.
    EXPECT_EQ(actions().queued(), 4u) << "after the first is finished it can come again";
    for (int i = 0; i < 4; ++i) {
        // Waiting comes before clicking, because each dialog opens only after its delay and a
        // click has nothing to answer until then.
        settle();
        fake->click(1);
    }
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"first", "other", "unnamed", "unnamed", "again"}));
}

TEST_F(action_world, noshow_turns_a_record_off_for_good_and_the_next_one_follows) {
    json news = msgbox("news", {{"id", 42}, {"button2_title", "Never"}, {"button2_cmd", "noshow"}});
    actions().run_action(kx::action_record::from_json(news));
    settle(150);
    fake->click(2);
    // The mark is stored under the record's type and id, so it applies to every later record with
    // id 42, whatever its title.
    EXPECT_EQ(store().get("sys", "noshow_msgbox_42"), 1);
    settle();

    actions().run_actions(json::array({news, msgbox("after")}));
    settle(150);
    // A marked record still takes its turn. After 150 ms nothing new is up, and "after" needs the
    // full second that follows a finished record.
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"news"})) << "the marked record shows nothing";
    settle(1000);
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"news", "after"}));
}

TEST_F(action_world, a_record_that_is_no_msgbox_is_finished_unseen) {
    // The unsupported record is finished without an alert but still costs the second before the
    // next one, as a marked record does.
    actions().run_actions(json::array({json{{"type", "other"}, {"title", "x"}}, msgbox("after")}));
    settle(150);
    EXPECT_TRUE(fake->shown().empty());
    settle(1000);
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"after"}));
}

// The back key (a system dismissal) answers for the middle of three buttons, else the first.
TEST_F(action_world, back_key_runs_the_middle_of_three_buttons_else_the_first) {
    struct row {
        int buttons;
        int runs;
    };
    for (row r : {row{1, 1}, row{2, 1}, row{3, 2}}) {
        int pressed = 0;
        kx::action_record rec;
        rec.type = "msgbox";
        rec.title = std::to_string(r.buttons) + " buttons";
        for (int n = 0; n < r.buttons; ++n) {
            rec.button_title[n] = "B" + std::to_string(n + 1);
            rec.button_cmd[n] = "callback";
            // The index is captured by value because n changes with the loop, and the stored
            // number counts from 1 like the buttons. The variable pressed is captured by reference
            // and lives for one row, so each dialog has to end within its row.
            rec.button_func[n] = [&pressed, n] { pressed = n + 1; };
        }
        actions().run_action(rec);
        settle(150);
        ASSERT_EQ(open_title(), rec.title);
        ASSERT_TRUE(fake->cancel());
        // With three buttons the dismissal must run button 2. With two it must run button 1, not
        // the last one.
        EXPECT_EQ(pressed, r.runs) << r.buttons << " buttons";
        settle();
    }
}

TEST_F(action_world, update_and_install_open_the_tracking_link) {
    json rec = msgbox("offer", {{"adid", 9}, {"ad_tag", "home"}, {"ad_method", "mko"},
                                {"button1_cmd", "updateapp"}, {"button2_title", "Get"}, {"button2_cmd", "installapp,555,x"}});
    actions().run_action(kx::action_record::from_json(rec));
    settle(150);
    fake->click(1);
    settle();
    // A click closes the dialog, so the same record is queued again to try its second button. That
    // works because the record has no name and the first showing is finished.
    actions().run_action(kx::action_record::from_json(rec));
    settle(150);
    fake->click(2);
    ASSERT_EQ(fake->opened_urls().size(), 2u);
    const std::string& update = fake->opened_urls()[0];
    // Searching backwards from position 0 can match only at the start, so this checks the link's
    // prefix.
    EXPECT_EQ(update.rfind("http://ads.test/l/?", 0), 0u) << update;
    // The update link ignores the record's own adid 9 and method "mko": it carries ad=0, no am,
    // and the app's own id as target.
    EXPECT_NE(update.find("ad=0"), std::string::npos) << update;
    EXPECT_NE(update.find("ta=777"), std::string::npos) << "this app's own store page: " << update;
    EXPECT_EQ(update.find("am="), std::string::npos) << "an empty method stays out: " << update;
    const std::string& install = fake->opened_urls()[1];
    EXPECT_NE(install.find("ad=9"), std::string::npos) << install;
    // The target is the first argument of the command "installapp,555,x". Here the record's adid
    // and method do go into the link.
    EXPECT_NE(install.find("ta=555"), std::string::npos) << install;
    EXPECT_NE(install.find("am=mko"), std::string::npos) << install;
    EXPECT_NE(install.find("fa=777"), std::string::npos) << install;
}

TEST_F(action_world, rate_with_a_reward_opens_the_store_sets_rated_then_the_notice_pays) {
    json rate = msgbox("Rate us", {{"name", "rate"}, {"adid", 3}, {"ad_method", "rrw"}, {"button1_title", "Rate"},
                                   {"button1_cmd", "rate"}, {"reward_count", 5}, {"reward_name", "coins"},
                                   {"reward_var", "point"}});
    actions().run_action(kx::action_record::from_json(rate));
    settle(150);
    fake->click(1);
    // The rated mark is set by the click itself, before the reward notice appears.
    EXPECT_EQ(store().get("sys", "rated"), 1);
    ASSERT_EQ(fake->opened_urls().size(), 1u);
    EXPECT_NE(fake->opened_urls()[0].find("ta=777"), std::string::npos);
    settle(900);
    // The reward notice is queued like any other dialog, so it is not up after 900 ms and is after
    // 1200.
    EXPECT_EQ(titles_shown().size(), 1u);
    settle(300);
    ASSERT_EQ(titles_shown().size(), 2u);
    EXPECT_EQ(fake->top()->title, "Reward");
    EXPECT_EQ(fake->top()->message, "You got 5 coins!");
    fake->click(1);
    // Checked after the notice is closed: the starting 10 plus the reward of 5.
    EXPECT_EQ(iap().iap_get_var("point"), 15);
    ASSERT_EQ(task_done_fields.size(), 1u);
    EXPECT_EQ(task_done_fields[0]["type"], "task_done");
    EXPECT_EQ(task_done_fields[0]["reward_var"], "point");
    EXPECT_EQ(task_done_fields[0]["reward_count"], 5);
}

TEST_F(action_world, a_reward_notice_asked_for_while_nothing_shows_shows_at_once_and_back_pays_too) {
    // Nothing is on screen or waiting, so the notice needs no second and is up within 150 ms.
    actions().run_reward_action(2, "hints", "reveal");
    settle(150);
    ASSERT_EQ(open_title(), "Reward");
    fake->cancel();
    // This counter has no starting value in the app's parameters, so the 2 paid are the whole
    // amount. Dismissing the notice answers for its one button and pays like a click.
    EXPECT_EQ(iap().iap_get_var("reveal"), 2);
    EXPECT_EQ(notices.back(), "kad task_done");
}

TEST_F(action_world, held_records_wait_for_the_next_start) {
    // The second argument queues the record without starting the queue, so even the full wait
    // shows nothing.
    actions().run_action(kx::action_record::from_json(msgbox("held")), true);
    settle();
    EXPECT_TRUE(fake->shown().empty());
    actions().delay_run_next_action();
    settle();
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"held"}));
}

TEST_F(action_world, a_resume_takes_up_a_held_record) {
    actions().run_action(kx::action_record::from_json(msgbox("held")), true);
    // The suspend and resume pair takes the place of an explicit start: the resume must set the
    // queue going by itself.
    eng->system_event("applicationSuspend");
    eng->system_event("applicationResume");
    settle();
    EXPECT_EQ(titles_shown(), (std::vector<std::string>{"held"}));
}

// A command that fails in any way still finishes its dialog, and the next one shows.
TEST_F(action_world, a_failing_command_never_stalls_the_queue) {
    struct row {
        const char* what;
        json fields;
        // Set for the throwing callback only. The other rows leave it empty.
        std::function<void()> func;
    };
    std::vector<row> rows = {
        {"reward without a counter", {{"button1_cmd", "reward,5"}}, {}},
        {"reward of no number", {{"button1_cmd", "reward,lots"}, {"reward_var", "point"}}, {}},
        {"reward out of any range", {{"button1_cmd", "reward,1e18"}, {"reward_var", "point"}}, {}},
        {"reward taking coins away", {{"button1_cmd", "reward,-500"}, {"reward_var", "point"}}, {}},
        {"unknown command", {{"button1_cmd", "dance,3"}}, {}},
        {"button without a command", json::object(), {}},
        {"throwing callback", {{"button1_cmd", "callback"}}, [] { throw std::runtime_error("boom"); }},
    };
    for (const auto& r : rows) {
        kx::action_record failing = kx::action_record::from_json(msgbox(r.what, r.fields));
        // A function cannot come from JSON, so it is put on the record after parsing.
        failing.button_func[0] = r.func;
        actions().run_actions({failing, kx::action_record::from_json(msgbox(std::string("after ") + r.what))});
        settle(150);
        ASSERT_EQ(open_title(), r.what);
        fake->click(1);
        // The alert must be gone right after the click, even when the command threw. A dialog left
        // open would hold up the "after" record.
        EXPECT_EQ(fake->open_alert_count(), 0u) << r.what;
        settle();
        EXPECT_EQ(open_title(), std::string("after ") + r.what) << r.what;
        fake->click(1);
        settle();
        EXPECT_EQ(actions().queued(), 0u) << r.what;
    }
    // The balance is compared once, after every row. It is still the starting 10, so neither the
    // huge nor the negative reward touched it.
    EXPECT_EQ(iap().iap_get_var("point"), 10) << "nothing was paid";
    EXPECT_TRUE(task_done_fields.empty());
}

}  // namespace
