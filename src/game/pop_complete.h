#pragma once
// The round-complete popup: the solved answer with a running wave, the picture, the coins of
// a first clear flying to the guess scene's counter, the beat line. Behind the scenes it does
// the solved level's books before it is even visible: the level is marked clear, the stage
// moves on to its next level and a finished pack owes its level-up popup, so closing it by
// any means loses nothing.
//
// Two pieces of delayed work outlive the popup on purpose: the level-end request and the
// coin counter's refresh. They look the guess scene up when they fire (scn_guess::find,
// and reward_host::find for the counter) and hold nothing of the popup. Everything else it starts is keyed by the popup and ends
// with it.
#include "game/game_screen.h"
#include "game/round_record.h"
#include "game/round_rules.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/display_object.h"
#include "platform/core/scheduler.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kx {
class kobaltix_public;
class mgr_lang;
}  // namespace kx

namespace game {

class mgr_game;

class pop_complete : public game_screen<kx::dlg_scene> {
public:
    static constexpr const char* module_name = "pop_complete";
    static constexpr const char* layout_file = "pop_complete.tui";
    static constexpr int64_t grow_ms = 1000;
    static constexpr int64_t star_delay_ms = 800, star_grow_ms = 300;
    static constexpr int64_t level_end_delay_ms = 500;
    static constexpr int64_t wave_every_ms = 200, wave_leg_ms = 100;
    static constexpr double wave_height = 10;
    static constexpr int64_t coin_start_ms = 100, coin_flight_ms = 500, coin_gap_ms = 200;
    static constexpr int most_coins = 5;
    static constexpr const char* coin_picture = "images/spr_reward_coin.png";

    explicit pop_complete(kx::registry& reg);

    // When the guess scene redraws its counter after a flight of n coins, from the popup's
    // creation.
    static int64_t counter_refresh_ms(int coins) { return (coin_flight_ms + coin_gap_ms) * coins - coin_gap_ms; }

    // ---- What is shown, for tests
    const nlohmann::json& round() const { return _round; }
    // The coins flying, in order.
    const std::vector<std::shared_ptr<platform::image>>& coins() const { return _coins; }
    const std::vector<std::shared_ptr<platform::text>>& fixed_texts() const { return _text_objs; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;
    bool on_event(platform::event& ev) override;

private:
    void add_clicks();
    void share(const std::string& service);
    void open_wiki();

    void scale_picture();
    void take_round();
    void show_texts();
    void show_picture();
    void show_round_number();
    void place_bottom_buttons(double banner_height);
    void pay_reward();
    void do_level_books();
    void ask_level_end();
    void show_beat();
    void set_up_rate_button();
    void show_continue_alone();
    void drop_perfect();
    void show_license();

    // The answer in the grid band, every cell filled in, then the wave.
    void show_answer();
    void clear_grid();
    void place_cell(int cell, double x, double y);
    void place_fixed(const std::string& ch, double x, double y, double box_height);
    void start_wave();
    void wave_once();
    void fly_coins();

    void grow_from_half(const char* id);
    void set_shown(const std::string& id, bool shown) const;
    // The game type's text of the round record (absent: empty).
    std::string round_text(const char* key) const;

    kx::mgr_lang& lang() const;
    // Work that must run after the popup closed is dropped only with the game itself.
    platform::owner_ref game_owner() const;

    platform::engine& _eng;
    double _w, _h;
    std::string _gametype;
    nlohmann::json _params;
    bool _guide = false;
    int _levelid = 0, _stageid = 0;
    nlohmann::json _round;  // roundObj
    std::shared_ptr<round_record> _record;  // a regular round's; none for the guide round
    std::shared_ptr<platform::image> _guess_image;
    std::vector<std::shared_ptr<platform::text>> _text_objs;  // textObj
    double _scale = 1;
    double _grids_y = 0;
    kx::tui_layout::extent _grids_box;  // of `bg_grids` as loaded
    // Per placed cell, its button and its label.
    std::vector<std::vector<platform::object_ref>> _wave_cells;
    platform::timer_id _ani_timer = 0;       // the wave
    platform::timer_id _rewarding_ani = 0;   // the coin flight's start
    std::vector<platform::transition_id> _reward_tweens;
    std::vector<std::shared_ptr<platform::image>> _coins;
    bool _listening = false;
};

}  // namespace game
