#pragma once
// The share chooser: mail, Facebook or Twitter for a round or the app.
#include "kobaltix/dlg_scene.h"
#include "kobaltix/registry.h"

namespace game {

class pop_share : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_share";
    explicit pop_share(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
