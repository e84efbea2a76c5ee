#pragma once
// The framework's bootstrap: binds the framework's modules to their process-wide names in
// a fixed order, leaves the managers a game brought itself in place, and gives back the
// facade. The game defines and binds its own modules first:
//
//     kx::registry reg(engine);
//     kx::register_framework_modules(reg);
//     reg.define("mgr_game", ...);
//     reg.bind("mgr_game", reg.require("mgr_game"));
//     auto kobaltix = kx::bootstrap(reg);
//     kobaltix->init();
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/module_names.h"
#include "kobaltix/core/registry.h"

#include <memory>

namespace kx {

struct framework_binding {
    const char* name;    // the process-wide name
    const char* module;  // the module loaded for it
};

// Loaded and bound in this order; each one's dependencies are built first, depth first.
inline constexpr framework_binding framework_bindings[] = {
    {"ui_label", "kobaltix.ui_label"},
    {"enc", "kobaltix.enc"},
    {"syscfg", "kobaltix.syscfg"},
    {"log", "kobaltix.log"},
    {"mgr_tui", "kobaltix.mgr_tui"},
    {"mod_utils", "kobaltix.mod_utils"},
    {"c_timeline", "kobaltix.c_timeline"},
    {"mod_random", "kobaltix.mod_random"},
    {"mod_kxext", "kobaltix.mod_kxext"},
    {"mgr_res", "kobaltix.mgr_res"},
    {"mgr_lang", "kobaltix.mgr_lang"},
    {"mgr_level", "kobaltix.mgr_level"},
    {"mgr_levelhelper", "kobaltix.mgr_levelhelper"},
    {"mod_facebook", "kobaltix.mod_facebook"},
};

struct overridable_manager {
    const char* name;
    const char* module;
    // A game's own module under the name is marked old, so the start-up leaves its
    // initialisation to the game; otherwise it is only left in place.
    bool mark_old_when_bound;
};

// Managers a game may bring itself. The framework's own is loaded only when the name is
// unbound, and only when this build defines it.
inline constexpr overridable_manager overridable_managers[] = {
    {"mgr_audio", "kobaltix.mgr_audio", true},
    {"mgr_popup", "kobaltix.mgr_popup", false},
    {"mgr_tutorial", "kobaltix.mgr_tutorial", false},
    {"mgr_gamenetworks", "kobaltix.mgr_gamenetworks", true},
};

// Defines every framework module under its full name ("kobaltix.syscfg", ...).
void register_framework_modules(registry& reg);

// Throws module_error when a framework module cannot be found or fails to build.
std::shared_ptr<kobaltix_public> bootstrap(registry& reg);

}  // namespace kx
