#pragma once
// What the entry script keeps for the run and other game modules read by name ("main").
#include "kobaltix/core/registry.h"

namespace game {

class main_state : public kx::module {
public:
    static constexpr const char* module_name = "main";
    // Set by the console command "showlevelup"; read by the guess scene's level-up decision.
    bool showlevelup = false;
};

}  // namespace game
