// The share chooser opened through the popup manager over the real entry script, its
// choices answered on the simulator's YES/NO share alert.
#include "game/pop_share.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/mod_utils.h"
#include "support/edited_app.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using nlohmann::json;

// The fixture runs the started "normal" game and records how a share ends: a runtime listener
// copies the data of "kshare" events into results. Tests open the chooser, press one of its
// buttons, wait with closed() until the popup is gone, and then read results or answer the
// simulator's alert.
class share_chooser : public ::testing::Test {
protected:
    test::game_driver game{"normal"};
    std::vector<json> results;
    platform::listener_id listener = 0;

    void SetUp() override {
        game.start();
        listener = game.eng().runtime().add_listener("kobaltixEvent", [this](platform::event& ev) {
            if (ev.phase == "kshare") results.push_back(ev.data);
            return false;
        });
    }
    // The listener's lambda holds this and writes to results. As a later member, results is
    // destroyed before game, so the listener has to go while both still exist.
    void TearDown() override { game.eng().runtime().remove_listener(listener); }

    void open(json params) {
        kx::popup_options o;
        o.isModal = true;
        o.effect = "fromBottom";
        o.bgalpha = 0.5;
        o.params = std::move(params);
        game.popups().show(game::pop_share::module_name, o);
        game.advance(500);
    }
    game::pop_share* popup() {
        // A popup that is not open comes out as null here, which open() callers assert against and
        // closed() waits for.
        return dynamic_cast<game::pop_share*>(game.popups().getScene(game::pop_share::module_name).get());
    }
    bool closed() {
        return game.wait_for([&] { return popup() == nullptr; }, 1000);
    }
};

