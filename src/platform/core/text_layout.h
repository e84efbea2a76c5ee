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

// Opens the font at the size and measures and draws the sample with it, so that the first
// text of that font and size pays for none of its set-up (the face, its hinting program, the
// shaping plan; each new glyph costs far less). A screen's fonts are prepared this way in the
// frames before it is built, with texts of its own as samples.
void prepare_font(const std::string& font_name, double size, const std::string& sample);

}  // namespace platform
