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

// Has the open renderers draw the sample once with the font at the size they draw a text of
// `size` at, so that the first text they make with it finds the font set up. (The SDL
// backend's texture caches answer it; with no renderer open it does nothing.)
void prepare_drawn_font(const std::string& font_name, double size, const std::string& sample);

}  // namespace platform
