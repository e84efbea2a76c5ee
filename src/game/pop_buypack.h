#pragma once
// The pack-unlock popup: a locked pack offered for coins.
#include "kobaltix/dlg_scene.h"
#include "kobaltix/registry.h"

namespace game {

class pop_buypack : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_buypack";
    explicit pop_buypack(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
