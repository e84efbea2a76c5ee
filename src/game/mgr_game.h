#pragma once
// The game-state manager: round records, letter keys, per-stage progress and reminders.
#include "kobaltix/registry.h"

namespace game {

class mgr_game : public kx::module {
public:
    explicit mgr_game(kx::registry& reg) : _reg(reg) {}
    static constexpr const char* module_name = "mgr_game";

    void init();

private:
    kx::registry& _reg;
};

}  // namespace game
