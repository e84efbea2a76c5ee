#pragma once
// A screen that takes the rewards a popup over it pays out: the coins fly to its coin
// counter and a hint's icon to that hint's button, and the screen redraws the count once
// they have landed. The guess scene, the packs list and the main menu are such screens;
// the level-up popup, the round-complete popup and the ads' reward popups find the one
// beneath them by its scene name, when the reward is paid and again when it lands, so they
// never hold a screen that may have gone meanwhile.
#include "platform/core/geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace kx {
class registry;
}

namespace game {

class reward_host {
public:
    virtual ~reward_host() = default;

    // Where reward coins fly to, in content coordinates.
    virtual platform::point getPointPos() const = 0;
    // Redraws the coin counter.
    virtual void updatePoint() = 0;
    // Where the icon of the hint ("reveal", "remove") flies to; none without its button.
    virtual std::optional<platform::point> hint_target(std::string_view) const { return std::nullopt; }
    // Redraws the hint's count.
    virtual void update_hint(std::string_view) {}

    // The scene of that name when it is there and takes rewards; nullptr otherwise.
    static reward_host* find(kx::registry& reg, const std::string& scene_name);
};

}  // namespace game
