// The hint offer popups in "normal": an empty reveal counter opens the offer, its free button
// leads to the task list, a video task pays, and the offer closes as the reward arrives.
#include "game/pop_buyhint.h"

#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::game_driver;
using nlohmann::json;

// One task that pays into "reveal", the same counter offer_world empties, so with the default
// count of 3 a paid task takes it from 0 to 3.
json video_task(json reward_count = 3) {
    return {{"adid", 61}, {"aid", "601"}, {"ad_method", "tvg"}, {"priority", 1}, {"reward_name", "reveals"},
            {"reward_var", "reveal"}, {"reward_count", reward_count}};
}

// Brings a started game into the guess scene of stage 1 with no reveals left. The task list is
// given before any offer can open, since whether the offer has a free button depends on it.
struct offer_world {
    explicit offer_world(json tasks = json::array({video_task()})) {
        game.start();
        game.modules().get<kx::mod_ads_data>().set_ads_data({{"task", tasks}});
        game.fw().set_app_value("noFirstUser", true);
        platform::scene_options to_guess;
        to_guess.params = {{"stageid", 1}};
        game.eng().scenes().goto_scene("scn_guess", to_guess);
        game.advance(2500);
        // Emptied last, once the scene has settled, so that btn_reveal has nothing to spend and
        // must open the offer.
        game.fw().iap_set_var("reveal", 0);
    }
    bool open(const std::string& name) { return game.popups().getScene(name) != nullptr; }
    // Returns void because the ASSERT macros leave the function with a bare return.
    void ask_reveal() {
        ASSERT_TRUE(game.tap("btn_reveal"));
        game.advance(600);
        ASSERT_TRUE(open("pop_buyreveal"));
    }
    game_driver game{"normal"};
};

TEST(pop_buyhint, an_empty_reveal_counter_leads_through_the_task_list_to_a_paid_reward_that_stays) {
    offer_world w;
    w.ask_reveal();
    ASSERT_TRUE(w.game.shown("btn_free"));
    ASSERT_TRUE(w.game.tap("btn_free"));
    w.game.advance(600);
    ASSERT_TRUE(w.open("scene_ad_task")) << "at_buyfree 2: the task list";
    // The rows' presses keep the app's press window (1500 ms) from the free button's.
    w.game.advance(1000);
    ASSERT_TRUE(w.game.tap("btn_task_0"));
    w.game.advance(1800);
    EXPECT_FALSE(w.open("scene_ad_task"));
    EXPECT_TRUE(w.open("pop_buyreveal")) << "the offer waits for the reward";
    ASSERT_TRUE(w.game.tap_text("OK")) << "the reward notice";
    w.game.advance(800);
    EXPECT_FALSE(w.open("pop_buyreveal")) << "task_done closes the offer";
    EXPECT_EQ(w.game.fw().iap_get_var("reveal"), 3);
    EXPECT_EQ(w.game.text_of("lbl_reveal"), "3") << "the guess scene shows the new count";

    // The reward must outlast the run: after the restart the counter reads 3 again, neither back
    // at 0 nor paid a second time to 6.
    w.game.restart();
    EXPECT_EQ(w.game.fw().iap_get_var("reveal"), 3);
}

TEST(pop_buyhint, without_tasks_there_is_no_free_button_and_the_back_key_leaves_the_offer) {
    offer_world w(json::array());
    w.ask_reveal();
    EXPECT_FALSE(w.game.shown("btn_free"));
    w.game.eng().key_event("back", "up");
    w.game.advance(600);
    // The popup still stands after the back key: "leaves the offer" in the test's name means that
    // the key does not close it. The cancel button below does.
    EXPECT_TRUE(w.open("pop_buyreveal"));
    ASSERT_TRUE(w.game.tap("btn_cancel"));
    w.game.advance(600);
    EXPECT_FALSE(w.open("pop_buyreveal"));
    EXPECT_FALSE(w.open("scene_ad_task")) << "at_buyclose 0 offers nothing on the way out";
}

}  // namespace
