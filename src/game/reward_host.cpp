/*
 * Looks a scene up by name; the dynamic_cast yields null for one that is no reward_host.
 */
#include "game/reward_host.h"

#include "kobaltix/core/registry.h"
#include "platform/services/engine.h"

namespace game {

reward_host* reward_host::find(kx::registry& reg, const std::string& scene_name) {
    return dynamic_cast<reward_host*>(reg.engine().scenes().get_scene(scene_name));
}

}  // namespace game
