#pragma once
// The first screen of the game.
#include "platform/scene_manager.h"

namespace kx {
class registry;
}

namespace game {

class scn_mainmenu : public platform::scene {
public:
    explicit scn_mainmenu(kx::registry& reg) : _reg(reg) {}

protected:
    void create_scene(platform::event& ev) override;

private:
    kx::registry& _reg;
};

}  // namespace game