// No kind is passed, so the expected title is the one for "guess". Time is moved on after the
// queued key, so that a close it might cause would have shown.
TEST_F(share_chooser, its_title_is_the_kinds_own_and_the_back_key_leaves_it_open) {
    open({{"answer", "CAT"}});
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(game.text_of("lbl_shareto"), game.modules().get<kx::mgr_lang>().getString("mgr_share_title_guess"));
    game.eng().queue_key("back", "up");
    game.advance(500);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(share_chooser, cancel_closes_it_and_ends_the_share_as_cancelled) {
    open({{"answer", "CAT"}});
    ASSERT_TRUE(game.tap("btn_cancel"));
    EXPECT_TRUE(closed());
    game.advance(200);
    // Exactly one result is wanted, so a cancel that reported twice would fail. A result without
    // an action reads as empty and fails the next check instead of throwing.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].value("action", ""), "cancelled");
    // No share was asked for: no simulator alert.
    EXPECT_FALSE(game.shown("YES"));
}

// One press and its expected report. With btn_sharetwitter and NO, the result must name "twitter"
// and have the action "cancelled"; the YES rows expect "sent".
struct choice_case {
    const char* button;
    const char* service;
    const char* answer;   // on the simulator's alert
    const char* action;   // of the share's result
};

// TEST_P needs the parameter interface beside the fixture. A class of its own leaves the plain
// TEST_F cases without a parameter.
class share_choices : public share_chooser, public ::testing::WithParamInterface<choice_case> {};

TEST_P(share_choices, each_service_shares_through_the_simulator_and_reports_its_answer) {
    auto c = GetParam();
    open({{"answer", "CAT"}, {"app_name", "Pic Quiz"}});
    ASSERT_TRUE(game.tap(c.button));
    EXPECT_TRUE(closed());
    // The condition does the tapping itself: it is tried until the answer can be tapped, since the
    // alert need not be up yet when the chooser has gone.
    ASSERT_TRUE(game.wait_for([&] { return game.tap_text(c.answer); }, 1000)) << "no simulator alert";
    ASSERT_TRUE(game.wait_for([&] { return !results.empty(); }, 1000));
    EXPECT_EQ(results.back().value("service_name", ""), c.service);
    EXPECT_EQ(results.back().value("action", ""), c.action);
    EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(services, share_choices,
                         ::testing::Values(choice_case{"btn_sharefacebook", "facebook", "YES", "sent"},
                                           choice_case{"btn_sharetwitter", "twitter", "NO", "cancelled"},
                                           choice_case{"btn_shareinstagram", "instagram", "YES", "sent"}));

TEST_F(share_chooser, shares_with_the_kind_it_was_opened_for_and_facebook_adds_its_service_name) {
    struct kind_case {
        json params;
        // The expected kind. The first row passes none, which makes "guess" the default.
        const char* kind;
    } cases[] = {{json{{"answer", "CAT"}}, "guess"}, {json{{"answer", "CAT"}, {"kind", "complete"}}, "complete"}};
    auto& lang = game.modules().get<kx::mgr_lang>();
    for (auto& k : cases) {
        SCOPED_TRACE(k.kind);
        open(k.params);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->kind(), k.kind);
        // The default kind must not be written into the caller's params, so the first row still
        // holds only its answer.
        EXPECT_EQ(popup()->params(), k.params);
        ASSERT_TRUE(game.tap("btn_sharefacebook"));
        ASSERT_TRUE(closed());
        auto& shared = game.modules().get<kx::mod_share>().current();
        ASSERT_TRUE(shared.has_value());
        EXPECT_EQ(shared->service_name, "facebook");
        std::string kind = k.kind;
        json with_service = k.params;
        with_service["service_name"] = "facebook";
        // The expected text comes from the same lookup, with keys from the most specific to the
        // most general: for "complete", share_message_complete_facebook, then
        // share_message_complete, then share_message. Rewording the table therefore does not break
        // the test.
        EXPECT_EQ(shared->message,
                  lang.getString(json::array({"share_message_" + kind + "_facebook", "share_message_" + kind, "share_message"}),
                                 with_service));
        ASSERT_TRUE(game.wait_for([&] { return game.tap_text("NO"); }, 1000));
        ASSERT_TRUE(game.wait_for([&] { return results.size() == 1; }, 1000));
        // One game serves both rows, so the old result must go or the next wait for a single
        // result would start with one already counted.
        results.clear();
        game.advance(200);
    }
}

TEST(share_chooser_errors, on_error_alerts_only_with_a_title_and_a_text_and_always_calls_the_callers_handler) {
    struct error_case {
        const char* removed;  // string keys taken out of the build's table
        size_t alerts;
    } cases[] = {{"", 1}, {"shareerror_title", 0}, {"shareerror_message", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        test::edited_app app("normal");
        if (*c.removed) {
            std::string file = std::string(KX_SOURCE_DIR) + "/apps/normal/kobaltix_app/lang/lang.jsn";
            auto lang = json::parse(std::ifstream(file));
            lang.erase(c.removed);
            // The table without the key is written before start(), so the app starts with the
            // string already missing.
            app.write("kobaltix_app/lang/lang.jsn", lang.dump());
        }
        app.start();
        kx::popup_options o;
        o.params = {{"answer", "CAT"}};
        auto& popups = app.modules().get<kx::mgr_popup>();
        popups.show(game::pop_share::module_name, o);
        app.eng().advance(200);
        auto* p = dynamic_cast<game::pop_share*>(popups.getScene(game::pop_share::module_name).get());
        ASSERT_NE(p, nullptr);
        int called = 0;
        p->set_params_on_error([&] { ++called; });
        // The callback is made while the popup is open but called after it is hidden. From then on
        // p may dangle, so only on_error and the local counter are used.
        auto on_error = p->onError("facebook");
        // The error comes back after the chooser has gone.
        popups.hide(game::pop_share::module_name);
        app.eng().advance(200);
        on_error();
        app.eng().advance(200);
        EXPECT_EQ(app.eng().dialogs().open_alert_count(), c.alerts);
        // The caller's handler runs once in all three rows, also where a missing string keeps the
        // alert from showing.
        EXPECT_EQ(called, 1);
    }
}

}  // namespace
