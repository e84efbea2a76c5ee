#pragma once
// Picture files: their natural sizes, read once per path with no window needed, and their
// decoding.
#include <optional>
#include <string>
#include <utility>

struct SDL_Surface;

namespace platform {

struct image_size {
    int width = 0, height = 0;
};

// nullopt when the file is missing or not a picture.
std::optional<image_size> read_image_size(const std::string& path);

// IMG_Load, one call at a time: SDL_image's loaders set its shared state on every call, so the
// loop thread and the renderer's decoding worker take turns. The caller frees the surface.
SDL_Surface* load_picture_file(const std::string& path);

// Tells the open renderers that a picture file is about to be drawn: they decode it now, off
// the loop thread, so that its first frame finds it ready. Image objects call it when they are
// made, that is while their scene is built; with no renderer open it does nothing. (The SDL
// backend's texture caches answer it.)
void prefetch_picture(const std::string& path);

// Waits, at most max_ms, until the open renderers have decoded every picture asked for ahead:
// what the rest of a frame before the next gives their worker. For benches that step frames
// back to back, which leave it no such time.
void wait_for_prefetched_pictures(int max_ms);

}  // namespace platform
