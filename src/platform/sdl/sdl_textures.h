#pragma once
// The SDL backend's textures: pictures and mask pictures by path, and drawn texts. Each table
// has a budget sized for a phone, least recently used out first, and whatever went undrawn for
// a while is dropped, budget or not, so a long session does not pile up texts it showed once.
// Loop thread only.
#include "platform/core/display_object.h"
#include "platform/sdl/sdl_picture_decoder.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct sdl_texture {
    SDL_Texture* tex = nullptr;
    int width = 0, height = 0;  // pixels
};

class texture_cache {
public:
    // Frames a texture may go undrawn before it is dropped (a minute and half a minute at 30
    // frames a second): a picture comes back sooner than a text, and costs more to make again.
    static constexpr uint64_t picture_max_idle = 1800;
    static constexpr uint64_t text_max_idle = 900;

    // decode_ahead: picture files are decoded on a worker thread as soon as an image object
    // asks for them (prefetch_picture), for the renderer of the frames; a one-off drawing
    // decodes what it draws.
    explicit texture_cache(SDL_Renderer* r, bool decode_ahead = false);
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

    // Decodes the picture ahead unless it is held already (decode_ahead caches only).
    void prefetch(const std::string& path);
    // Draws the sample once with the font this cache would draw a text of `size` with
    // (prepare_drawn_font).
    void prepare_font(const std::string& font_name, double size, const std::string& sample);
    // Waits, at most `limit`, until the pictures asked for ahead are decoded.
    void wait_for_prefetched(std::chrono::milliseconds limit);

    // Frees what has gone undrawn for a while, and what went unused this frame once a table
    // is over its budget.
    void end_frame();

    struct usage {
        size_t pictures = 0, masks = 0, texts = 0;  // textures held
        size_t bytes = 0;                           // their pixels, and the decoded pictures waiting
    };
    usage held() const;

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
        size_t byte_budget = 0;
        size_t count_budget = 0;
        uint64_t max_idle = 0;  // frames undrawn before it goes
        std::unordered_map<std::string, entry> entries;
        size_t bytes = 0;
        bool over_budget() const { return bytes > byte_budget || entries.size() > count_budget; }
    };
    const sdl_texture* file_texture(table& tab, const std::string& path, bool as_mask);
    std::optional<entry> load(const std::string& path, bool as_mask);
    // The texture of a decoded picture, which it frees; stamp and bytes: the file's.
    std::optional<entry> texture_entry(SDL_Surface* s, int64_t stamp, int64_t bytes);
    // Makes the texture of one picture decoded ahead and not drawn yet.
    void make_one_ahead();
    SDL_Surface* decode(const std::string& path, bool as_mask, int64_t stamp, int64_t bytes);
    void evict(table& tab);
    void drop_idle(table& tab);
    void drop(table& tab, std::unordered_map<std::string, entry>::iterator it);

    SDL_Renderer* _r;
    uint64_t _frame = 1;
    table _pictures{size_t(32) << 20, 512, picture_max_idle};
    table _masks{size_t(8) << 20, 64, picture_max_idle};
    table _texts{size_t(8) << 20, 512, text_max_idle};
    std::vector<uint32_t> _formats;  // the renderer's texture formats, for the decoder
    std::unique_ptr<picture_decoder> _decoder;
    std::string _text_key;      // reused: built for every text drawn
    double _raster_scale = 1;   // pixels per unit of the texts drawn last
};

}  // namespace platform
