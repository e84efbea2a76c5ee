#pragma once
// The boxed label: a text that sits in a fixed box and is aligned inside it, horizontally
// and vertically. Every "label" node of a layout is one, and screens build their own with
// newLabel. The label is a group whose origin is the top-left corner of its box; its text
// is anchored on its centre, and the label keeps its alignment so that every later change
// of text (or of alignment) aligns it again.
//
// Colours come as components from 0 to 255, as the layout files and the game's tables
// write them; the display tree takes 0 to 1.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>

namespace kx {

// Where a text stands in its box along one axis: the left or top edge, the middle, the
// right or bottom edge.
enum class label_align { begin, center, end };

// 0 or "left" is the left edge, 2 or "right" the right edge; anything else centres.
label_align h_align_of(const nlohmann::json& value);
// 0 or "top" is the top edge, 2 or "bottom" the bottom edge; anything else centres.
label_align v_align_of(const nlohmann::json& value);

struct label_params {
    static constexpr const char* system_bold_font = "Helvetica-Bold";

    std::string text = " ";  // empty is shown as a single blank
    double box_width = 0, box_height = 0;
    std::string font = system_bold_font;
    double fontsize = 20;
    std::array<double, 4> color{255, 255, 255, 255};
    label_align halign = label_align::center;
    label_align valign = label_align::center;
    bool wrap = false;  // lines break at the box's width and are aligned like the box

    // From a layout entry's fields (text, boxsize, font, fontsize, color, halign, valign,
    // wrap), read leniently: a number text is shown as its text, a missing box number
    // counts as 0, a font size that is not a JSON number (even a numeric text) is 20.
    static label_params from_json(const nlohmann::json& entry);
};

class boxed_label : public platform::group {
public:
    explicit boxed_label(const label_params& params);

    // The box, which layout placement and the label's children use as content size.
    double tui_content_width = 0, tui_content_height = 0;
    std::shared_ptr<platform::text> label_obj;

    // A number is shown as its text, null as the empty text; then the text is aligned again.
    void setText(const nlohmann::json& value);
    const std::string& getText() const { return label_obj->get_text(); }
    void setVAlgin(const nlohmann::json& value);
    void setHAlgin(const nlohmann::json& value);
    void set_alignment(label_align h, label_align v);
    // Components from 0 to 1, handed to the text unchanged.
    void setFillColor(double r, double g, double b, double a = 1);
    void setColor(double r, double g, double b, double a = 1) { setFillColor(r, g, b, a); }
    // Components from 0 to 255, as older callers give them.
    void setTextColor(double r, double g, double b, double a = 255);

    label_align halign() const { return _halign; }
    label_align valign() const { return _valign; }
    // Puts the text's centre where the alignment wants it in the box.
    void align();

private:
    label_align _halign, _valign;
    bool _wrap;
};

// The module: makes labels, and carries the debug switch that shows every label's box.
class ui_label : public module {
public:
    static constexpr const char* module_name = "kobaltix.ui_label";
    explicit ui_label(registry& reg);

    // Shows each new label's box as a faint rectangle behind the text; nothing sets it
    // in the game.
    bool tuidebug = false;

    std::shared_ptr<boxed_label> newLabel(const label_params& params) const;
};

}  // namespace kx
