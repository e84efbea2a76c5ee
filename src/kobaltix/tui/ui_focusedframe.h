#pragma once
// The focus frame: a dimmed area with a clear rectangular hole, optionally with rounded
// corners, that draws the eye to one region of the screen. It can swallow every touch that
// lands on the dim, while touches in the hole, where the frame has nothing, reach what
// lies beneath.
//
// The dim is four panels around the hole. A rounded hole gets four corner pieces, each a
// stack of one-unit strips that fill a corner of the hole outside a quarter circle.
// Colours and opacities come as components from 0 to 255, as the layouts write them.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"

#include <array>
#include <memory>
#include <optional>

namespace kx {

struct frame_rect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct focused_frame_options {
    static constexpr double panel_alpha = 128;
    static constexpr double corner_alpha = 100;

    frame_rect rect;         // the whole area
    frame_rect focusedRect;  // the hole, from the area's top-left corner
    std::array<double, 3> color{0, 0, 0};
    std::optional<double> alpha;  // none: the panels' and the corner pieces' own defaults
    bool rounded = false;
    double radius = 0;
    bool blockTouch = false;
};

class focused_frame : public platform::group {
public:
    enum panel_side { top, left, right, bottom };
    enum corner { top_left, top_right, bottom_left, bottom_right };

    explicit focused_frame(const focused_frame_options& options);

    const std::shared_ptr<platform::rect>& panel(panel_side side) const { return _panels[side]; }
    // Null without rounded corners.
    const std::shared_ptr<platform::group>& corner_piece(corner which) const { return _corners[which]; }

private:
    void add_corners(const focused_frame_options& o, const platform::color& fill);

    std::array<std::shared_ptr<platform::rect>, 4> _panels;
    std::array<std::shared_ptr<platform::group>, 4> _corners;
};

class ui_focusedframe : public module {
public:
    static constexpr const char* module_name = "kobaltix.ui_focusedframe";
    explicit ui_focusedframe(registry&) {}

    // A new frame; the caller puts it in its view.
    std::shared_ptr<focused_frame> create(const focused_frame_options& options) const;
};

}  // namespace kx
