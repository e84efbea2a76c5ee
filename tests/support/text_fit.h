#pragma once
// What a player reads must be all there: every shown text of a screen is checked where its
// lines are drawn, against its own box, the boxed label that holds it and the screen.
#include "kobaltix/tui/ui_label.h"
#include "platform/core/display_object.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace test {

namespace text_fit_detail {

inline double alpha_of(const platform::display_object& o) {
    double a = 1;
    for (const platform::display_object* p = &o; p; p = p->parent()) a *= p->alpha;
    return a;
}

// The content box of a local rectangle, through the object's whole transform.
inline platform::box content_box(const platform::display_object& o, const platform::box& local) {
    auto t = o.content_transform();
    platform::box out{1e18, 1e18, -1e18, -1e18};
    for (auto [x, y] : {std::pair{local.x_min, local.y_min}, {local.x_max, local.y_min}, {local.x_min, local.y_max},
                        {local.x_max, local.y_max}}) {
        auto p = t.apply(platform::point{x, y});
        out = {std::min(out.x_min, p.x), std::min(out.y_min, p.y), std::max(out.x_max, p.x), std::max(out.y_max, p.y)};
    }
    return out;
}

// Where the lines' glyphs go, in content coordinates (as the renderer lays them out: lines
// from the top of the text's box, each aligned in the box's width).
inline platform::box ink_of(const platform::text& t) {
    const auto& m = t.metrics();
    auto b = t.local_bounds();
    double left = 1e18, right = -1e18;
    for (const auto& line : m.lines) {
        if (line.text.empty()) continue;
        double free = m.width - line.width;
        double x = t.style().align == platform::text_align::center ? free / 2
                   : t.style().align == platform::text_align::right ? free
                                                                    : 0;
        left = std::min(left, b.x_min + x);
        right = std::max(right, b.x_min + x + line.width);
    }
    double lines_h = m.line_height * static_cast<double>(m.lines.size());
    return content_box(t, {left, b.y_min, right, b.y_min + std::min(lines_h, m.height)});
}

// Clipped away by a container above it: then nobody sees it, and it is not checked.
inline bool clipped_out(const platform::display_object& o, const platform::box& ink) {
    for (const platform::group* p = o.parent(); p; p = p->parent())
        if (auto* c = dynamic_cast<const platform::container*>(p)) {
            auto clip = content_box(*c, c->clip_box());
            if (ink.x_max <= clip.x_min || ink.x_min >= clip.x_max || ink.y_max <= clip.y_min ||
                ink.y_min >= clip.y_max)
                return true;
        }
    return false;
}

// At or over the edge of a container above it (a list's row scrolled half out of view): the
// container shows what it shows, and the screen's margin is not the text's to keep.
inline bool at_clip_edge(const platform::display_object& o, const platform::box& ink, double margin) {
    for (const platform::group* p = o.parent(); p; p = p->parent())
        if (auto* c = dynamic_cast<const platform::container*>(p)) {
            auto clip = content_box(*c, c->clip_box());
            if (ink.x_min < clip.x_min + margin || ink.x_max > clip.x_max - margin || ink.y_min < clip.y_min + margin ||
                ink.y_max > clip.y_max - margin)
                return true;
        }
    return false;
}

inline std::string where(const platform::box& b) {
    std::ostringstream s;
    s << "(" << b.x_min << ", " << b.y_min << ") - (" << b.x_max << ", " << b.y_max << ")";
    return s.str();
}

inline std::string name_of(const platform::text& t) {
    std::string id = t.id;
    for (const platform::group* p = t.parent(); id.empty() && p; p = p->parent()) id = p->id;
    return "\"" + t.get_text() + "\" (" + (id.empty() ? "no id" : id) + ")";
}

inline void check(const platform::display_object& o, double w, double h, double margin,
                  std::vector<std::string>& out) {
    if (!o.visible || o.alpha <= 0) return;
    if (auto* g = dynamic_cast<const platform::group*>(&o))
        for (const auto& c : g->children()) check(*c, w, h, margin, out);
    auto* t = dynamic_cast<const platform::text*>(&o);
    if (!t || alpha_of(*t) <= 0) return;
    std::string s = t->get_text();
    if (std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); })) return;
    const auto& m = t->metrics();
    auto ink = ink_of(*t);
    if (clipped_out(*t, ink)) return;
    const auto& st = t->style();
    if (st.box_width > 0)
        for (const auto& line : m.lines)
            if (line.width > st.box_width + 0.5)
                out.push_back(name_of(*t) + ": the line \"" + line.text + "\" is wider than its box");
    if (st.box_height > 0 && m.line_height * static_cast<double>(m.lines.size()) > st.box_height + 0.5)
        out.push_back(name_of(*t) + ": " + std::to_string(m.lines.size()) + " lines do not fit the box's height");
    if (auto* label = dynamic_cast<const kx::boxed_label*>(t->parent());
        label && label->tui_content_width > 0 && label->tui_content_height > 0) {
        auto box = content_box(*label, {0, 0, label->tui_content_width, label->tui_content_height});
        if (ink.x_min < box.x_min - 0.5 || ink.x_max > box.x_max + 0.5 || ink.y_min < box.y_min - 0.5 ||
            ink.y_max > box.y_max + 0.5)
            out.push_back(name_of(*t) + ": drawn at " + where(ink) + ", out of its label's box " + where(box));
    }
    if (!at_clip_edge(*t, ink, margin) && (ink.x_min < margin || ink.x_max > w - margin || ink.y_min < margin || ink.y_max > h - margin))
        out.push_back(name_of(*t) + ": drawn at " + where(ink) + ", not inside the screen with a margin of " +
                      std::to_string(static_cast<int>(margin)));
}

}  // namespace text_fit_detail

// Every shown text under the roots that a player could not read whole: a line wider than
// its box, more lines than the box is tall, glyphs out of the boxed label that holds the
// text, or glyphs closer than `margin` to an edge of the w x h screen. Empty when all fit.
inline std::vector<std::string> text_fit_problems(std::initializer_list<const platform::display_object*> roots,
                                                  double w, double h, double margin = 4) {
    std::vector<std::string> out;
    for (auto* r : roots)
        if (r) text_fit_detail::check(*r, w, h, margin, out);
    return out;
}

inline std::string joined_problems(const std::vector<std::string>& problems) {
    std::string out;
    for (const auto& p : problems) out += "\n  " + p;
    return out;
}

}  // namespace test
