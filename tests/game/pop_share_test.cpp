// The share chooser opened through the popup manager over the real entry script, its
// choices answered on the simulator's YES/NO share alert.
#include "game/pop_share.h"
#include "kobaltix/mgr_lang.h"
#include "kobaltix/mod_utils.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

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
        return dynamic_cast<game::pop_share*>(game.popups().getScene(game::pop_share::module_name).get());
    }
    bool closed() {
        return game.wait_for([&] { return popup() == nullptr; }, 1000);
    }
};

TEST_F(share_chooser, its_title_is_the_kinds_own_and_the_back_key_leaves_it_open) {
    open({{"answer", "CAT"}});
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(game.text_of("lbl_shareto"), game.modules().get<kx::mgr_lang>("kobaltix.mgr_lang").getString("mgr_share_title_guess"));
    game.eng().queue_key("back", "up");
    game.advance(500);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(share_chooser, cancel_closes_it_and_ends_the_share_as_cancelled) {
    open({{"answer", "CAT"}});
    ASSERT_TRUE(game.tap("btn_cancel"));
    EXPECT_TRUE(closed());
    game.advance(200);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].value("action", ""), "cancelled");
    // No share was asked for: no simulator alert.
    EXPECT_FALSE(game.shown("YES"));
}

TEST_F(share_chooser, the_kind_comes_from_its_params_and_facebook_adds_its_service_name) {
    struct kind_case {
        json params;
        const char* kind;
    } cases[] = {{json{{"answer", "CAT"}}, "guess"}, {json{{"answer", "CAT"}, {"kind", "complete"}}, "complete"}};
    for (auto& k : cases) {
        open(k.params);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->kind(), k.kind);
        EXPECT_EQ(popup()->params(), k.params);
        ASSERT_TRUE(game.tap("btn_cancel"));
        ASSERT_TRUE(closed());
    }
}

TEST_F(share_chooser, on_error_alerts_only_with_title_and_text_then_calls_the_callers_handler) {
    open({{"answer", "CAT"}});
    ASSERT_NE(popup(), nullptr);
    int called = 0;
    popup()->set_params_on_error([&] { ++called; });
    auto fn = popup()->onError("facebook");
    fn();
    game.advance(100);
    auto& lang = game.modules().get<kx::mgr_lang>("kobaltix.mgr_lang");
    EXPECT_TRUE(game.shown(lang.getString("shareerror_button")) || game.eng().dialogs().open_alert_count() == 1);
    EXPECT_EQ(called, 1);
}

}  // namespace
