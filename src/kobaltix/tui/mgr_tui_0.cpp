/*
 * Loads a layout of the older form with the current manager's document cache and log, then runs
 * the shared tui_build with its older flag set, which picks the older table of builders for the
 * root and the entries below it.
 */
#include "kobaltix/tui/mgr_tui_0.h"

#include "kobaltix/core/log.h"
#include "kobaltix/tui/tui_build.h"

namespace kx {

mgr_tui_0::mgr_tui_0(registry& reg) : _registry(reg) {}

tui_node_ptr mgr_tui_0::loadtui(const std::string& path, tui_handler onTUIEvent, tui_options_ptr options) {
    // The current loader owns the cache and the services both forms build with.
    auto& tui = _registry.get<mgr_tui>();
    nlohmann::json* doc = tui.cached_document(path);
    if (!doc) {
        tui.logger().error("!!!error in load tui " + path + "  not exist");
        return nullptr;
    }
    if (!options) options = std::make_shared<tui_options>();
    options->onTUIEvent = onTUIEvent ? std::move(onTUIEvent) : [](tui_event&) { return false; };
    (*doc)["filename"] = mgr_tui::layout_name(path);
    tui_build build{tui, options, true};
    // A nested entry naming this same path is then refused as a loop.
    build.open_layouts.push_back(path);
    return build.build(*doc, nullptr);
}

}  // namespace kx
