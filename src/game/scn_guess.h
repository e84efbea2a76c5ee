#pragma once
// The guess scene: the play screen of every game type. It plays the rounds of one stage
// one after another from the layout "scn_guess.tui".
#include "kobaltix/registry.h"
#include "platform/display_object.h"
#include "platform/scene_manager.h"

#include <array>

namespace game {

class scn_guess : public platform::scene {
public:
    static constexpr const char* scene_name = "scn_guess";
    explicit scn_guess(kx::registry& reg) : _reg(reg) {}

    // The live guess scene, or nullptr once it is gone. Delayed work of the popups looks
    // the scene up again through this rather than keeping a pointer to it.
    static scn_guess* find(kx::registry& reg);

    // Where reward coins fly to, in content coordinates.
    platform::point getPointPos() const { return {}; }
    // Redraws the coin counter.
    void updatePoint() {}

    // The level-up popup calls these without holding the scene; they act on the live scene
    // when there is one and do nothing otherwise.
    // x and y of btn_reveal, then of btn_remove.
    static std::array<double, 4> getToolPos(kx::registry& reg);
    static void updateReveal(kx::registry& reg);
    static void updateRemove(kx::registry& reg);

private:
    kx::registry& _reg;
};

}  // namespace game
