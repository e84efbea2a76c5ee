#pragma once
// PNG files of frames. Screenshots are written with the fastest deflate level and no row
// filters: a frame of flat panels packs almost as small as with the best level, in a
// fraction of the time, and the pixels are the same.
#include <cstdint>
#include <string>

namespace platform {

// Writes the rows of 32-bit ARGB pixels (pitch bytes apart) as an RGBA PNG; false when the
// file cannot be written.
bool write_png(const std::string& path, int width, int height, const void* argb_pixels, int pitch);

}  // namespace platform
