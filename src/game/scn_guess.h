#pragma once
// The guess scene: the play screen of every game type. It plays the rounds of one stage
// one after another from the layout "scn_guess.tui": picture (plain, under boards or
// zoomed), answer grid, letter keys, hints, and the guide round that teaches the game.
//
// Everything the scene schedules (key pop-in, touch blocker, nudge, key flights, board
// falls, zoom) is keyed by the scene's lifetime, so none of it fires once the scene is
// destroyed; the locks and counters are members, so every creation starts them cleared.
#include "game/game_screen.h"
#include "game/guess_rules.h"
#include "game/reward_host.h"
#include "game/round_record.h"
#include "game/round_rules.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/display_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {
class kobaltix_public;
struct popup_options;
}  // namespace kx

namespace game {

class mgr_game;

class scn_guess : public game_screen<platform::scene>, public reward_host {
public:
    static constexpr const char* scene_name = "scn_guess";
    static constexpr int64_t pop_in_delay_ms = 100;
    static constexpr int64_t key_step_ms = 80;
    static constexpr int64_t key_flight_ms = 50;
    static constexpr int64_t complete_delay_ms = 100;
    static constexpr int64_t board_fall_ms = 1000;
    static constexpr int64_t fly_off_tail_ms = 700;
    static constexpr int64_t zoom_ms = 1000;
    static constexpr int64_t nudge_every_ms = 10000;
    static constexpr int64_t nudge_move_ms = 70;

    explicit scn_guess(kx::registry& reg) : game_screen(reg) {}

    // The live guess scene, or nullptr once it is gone. Delayed work of the popups looks
    // the scene up again through this rather than keeping a pointer to it.
    static scn_guess* find(kx::registry& reg);

    // Where reward coins fly to, in content coordinates.
    platform::point getPointPos() const override;
    // Redraws the coin counter.
    void updatePoint() override;
    // The reveal and remove buttons take their hints.
    std::optional<platform::point> hint_target(std::string_view kind) const override;
    void update_hint(std::string_view kind) override;

    // x and y of btn_reveal, then of btn_remove, in the live scene; zeros without one.
    static std::array<double, 4> getToolPos(kx::registry& reg);

    // ---- Round flow
    // False when the stage has no current round; the screen then stays as it was.
    bool reloadRound();
    bool is_first_user() const;
    // The stage's guide record, built afresh; none when the stage has no guide entry.
    std::optional<round_record> getGuideRound() const;
    // Marks the scene's level clear; nothing in the game calls it.
    void complete();

    // ---- What tests and other screens read
    int stageid() const { return _stageid; }
    const std::shared_ptr<round_record>& round() const { return _round; }
    const key_assignment& assignment() const { return _assign; }
    const round_data& progress() const { return _round_data; }
    std::string getInputText() const;
    bool busy() const { return _busy; }
    int boards_in_flight() const { return _boards_in_flight; }
    bool completion_lock() const { return _completion_lock; }
    bool guide_intro_lock() const { return _guide_intro_lock; }
    int boards_flip_count() const { return _boards_flip_count; }
    bool masked() const { return static_cast<bool>(_bg_rect); }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(platform::event& ev) override;
    void enter_scene(platform::event& ev) override;
    void destroy_scene(platform::event& ev) override;
    void overlay_began(platform::event& ev) override;
    void overlay_ended(platform::event& ev) override;
    bool on_event(platform::event& ev) override;

private:
    // scn_guess.cpp: life cycle, round load, header, dispatch
    std::optional<bool> hold_press() const override;
    void add_clicks();
    void remember_positions();
    void fit_picture();
    void show_regular_header();
    void show_guide_header();
    void show_title();
    void show_licence();
    void show_plain_picture();
    void updateProgress();
    void share_round();
    void after_complete_closed();
    void after_levelup_closed();
    bool showLevelUp();
    void show_mask();
    void hide_mask();
    void update_banner();

    // scn_guess_grid.cpp: grid, keys, answer check
    void initGrids();
    void updateGrids();
    void pressedGrid(int cell);
    void startTypeAnimation();
    void initKeys();
    void cancelKeysTimer();
    void updateKeys();
    void pressedKey(int slot);
    void land_key(int slot, int cell);
    void checkComplete();
    void startCompleteAnimation();
    void open_complete_popup(bool guide);
    void prepare_next_pictures();
    void start_guide_tutorial();

    // scn_guess_hints.cpp
    void press_reveal();
    void press_remove();
    void press_skip();
    void doReveal();
    void doRemove();
    void doRevealAnswer();
    void doSkip();
    void update_count(const char* label, const char* counter);
    void updateReveal();
    void updateRemove();
    void updateSkip();
    void updateAllTools();
    void startButtonAnimation();
    void stopButtonAnimation();
    void confirm(const std::string& text, std::function<void()> on_ok);
    void coin_offer(const char* price_param, const std::string& string_key, nlohmann::json extra,
                    std::function<void()> on_paid);
    void hint_pressed();
    void click_hint();
    void after_hint_change();

    // scn_guess_boards.cpp: boards and the zoomed picture
    void build_boards();
    void doMoreReveal(const std::weak_ptr<platform::display_object>& board);
    void fall_board(const platform::object_ptr& board, int64_t delay, std::function<void()> on_end);
    std::optional<int> getMoreRevealNum() const;
    void updateMoreRevealLabel();
    void updateMoreReveal();
    void press_more_reveal();
    void more_reveal_offer();
    void moreRevealAni(std::function<void()> on_done);
    void setup_zoom_area();
    void show_zoomed_picture();
    void startZoomAnimation(std::function<void()> on_done);

    // Helpers
    int key_count() const;
    void play(const std::string& sound) const;
    void show_popup(const std::string& name, kx::popup_options options);
    round_view rview() const;
    // A nearly invisible rectangle over the content area that swallows every touch.
    std::shared_ptr<platform::rect> make_blocker();
    void save_round_data();

    std::string _gametype;

    // Module state, set at every creation.
    double _grid_y = 0, _grid_height = 0;
    std::map<int, double> _key_y;
    std::map<std::string, double> _count_y;
    bool _guide_at_creation = false;
    bool _busy = false;
    int _boards_in_flight = 0;
    bool _completion_lock = false;
    bool _guide_intro_lock = false;
    double _picture_scale = 1;
    bool _entered = false;

    // Scene fields.
    int _stageid = 1;
    bool _no_first_user = false;
    std::shared_ptr<round_record> _round;
    bool _guide_round = false;
    std::optional<int> _levelid;
    round_data _round_data;
    key_assignment _assign;
    int _boards_flip_count = 0;
    kx::tui_node_ptr _grp_guessimage;
    std::shared_ptr<platform::image> _guess_image, _guess_image_z;
    std::vector<platform::object_ptr> _text_obj;
    platform::timer_id _keys_timer = 0;
    platform::timer_id _ani_timer = 0;
    std::shared_ptr<platform::rect> _bg_rect, _guide_rect;
    std::vector<std::string> _answer_chars;
};

}  // namespace game
