#pragma once
// The packs list of "brazzel": one row per pack in a vertical list, the packs the player
// opened first (in the order they were opened), then the locked ones in stage order. A
// locked pack is bought here for coins; an open one leads to its guess scene, or to its
// level-up popup while that is owed.
#include "game/game_screen.h"
#include "game/promotion_bar.h"
#include "game/reward_host.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/controls/button.h"
#include "platform/core/scene_manager.h"
#include "platform/controls/scroll_view.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kx {
class registry;
class kobaltix_public;
}  // namespace kx

namespace game {

class mgr_game;

class scn_packs : public game_screen<platform::scene>, public reward_host {
public:
    static constexpr const char* scene_name = "scn_packs";
    static constexpr double row_pitch = 260, first_row_y = 130;
    // A drag longer than this over a row scrolls the list instead of pressing the row.
    static constexpr double drag_slop = 3;

    explicit scn_packs(kx::registry& reg) : game_screen(reg) {}

    // Rebuilds the rows. The offset is the main menu's; the list has no headers to move.
    void initData(double extra = 0);
    // Redraws the coin counter in `grp_point`.
    void updatePoint() override;
    // Where reward coins fly to: the right half of the coin counter.
    platform::point getPointPos() const override;

    const std::shared_ptr<platform::group>& rows() const { return _scroll_view_group; }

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
    void add_row(int stageid, int n, const nlohmann::json& cur_levelids);
    platform::button& add_row_button(platform::group& row, int stageid, double x);
    void add_unlocked_labels(platform::group& row, platform::button& btn, int stageid, double h,
                             const nlohmann::json& cur_levelids);
    void add_locked_labels(platform::group& row, platform::button& btn, int stageid, double h);
    void press_row(int stageid);
    int level_shown(int stageid, const nlohmann::json& cur_levelids);
    // A picture of the game's resources, or nothing (logged) when the build lacks it.
    std::shared_ptr<platform::image> picture(const std::string& name, int stageid);

    std::shared_ptr<platform::scroll_view> _scroll_view;
    std::shared_ptr<platform::group> _scroll_view_group;
    promotion_bar_room _xbar;
    bool _entered = false;
};

}  // namespace game
