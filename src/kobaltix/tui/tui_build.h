#pragma once
// The node builders of the layout loader, one per node kind, and the assembly they share.
// Only the loaders include this.
#include "kobaltix/tui/tui_node.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kx {

class mgr_tui;

// One build: the loader, and the options every node of the tree shares.
struct tui_build {
    mgr_tui& mgr;
    tui_options_ptr options;
    // The older layout form: fewer kinds, another assembly order, placement by reference
    // points, and a missing size entry that means the whole parent.
    bool older = false;
    // The layout files being built, outermost first: a nested layout already among them
    // would build itself for ever.
    std::vector<std::string> open_layouts = {};
    static constexpr size_t max_nesting = 8;

    // newTUIObject: dispatches by the entry's kind; nothing for a kind no builder knows.
    tui_node_ptr build(nlohmann::json& entry, tui_node* parent);
    // The tree of the layout file `path` named by the entry (a nested layout or a scroll
    // view's content), built under parent. Nothing, and an error line naming the file,
    // when the file is missing, is already open above this entry, or nests too deep.
    tui_node_ptr build_nested(const nlohmann::json& entry, const std::string& path, tui_node* parent);

    // An error line naming the layout file and the node.
    void report(const nlohmann::json& entry, const std::string& what, const nlohmann::json& detail = nullptr);
};

// The kinds that have a builder, in the order the format lists them.
const std::vector<std::string>& tui_node_kinds();

// Shared by the builders.
// The entry's size entry: `boxsize`, else `contentsize`, else none (older form: the whole parent).
const nlohmann::json& tui_size_entry(const tui_build& b, const nlohmann::json& entry);
tui_node_ptr tui_make_node(const std::string& type, platform::object_ptr obj);
// The common assembly that every builder ends with (assembletObj).
tui_node_ptr tui_assemble(tui_build& b, tui_node_ptr node, nlohmann::json& entry, tui_node* parent);
// The layout's handler as it is at the moment of the event: a screen may set it later.
bool tui_to_layout_handler(const tui_options_ptr& options, tui_event& te);
tui_event tui_event_for(platform::event& ev, tui_node* node);

// The font and size a text of an entry is drawn with, and the entry's own text: a label's, or
// a button's caption. Nothing for an entry that shows no text of its own.
struct tui_text_font {
    std::string font;
    double size = 0;
    std::string text;
};
std::optional<tui_text_font> tui_text_font_of(const nlohmann::json& entry);

// The builders of the platform's controls (tui_build_controls.cpp).
tui_node_ptr tui_new_button(tui_build& b, nlohmann::json& entry, tui_node* parent);
tui_node_ptr tui_new_scrollview(tui_build& b, nlohmann::json& entry, tui_node* parent);
// The older form's picture buttons, which go straight to the layout's handler.
tui_node_ptr tui_new_older_button(tui_build& b, nlohmann::json& entry, tui_node* parent);

}  // namespace kx
