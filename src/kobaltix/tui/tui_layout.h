#pragma once
// The arithmetic of layout placement, apart from any node: a layout file gives positions
// and sizes relative to the parent's box (from an edge, or in percent of the box), with y
// measured up from the bottom unless the mode says otherwise; the display tree measures
// from the parent's top-left corner with y growing downwards.
#include "platform/core/geometry.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace kx::tui_layout {

struct extent {
    double width = 0, height = 0;
};

// A position entry against a parent box of W x H, in display coordinates. Three numbers
// are [x, y, mode]; any other list is [x, y, xunit, yunit] with missing codes 0. Anything
// that is not a list stands at [0, 0, 0].
platform::point position_in(const nlohmann::json& pos, extent parent);

// The older layout form reads every position entry as [x, y, mode] (a missing mode is 0),
// ignoring anything after the mode.
platform::point position_by_mode(const nlohmann::json& pos, extent parent);

// A size entry [w, h, mode] against a parent box. A missing entry is 0 x 0; a mode other
// than 0 to 4 gives no box at all.
std::optional<extent> size_in(const nlohmann::json& size, extent parent);

// The first two numbers of a size entry unchanged, for kinds that ignore its mode.
extent plain_size(const nlohmann::json& size);

// The two numbers of a pair ([px, py], [sx, sy]); missing ones take the fallback.
platform::point pair_of(const nlohmann::json& pair, double fallback);

}  // namespace kx::tui_layout
