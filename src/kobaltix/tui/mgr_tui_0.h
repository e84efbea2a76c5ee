#pragma once
// The loader of the older layout form: documents without "ver", or below 3. The current
// loader hands such files here; nested layouts inside them are built here too.
//
// What differs from the current form: no sequences; the kinds group, rect, animation,
// sprite, scale9sprite, button, label, labelbmf, inputtext, tui and scrollview (container
// and emitter entries build nothing); `visible` and `animatedProperties` are not read;
// positions are always [x, y, mode]; a missing size entry is the whole parent; nodes are
// placed by reference points, and scaled after their placement around the placed origin;
// buttons are plain pictures whose every event goes to the layout's handler behind a
// 500 ms press protection.
//
// Only the newer graphics generation exists on this platform (anchors, colours from 0 to
// 1), so the older generation's reference points are always expressed as anchors.
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/registry.h"

namespace kx {

class mgr_tui_0 : public module, public tui_older_loader {
public:
    static constexpr const char* module_name = "kobaltix.mgr_tui_0";
    explicit mgr_tui_0(registry& reg);

    void init() {}

    // The root of the layout, not yet inserted anywhere; nothing when the file is missing.
    // The options get only `onTUIEvent` (no handler: the layout's events are dropped).
    tui_node_ptr loadtui(const std::string& path, tui_handler onTUIEvent = {},
                         tui_options_ptr options = nullptr) override;

private:
    registry& _registry;
};

}  // namespace kx
