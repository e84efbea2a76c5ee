/*
 * Turns a layout entry into a text object aligned inside a box whose top-left corner is the
 * group's origin. Entry values are first read into parameters, from which the label builds its
 * text style, colour and initial position. The alignment, wrap flag and box size stay with the
 * label, because the text is placed by its measured size. Changes to the text or alignment
 * therefore end by placing it again, while colour changes leave the position alone.
 */
#include "kobaltix/tui/ui_label.h"

#include "kobaltix/core/values.h"

namespace kx {

namespace {

platform::text_align line_align_of(label_align a) {
    switch (a) {
        case label_align::begin: return platform::text_align::left;
        case label_align::end: return platform::text_align::right;
        case label_align::center: break;
    }
    return platform::text_align::center;
}

// Where the centre of a text of `size` stands in a box of `extent` along one axis.
double centre_along(label_align a, double size, double extent) {
    // In a box of 200, a text of 50 has its centre at 25, 175 or 100 for begin, end and center. A
    // text larger than the box overflows on the side away from its alignment: 140 in 100 at end
    // gives 30, so it starts at -40.
    switch (a) {
        case label_align::begin: return size / 2;
        case label_align::end: return extent - size / 2;
        case label_align::center: break;
    }
    return extent / 2;
}

platform::text_style style_of(const label_params& p) {
    platform::text_style st;
    st.font = p.font;
    st.size = p.fontsize;
    // Unwrapped text gets no box width or line alignment here; its place in the box comes from
    // align() alone.
    if (p.wrap) {
        st.box_width = p.box_width;
        st.align = line_align_of(p.halign);
        st.wrap = true;
    } else {
        st.wrap = false;
    }
    return st;
}

}  // namespace

label_align h_align_of(const nlohmann::json& value) {
    // Takes a number or a name; any other value, null included, centres.
    if (value == 0 || value == "left") return label_align::begin;
    if (value == 2 || value == "right") return label_align::end;
    return label_align::center;
}

label_align v_align_of(const nlohmann::json& value) {
    if (value == 0 || value == "top") return label_align::begin;
    if (value == 2 || value == "bottom") return label_align::end;
    return label_align::center;
}

label_params label_params::from_json(const nlohmann::json& entry) {
    label_params p;
    if (auto t = to_text(field(entry, "text")); t && !t->empty()) p.text = *t;
    // A side missing from a short list counts as 0.
    if (const auto& box = field(entry, "boxsize"); box.is_array()) {
        p.box_width = box.size() > 0 ? number_or(box[0]) : 0;
        p.box_height = box.size() > 1 ? number_or(box[1]) : 0;
    }
    if (const auto& font = field(entry, "font"); font.is_string()) p.font = font.get<std::string>();
    if (const auto& size = field(entry, "fontsize"); size.is_number()) p.fontsize = size.get<double>();
    // Missing components are 0, but a missing alpha is 255: [255, 128] gives 255, 128, 0, 255.
    if (const auto& c = field(entry, "color"); c.is_array())
        for (size_t i = 0; i < 4; ++i) p.color[i] = i < c.size() ? number_or(c[i], i == 3 ? 255 : 0) : (i == 3 ? 255 : 0);
    p.halign = h_align_of(field(entry, "halign"));
    p.valign = v_align_of(field(entry, "valign"));
    p.wrap = is_set(entry, "wrap");
    return p;
}

// ---- boxed_label

boxed_label::boxed_label(const label_params& p)
    : tui_content_width(p.box_width), tui_content_height(p.box_height), _halign(p.halign), _valign(p.valign),
      _wrap(p.wrap) {
    label_obj = std::make_shared<platform::text>(p.text.empty() ? " " : p.text, style_of(p));
    // The centre anchor matches align(), which computes where the text's centre goes.
    label_obj->anchor_x = label_obj->anchor_y = 0.5;
    label_obj->fill = platform::color::from_255(p.color[0], p.color[1], p.color[2], p.color[3]);
    insert(label_obj);
    align();
}

void boxed_label::setText(const nlohmann::json& value) {
    label_obj->set_text(text_or(value));
    align();
}

void boxed_label::setHAlgin(const nlohmann::json& value) { set_alignment(h_align_of(value), _valign); }
void boxed_label::setVAlgin(const nlohmann::json& value) { set_alignment(_halign, v_align_of(value)); }

void boxed_label::set_alignment(label_align h, label_align v) {
    _halign = h;
    _valign = v;
    if (_wrap) {
        // Wrapped lines follow the box alignment too, so both change together.
        auto st = label_obj->style();
        st.align = line_align_of(h);
        label_obj->set_style(st);
    }
    align();
}

void boxed_label::setFillColor(double r, double g, double b, double a) {
    // Components are stored as given, without the scaling from 0 to 255 that setTextColor applies.
    label_obj->fill = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)};
}

void boxed_label::setTextColor(double r, double g, double b, double a) {
    label_obj->fill = platform::color::from_255(r, g, b, a);
}

void boxed_label::align() {
    double tw = label_obj->width(), th = label_obj->height();
    // With no measured extent on either axis, the text keeps its previous position.
    if (tw <= 0 && th <= 0) return;
    label_obj->x = centre_along(_halign, tw, tui_content_width);
    label_obj->y = centre_along(_valign, th, tui_content_height);
}

// ---- ui_label

ui_label::ui_label(registry&) {}

std::shared_ptr<boxed_label> ui_label::newLabel(const label_params& params) const {
    auto label = std::make_shared<boxed_label>(params);
    if (tuidebug) {
        auto frame = std::make_shared<platform::rect>(params.box_width, params.box_height);
        // Anchored at its top-left corner, the frame covers exactly the box that align() places
        // the text in.
        frame->anchor_x = frame->anchor_y = 0;
        frame->alpha = 0.4;
        label->insert(0, frame);
    }
    return label;
}

}  // namespace kx
