// The round-complete popup over the guess scene of a regular round, as the scene opens it:
// the coin counter redrawn when the last coin has landed, also after the popup has closed,
// and nothing at all once the scene is gone.
#include "complete_world.h"
#include "game/scn_guess.h"

#include <gtest/gtest.h>

namespace {

using complete_test::complete_world;

// The popup over the guess scene of a regular round, as the scene opens it.
class pop_complete_over_play : public testing::Test {
protected:
    void SetUp() override {
        w.fw().set_app_value("noFirstUser", true);
        w.set_param("level_complete_reward", 4);
        w.eng->scenes().goto_scene(game::scn_guess::scene_name, {"", 0, {{"stageid", 1}}});
        w.eng->advance(1500);
        ASSERT_NE(game::scn_guess::find(w.reg()), nullptr);
    }
    // The first text below the guess scene's coin counter.
    std::string counter() {
        auto* scene = w.eng->scenes().get_scene(game::scn_guess::scene_name);
        auto* grp = scene ? scene->view()->find("grp_point") : nullptr;
        return grp ? text_below(*grp) : std::string();
    }
    static std::string text_below(platform::display_object& o) {
        if (auto t = o.shown_text(); !t.empty()) return t;
        if (auto* g = dynamic_cast<platform::group*>(&o))
            for (auto& c : g->children())
                if (auto t = text_below(*c); !t.empty()) return t;
        return {};
    }
    complete_world w{"normal"};
};

TEST_F(pop_complete_over_play, the_counter_is_redrawn_when_the_last_of_four_coins_has_landed) {
    std::string before = counter();
    auto* pop = w.show(complete_world::regular(3, 1));
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->coins().size(), 4u);
    int64_t due = game::pop_complete::counter_refresh_ms(4);
    EXPECT_EQ(due, 2600);
    w.eng->advance(due - 40);
    EXPECT_EQ(counter(), before);
    w.eng->advance(80);
    EXPECT_EQ(counter(), std::to_string(w.coins()));
    EXPECT_NE(counter(), before);
}

TEST_F(pop_complete_over_play, the_refresh_still_comes_after_the_popup_closed_and_not_once_the_scene_is_gone) {
    std::string before = counter();
    ASSERT_NE(w.show(complete_world::regular(3, 1)), nullptr);
    w.eng->advance(100);
    w.popups().hideTop();
    w.eng->advance(2600);
    EXPECT_EQ(counter(), std::to_string(w.coins())) << "the guess scene's counter, found when the refresh came";
    EXPECT_NE(counter(), before);

    // Closed at once, and the guess scene left before the level-end request and the refresh.
    ASSERT_NE(w.show(complete_world::regular(4, 1)), nullptr);
    w.popups().hideTop();
    w.eng->scenes().goto_scene("scn_mainmenu");
    w.eng->advance(3500);
    EXPECT_EQ(game::scn_guess::find(w.reg()), nullptr);
}

}  // namespace
