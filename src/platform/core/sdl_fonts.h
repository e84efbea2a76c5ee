#pragma once
// The open fonts measuring and drawing share, so a text is drawn with the very font it
// was measured with. Loop thread only.
#include <SDL2/SDL_ttf.h>

#include <string>

namespace platform {

// The font of a device font name at a pixel size, opened once and kept for the run.
// Null only when not even the fallback font can be opened.
TTF_Font* open_font(const std::string& font_name, int pixel_size);

// The pixel size a style's size is drawn at.
int font_pixel_size(double size);

}  // namespace platform
