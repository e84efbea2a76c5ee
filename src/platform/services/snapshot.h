#pragma once
// A picture of one object and what it holds, as the screen shows it, drawn off screen
// (SDL's software renderer: no window or video driver needed) and saved as a PNG. The
// share service posts such a picture of a round.
#include "platform/core/display_object.h"

#include <string>

namespace platform {

// The object's content bounds, one pixel a content unit, on a transparent ground. False
// when the object has no area or the file cannot be written; the write is atomic.
[[nodiscard]] bool save_object_png(const display_object& obj, const std::string& path);

}  // namespace platform
