// The screen base under a probe screen of its own, over the real "normal" build on the
// virtual clock: presses reach the work wired to their button's id unless the screen holds
// them back, delayed work never reaches a screen that has gone, and the reward hosts are
// found by name.
#include "game/game_screen.h"
#include "game/reward_host.h"
#include "game/scn_mainmenu.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// What the probe saw; kept by the test, so it outlives the probe.
struct seen {
    int back = 0;
    int key = 0;
    int late = 0;
    int created = 0;
};

class probe : public game::game_screen<platform::scene> {
public:
    probe(kx::registry& reg, seen& s, bool& held) : game_screen(reg), _seen(s), _held(held) {}

protected:
    void create_scene(platform::event&) override {
        ++_seen.created;
        if (!load_layout("scn_guess.tui")) return;
        click("btn_back", [this] { ++_seen.back; });
        click_numbered("btn_key", [this](int n) { _seen.key = n; });
        later(1000, [this] { ++_seen.late; });
    }
    void destroy_scene(platform::event&) override {
        end_life();
        drop_layout();
    }
    std::optional<bool> hold_press() const override {
        if (_held) return true;
        return std::nullopt;
    }

private:
    seen& _seen;
    bool& _held;
};

class screen_base : public ::testing::Test {
protected:
    test::game_driver game{"normal"};
    seen s;
    bool held = false;

    void SetUp() override {
        game.start();
        game.eng().scenes().register_scene(
            "scn_probe", [this] { return std::make_unique<probe>(game.modules(), s, held); });
        game.eng().scenes().goto_scene("scn_probe");
        game.advance(300);
        ASSERT_EQ(game.scene(), "scn_probe");
    }
    void tap(const std::string& id) {
        game.advance(test::game_driver::press_gap_ms);
        ASSERT_TRUE(game.tap(id)) << id;
    }
};

TEST_F(screen_base, presses_reach_the_work_of_their_id_unless_the_screen_holds_them) {
    tap("btn_back");
    tap("btn_key3");
    EXPECT_EQ(s.back, 1);
    EXPECT_EQ(s.key, 3);
    held = true;
    tap("btn_back");
    tap("btn_key5");
    EXPECT_EQ(s.back, 1);
    EXPECT_EQ(s.key, 3);
}

TEST_F(screen_base, delayed_work_runs_while_the_screen_is_there_and_never_after) {
    game.advance(800);
    EXPECT_EQ(s.late, 1);
    // Again, left before its work is due.
    game.eng().scenes().goto_scene("scn_mainmenu");
    game.advance(300);
    game.eng().scenes().goto_scene("scn_probe");
    game.advance(300);
    ASSERT_EQ(s.created, 2);
    game.eng().scenes().goto_scene("scn_mainmenu");
    game.advance(3000);
    EXPECT_EQ(game.scene(), "scn_mainmenu");
    EXPECT_EQ(s.late, 1);
}

TEST_F(screen_base, reward_hosts_are_the_screens_that_take_rewards) {
    auto& reg = game.modules();
    EXPECT_EQ(game::reward_host::find(reg, "scn_probe"), nullptr);
    EXPECT_EQ(game::reward_host::find(reg, "scn_nothing"), nullptr);
    game.eng().scenes().goto_scene("scn_mainmenu");
    game.advance(300);
    auto* menu = dynamic_cast<game::scn_mainmenu*>(game.eng().scenes().current());
    ASSERT_NE(menu, nullptr);
    auto* host = game::reward_host::find(reg, "scn_mainmenu");
    ASSERT_EQ(host, static_cast<game::reward_host*>(menu));
    EXPECT_EQ(host->getPointPos().x, menu->getPointPos().x);
    // The menu has no hint buttons: a hint reward has nowhere to fly there.
    EXPECT_FALSE(host->hint_target("reveal"));
}

}  // namespace
