#pragma once
// The round-complete popup: the solved answer, the coins of a first clear, the beat line; it marks the level clear and moves the stage on.
#include "kobaltix/dlg_scene.h"
#include "kobaltix/registry.h"

namespace game {

class pop_complete : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_complete";
    explicit pop_complete(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
