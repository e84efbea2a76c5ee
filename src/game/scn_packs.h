#pragma once
// The packs list: every pack with its picture, progress and lock; locked packs open for coins.
#include "kobaltix/registry.h"
#include "platform/scene_manager.h"

namespace game {

class scn_packs : public platform::scene {
public:
    static constexpr const char* scene_name = "scn_packs";
    explicit scn_packs(kx::registry& reg) : _reg(reg) {}

private:
    kx::registry& _reg;
};

}  // namespace game
