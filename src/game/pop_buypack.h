#pragma once
// The pack-unlock popup: a locked pack offered for coins. Once paid, the pack is open in
// the level manager and among the player's packs, and its guess scene follows.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace game {

class pop_buypack : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_buypack";

    explicit pop_buypack(kx::registry& reg) : _reg(reg) {}

    const kx::tui_node_ptr& root() const { return _root; }
    int stageid() const { return _stageid; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;

private:
    bool on_press(kx::tui_event& ev);
    void fill(const std::string& title, const nlohmann::json& entry);
    void put_picture(const std::string& title);
    void buy();
    void close();

    kx::registry& _reg;
    kx::tui_node_ptr _root;
    int _stageid = 0;
    // As the stage table has it: shown unchanged, spent as a number.
    nlohmann::json _price;
    // The coin module keeps the spend's callback past the popup's life; it checks this.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace game
