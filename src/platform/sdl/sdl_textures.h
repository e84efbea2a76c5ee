#pragma once
// The SDL backend's textures: pictures and mask pictures by path, and drawn texts, each
// table bounded, least recently used first out. Loop thread only.
#include "platform/core/display_object.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

struct sdl_texture {
    SDL_Texture* tex = nullptr;
    int width = 0, height = 0;  // pixels
};

class texture_cache {
public:
    explicit texture_cache(SDL_Renderer* r) : _r(r) {}
    ~texture_cache();
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    // Null when the file cannot be read (logged once, tried again a little later).
    const sdl_texture* picture(const std::string& path);
    // The picture's grey as an opaque grey texture: black hides, white shows, transparent hides.
    const sdl_texture* mask(const std::string& path);
    // The object's lines as drawn by its font at raster_scale pixels per unit, white on
    // transparent, to be tinted by its colour. Null for an empty text.
    const sdl_texture* text(const class text& t, double raster_scale);

    // Frees what went unused this frame once a table is over its budget.
    void end_frame();

private:
    struct entry {
        sdl_texture t;
        size_t bytes = 0;
        uint64_t used = 0;          // frame last drawn
        uint64_t checked = 0;       // frame the file was last compared with the texture
        int64_t file_stamp = 0;     // the file's modification time and size when loaded
        int64_t file_bytes = 0;
    };
    struct table {
        std::unordered_map<std::string, entry> entries;
        size_t bytes = 0;
        size_t byte_budget = 0;
        size_t count_budget = 0;
    };
    const sdl_texture* file_texture(table& tab, const std::string& path, bool as_mask);
    std::optional<entry> load(const std::string& path, bool as_mask);
    void evict(table& tab);
    void drop(table& tab, std::unordered_map<std::string, entry>::iterator it);

    SDL_Renderer* _r;
    uint64_t _frame = 1;
    table _pictures{{}, 0, size_t(384) << 20, 4096};
    table _masks{{}, 0, size_t(64) << 20, 256};
    table _texts{{}, 0, size_t(64) << 20, 1024};
    std::string _text_key;  // reused: built for every text drawn
};

}  // namespace platform
