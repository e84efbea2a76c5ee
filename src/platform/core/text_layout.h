#pragma once
// Real text metrics without a window: device font names map to the fonts shipped under
// assets/fonts/, SDL_ttf measures, lines wrap inside a box. The renderer draws with the
// same lines.
#include "platform/core/display_object.h"

#include <string>

namespace platform {

// Font file for a device font name ("Helvetica-Bold", "ArialRoundedMTBold", "" for the
// system font), from the game's own table of families; bold and italic words in the name
// pick the matching face. Never a font of the machine's choosing.
std::string font_file_for(const std::string& font_name);

text_metrics measure_text(const std::string& s, const text_style& style);

}  // namespace platform
