#pragma once
// The coin counter that the menus and the guess scene keep in their layout node `grp_point`:
// drawn by the facade's coin label, and the point reward coins fly to.
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/tui/tui_node.h"

namespace game {

// Redraws the counter; nothing without the node.
inline void draw_coin_counter(kx::kobaltix_public& kobaltix, const kx::tui_node_ptr& root) {
    auto node = root ? root->find("grp_point") : nullptr;
    auto* grp = node ? node->display_as<platform::group>() : nullptr;
    if (!grp) return;
    kx::point_label_options opts;
    opts.font = "Helvetica-Bold";
    opts.fontSize = 22;
    kobaltix.point_set_label(*grp, opts);
}

// Where reward coins fly to: the counter's right half.
inline platform::point coin_counter_target(const kx::tui_node_ptr& root) {
    auto node = root ? root->find("grp_point") : nullptr;
    if (!node) return {};
    return {node->obj()->x + node->tui_contentSize().width / 2, node->obj()->y};
}

}  // namespace game
