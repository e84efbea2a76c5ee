#include "game/scn_guess.h"

#include "platform/engine.h"

namespace game {

scn_guess* scn_guess::find(kx::registry& reg) {
    return dynamic_cast<scn_guess*>(reg.engine().scenes().get_scene(scene_name));
}

std::array<double, 4> scn_guess::getToolPos(kx::registry&) { return {}; }
void scn_guess::updateReveal(kx::registry&) {}
void scn_guess::updateRemove(kx::registry&) {}

}  // namespace game
