#pragma once
// The level-up popup shown at the end of a level group or a pack.
#include "kobaltix/dlg_scene.h"
#include "kobaltix/registry.h"

namespace game {

class pop_levelup : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_levelup";
    explicit pop_levelup(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
