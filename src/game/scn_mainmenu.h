#pragma once
// The main menu: the first screen, and the one the other screens come back to. Built from
// the layout "scn_mainmenu.tui"; what it shows beyond the common buttons depends on the
// game type (the pack grid of "tandrelo", the round line of "normal").
#include "game/game_screen.h"
#include "game/promotion_bar.h"
#include "game/reward_host.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/scene_manager.h"
#include "platform/controls/scroll_view.h"

#include <memory>
#include <string>

namespace kx {
class registry;
class kobaltix_public;
}  // namespace kx

namespace game {

class mgr_game;

class scn_mainmenu : public game_screen<platform::scene>, public reward_host {
public:
    static constexpr int64_t invite_delay_ms = 300;
    // The pack grid.
    static constexpr double cell_size = 150, cell_gap = 5, badge_offset = 63;
    // A locked pack's price tag: how far below the picture's centre, its text's size and how
    // far right of the tag's centre the number stands (clear of the coin).
    static constexpr double price_tag_drop = 38, price_size = 22, price_text_shift = 14;
    static constexpr int columns = 4;
    static constexpr int house_tiles = 8;

    explicit scn_mainmenu(kx::registry& reg) : game_screen(reg) {}

    // Rebuilds the pack grid; `extra` moves the section headers down by half its value.
    void initData(double extra = 0);
    // Redraws the coin counter in `grp_point`.
    void updatePoint() override;
    // Where reward coins fly to: the right half of the coin counter.
    platform::point getPointPos() const override;

    bool busy() const { return _busy; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(platform::event& ev) override;
    void enter_scene(platform::event& ev) override;
    void exit_scene(platform::event& ev) override;
    void destroy_scene(platform::event& ev) override;
    void overlay_ended(platform::event& ev) override;
    bool on_event(platform::event& ev) override;

private:
    std::optional<bool> hold_press() const override;
    void press_start();
    void press_invite();
    void show_normal_round();
    void add_pack_cell(int stageid, int index, double section_top);
    // The house-ad tiles under "More Games"; gives the grid's bottom.
    double add_house_tiles();
    void add_lock(platform::group& cell, const platform::display_object& btn, const nlohmann::json& price);
    void press_pack(int stageid);
    std::string badge_of(int stageid, const nlohmann::json& cur_levelids, int& number) const;
    double node_y(const char* id) const;
    void set_node_y(const char* id, double y);

    bool _busy = false;
    std::shared_ptr<platform::scroll_view> _scroll_view;
    std::shared_ptr<platform::group> _scroll_view_group;
    promotion_bar_room _xbar;
    bool _entered = false;
    double _lock_y = 0, _unlock_y = 0, _moregames_y = 0;
    platform::listener_id _event_listener = 0;
};

}  // namespace game
