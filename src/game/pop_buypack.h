#pragma once
// The pack-unlock popup: a locked pack offered for coins. Once paid, the pack is open in
// the level manager and among the player's packs, and its guess scene follows.
#include "game/game_screen.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace game {

class pop_buypack : public game_screen<kx::dlg_scene> {
public:
    static constexpr const char* module_name = "pop_buypack";

    explicit pop_buypack(kx::registry& reg) : game_screen(reg) {}

    int stageid() const { return _stageid; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;

private:
    void fill(const std::string& title, const nlohmann::json& entry);
    void put_picture(const std::string& title);
    void buy();
    void close();

    int _stageid = 0;
    // As the stage table has it: shown unchanged, spent as a number.
    nlohmann::json _price;
};

}  // namespace game
