#pragma once
// The game's own tutorial overlay. It is bound before the framework loads, so the framework
// keeps it and never loads its own.
#include "kobaltix/registry.h"

namespace game {

class mgr_tutorial : public kx::module {
public:
    explicit mgr_tutorial(kx::registry& reg) : _reg(reg) {}
    static constexpr const char* module_name = "common.mgr_tutorial";

private:
    kx::registry& _reg;
};

}  // namespace game
