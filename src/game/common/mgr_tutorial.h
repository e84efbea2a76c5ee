#pragma once
// The game's own tutorial overlay, played over the guess scene in the guide round. It is
// bound before the framework loads, so the framework keeps it and never loads its own.
//
// It is the framework's overlay with the game's looks and one more rule: a hidden flag.
// `hide` sets it, so a second hide sends the screen no second "overlayEnded"; the steps end
// when it is set, and clear it as they end. The guess scene's back key calls hide and then
// set_hide_false, so the next tutorial runs from its start.
#include "kobaltix/dialogs/mgr_tutorial.h"
#include "kobaltix/core/registry.h"

namespace game {

class mgr_tutorial : public kx::mgr_tutorial {
public:
    explicit mgr_tutorial(kx::registry& reg) : kx::mgr_tutorial(reg) {}
    static constexpr const char* module_name = "common.mgr_tutorial";
    // The name the screens get in the overlay events.
    static constexpr const char* overlay_name = "tutorial";

    void hide() override;
    void set_hide_false() { _hidden = false; }
    bool is_hidden() const { return _hidden; }

protected:
    // Its upper-left corner on the highlight's centre, bobbing away to the lower right.
    pointer_place place_pointer(const platform::box& highlight, const picture_size& size_of) const override;
    double highlight_alpha() const override { return 0; }
    nlohmann::json overlay_fields() const override { return {{"sceneName", overlay_name}}; }
    bool stopped() const override { return _hidden; }
    void steps_ended() override;
    // The game shows no banner under its tutorial.
    bool reaches_banner(double) const override { return false; }

private:
    bool _hidden = false;
};

}  // namespace game
