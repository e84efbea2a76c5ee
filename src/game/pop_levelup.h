#pragma once
// The level-up popup shown at the end of a level group ("normal") or of a pack. Outside
// "normal" it pays the pack reward once per pack, the coins flying to the coin counter of
// the screen beneath; in "normal" the level counter moves on and a reveal or remove hint is
// given, alternately, the hint's icon flying to its button in the guess scene.
//
// Params: `stageid`, and `fromScene` when a menu opened it (the coins then fly to that
// menu's counter, else to the guess scene's). Everything it starts later is keyed by the
// dialog, and the screens are looked up again when a delayed step fires.
#include "game/game_screen.h"
#include "game/round_rules.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <string>
#include <vector>

namespace kx {
class kobaltix_public;
}

namespace game {

class mgr_game;

class pop_levelup : public game_screen<kx::dlg_scene> {
public:
    static constexpr const char* module_name = "pop_levelup";

    static constexpr int max_flying_coins = 5;
    static constexpr double coin_scale = 0.47;
    static constexpr int64_t coin_start_ms = 100, coin_flight_ms = 500, coin_gap_ms = 200;
    // The counter is redrawn as the last coins arrive: 500 ms a coin, less 300.
    static constexpr int64_t point_redraw_per_coin_ms = 500, point_redraw_less_ms = 300;

    static constexpr int64_t level_delay_ms = 1000, old_level_ms = 1500;
    static constexpr int64_t new_level_delay_ms = 500, new_level_ms = 2000;
    static constexpr int64_t icon_flight_ms = 2000;
    static constexpr double icon_end_scale = 1.3;


    explicit pop_levelup(kx::registry& reg) : game_screen(reg) {}

    // The coins in grp_coin fly to the coin counter of the screen beneath.
    void reward_coin_ani();
    // The level labels go from level - 1 to `level`; with `kind` "reveal" or "remove" the
    // kind's icon flies to its hint button. Restarts a running animation.
    void startLevelAnimation(int level, const std::string& kind);
    void stopLevelAnimation();

    // The level number "normal" shows: the level group the stage is in now.
    int level_number() const;

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;
    bool on_event(platform::event& ev) override;

private:
    void press_continue();
    void show_pack_picture();
    void pay_pack_reward();
    void pay_level_reward();
    void place_continue(double banner_height);
    // The screen whose coin counter the coins fly to.
    std::string point_scene() const;
    void fly_coins();
    void fly_icon(const std::string& kind);

    int _stageid = 0;
    std::string _from_scene;

    platform::timer_id _level_timer = 0;
    platform::transition_id _icon_flight = 0;
    platform::timer_id _coin_timer = 0;
    platform::timer_id _point_timer = 0;
    std::vector<platform::transition_id> _coin_flights;
};

}  // namespace game
