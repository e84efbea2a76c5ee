#include "kobaltix/tui/ui_focusedframe.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// A rectangle placed by its top-left corner. A hole reaching past the area would make a
// side negative; such a panel is simply empty.
std::shared_ptr<platform::rect> panel_rect(double x, double y, double w, double h, const platform::color& fill) {
    auto r = std::make_shared<platform::rect>(std::max(0.0, w), std::max(0.0, h));
    r->anchor_x = 0;
    r->anchor_y = 0;
    r->x = x;
    r->y = y;
    r->fill = fill;
    return r;
}

// Strip i (1 to r) is one unit high and r - sqrt(r² - i²) wide, its top-left corner at
// (0, i - r - 1): unturned, the piece fills the bottom-left corner of an r × r square
// above and right of its origin, outside the circle about the square's top-right corner.
std::shared_ptr<platform::group> corner_strips(int r, const platform::color& fill) {
    auto piece = std::make_shared<platform::group>();
    for (int i = 1; i <= r; ++i) {
        double w = r - std::sqrt(static_cast<double>(r) * r - static_cast<double>(i) * i);
        piece->insert(panel_rect(0, i - r - 1, w, 1, fill));
    }
    return piece;
}

}  // namespace

focused_frame::focused_frame(const focused_frame_options& o) {
    const double X = o.rect.x, Y = o.rect.y, AW = o.rect.width, AH = o.rect.height;
    const double hx = o.focusedRect.x, hy = o.focusedRect.y, hw = o.focusedRect.width, hh = o.focusedRect.height;
    platform::color fill = platform::color::from_255(o.color[0], o.color[1], o.color[2],
                                                     o.alpha.value_or(focused_frame_options::panel_alpha));
    _panels[top] = panel_rect(X, Y, AW, hy, fill);
    _panels[left] = panel_rect(X, Y + hy, hx, hh, fill);
    _panels[right] = panel_rect(X + hx + hw, Y + hy, AW - (hx + hw), hh, fill);
    _panels[bottom] = panel_rect(X, Y + hy + hh, AW, AH - (hy + hh), fill);
    for (auto& p : _panels) insert(p);
    if (o.rounded && o.radius >= 1) {
        platform::color corner_fill = platform::color::from_255(
            o.color[0], o.color[1], o.color[2], o.alpha.value_or(focused_frame_options::corner_alpha));
        add_corners(o, corner_fill);
    }
    if (o.blockTouch) {
        // Only the dim's own pieces are hit, so the hole stays open to what lies beneath.
        add_listener("touch", [](platform::event&) { return true; });
        add_listener("tap", [](platform::event&) { return true; });
    }
}

void focused_frame::add_corners(const focused_frame_options& o, const platform::color& fill) {
    const double X = o.rect.x + o.focusedRect.x, Y = o.rect.y + o.focusedRect.y;
    const double hw = o.focusedRect.width, hh = o.focusedRect.height;
    struct placing {
        corner which;
        double x, y, rotation;
    };
    // Turned about their origin so each fills its corner inside the hole.
    const placing places[] = {
        {top_left, X, Y, 90},
        {top_right, X + hw, Y, 180},
        {bottom_left, X, Y + hh, 0},
        {bottom_right, X + hw, Y + hh, -90},
    };
    int r = static_cast<int>(std::floor(o.radius));
    for (const auto& p : places) {
        auto piece = corner_strips(r, fill);
        piece->x = p.x;
        piece->y = p.y;
        piece->rotation = p.rotation;
        _corners[p.which] = piece;
        insert(piece);
    }
}

std::shared_ptr<focused_frame> ui_focusedframe::create(const focused_frame_options& options) const {
    return std::make_shared<focused_frame>(options);
}

}  // namespace kx
