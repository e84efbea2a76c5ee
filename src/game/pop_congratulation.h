#pragma once
// The stage-complete popup: the whole stage solved, play it again.
#include "kobaltix/dlg_scene.h"
#include "kobaltix/registry.h"

namespace game {

class pop_congratulation : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_congratulation";
    explicit pop_congratulation(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
