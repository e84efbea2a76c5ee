#include "platform/sdl/sdl_textures.h"

#include "platform/core/image_info.h"
#include "platform/core/sdl_fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Files are compared with their textures this often (frames), so a picture written again
// to the same path shows without a stat for every draw.
constexpr uint64_t recheck_frames = 60;
constexpr uint64_t retry_frames = 30;
// Idle textures are looked for this often (frames), not on every frame.
constexpr uint64_t idle_sweep_frames = 30;
constexpr int max_text_pixels = 4096;
// Decoded pictures wait this long (frames, half a minute at 30 a second) and hold at most this
// much before they are dropped untaken: one made for a scene is drawn within a frame or two.
constexpr uint64_t decoded_max_age = 900;
constexpr size_t decoded_budget = size_t(16) << 20;
// A picture decoded ahead and still not drawn this many frames after it was asked for has its
// texture made at the end of a frame, one a frame: a screen that asks for the pictures it will
// show next (the next round's, while a popup is up) draws them without making them. What a
// frame draws as soon as it asks is made as it is drawn, as before.
constexpr uint64_t make_ahead_after = 2;

size_t texture_bytes(int w, int h) { return size_t(w) * size_t(h) * 4; }

// The caches that decode ahead, for prefetch_picture. Images and renderers are made on the loop
// thread; the lock keeps the list whole should a renderer ever come and go on another.
std::mutex live_mutex;
std::vector<texture_cache*> live_caches;

template <class T>
void append_raw(std::string& key, const T& v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    key.append(bytes, sizeof v);
}

SDL_Surface* as_argb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return out;
}

void grey_to_coverage(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            uint32_t lum = (77 * r + 150 * g + 29 * b) >> 8;
            lum = lum * a / 255;
            row[x] = 0xff000000u | (lum << 16) | (lum << 8) | lum;
        }
    }
    SDL_UnlockSurface(s);
}

SDL_Surface* render_text(const text& t, double k) {
    const text_metrics& m = t.metrics();
    int w = std::min(max_text_pixels, static_cast<int>(std::ceil(m.width * k)));
    int h = std::min(max_text_pixels, static_cast<int>(std::ceil(m.height * k)));
    if (w <= 0 || h <= 0) return nullptr;
    TTF_Font* font = open_font(t.style().font, font_pixel_size(t.style().size * k));
    if (!font) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // White under the glyphs' coverage keeps the edges white after blending, so the
    // colour modulation later gives exactly the text colour.
    SDL_FillRect(out, nullptr, 0x00ffffffu);
    for (size_t i = 0; i < m.lines.size(); ++i) {
        const text_line& line = m.lines[i];
        int y = static_cast<int>(std::lround(static_cast<double>(i) * m.line_height * k));
        if (y >= h) break;
        if (line.text.empty()) continue;
        double free = m.width - line.width;
        double x = t.style().align == text_align::center ? free / 2 : t.style().align == text_align::right ? free : 0;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        SDL_Rect dst{static_cast<int>(std::lround(x * k)), y, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, out, &dst);
        SDL_FreeSurface(glyphs);
    }
    return out;
}

}  // namespace

void prefetch_picture(const std::string& path) {
    if (path.empty()) return;
    std::lock_guard lock(live_mutex);
    for (texture_cache* c : live_caches) c->prefetch(path);
}

void prepare_drawn_font(const std::string& font_name, double size, const std::string& sample) {
    std::lock_guard lock(live_mutex);
    for (texture_cache* c : live_caches) c->prepare_font(font_name, size, sample);
}

void wait_for_prefetched_pictures(int max_ms) {
    std::lock_guard lock(live_mutex);
    for (texture_cache* c : live_caches) c->wait_for_prefetched(std::chrono::milliseconds(max_ms));
}

texture_cache::texture_cache(SDL_Renderer* r, bool decode_ahead) : _r(r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) _formats.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    if (!decode_ahead) return;
    _decoder = std::make_unique<picture_decoder>(_formats, decoded_max_age, decoded_budget);
    std::lock_guard lock(live_mutex);
    live_caches.push_back(this);
}

texture_cache::~texture_cache() {
    if (_decoder) {
        std::lock_guard lock(live_mutex);
        std::erase(live_caches, this);
    }
    for (table* tab : {&_pictures, &_masks, &_texts})
        for (auto& [key, e] : tab->entries)
            if (e.t.tex) SDL_DestroyTexture(e.t.tex);
}

const sdl_texture* texture_cache::picture(const std::string& path) { return file_texture(_pictures, path, false); }

const sdl_texture* texture_cache::mask(const std::string& path) { return file_texture(_masks, path, true); }

const sdl_texture* texture_cache::file_texture(table& tab, const std::string& path, bool as_mask) {
    auto it = tab.entries.find(path);
    bool known = it != tab.entries.end();
    if (known) {
        entry& e = it->second;
        bool due = _frame - e.checked >= (e.t.tex ? recheck_frames : retry_frames);
        if (!due) {
            e.used = _frame;
            return e.t.tex ? &e.t : nullptr;
        }
        int64_t stamp = 0, bytes = 0;
        e.checked = _frame;
        if (e.t.tex && file_stamp(path, stamp, bytes) && stamp == e.file_stamp && bytes == e.file_bytes) {
            e.used = _frame;
            return &e.t;
        }
        drop(tab, it);
    }
    entry e = load(path, as_mask).value_or(entry{});
    if (!e.t.tex && !known) std::cerr << "[render] cannot load picture " << path << ": " << SDL_GetError() << "\n";
    e.used = e.checked = _frame;
    tab.bytes += e.bytes;
    auto& slot = tab.entries[path] = e;
    return slot.t.tex ? &slot.t : nullptr;
}

void texture_cache::prefetch(const std::string& path) {
    if (_decoder && !_pictures.entries.contains(path)) _decoder->request(path, _frame);
}

void texture_cache::prepare_font(const std::string& font_name, double size, const std::string& sample) {
    TTF_Font* font = sample.empty() ? nullptr : open_font(font_name, font_pixel_size(size * _raster_scale));
    if (SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, sample.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr)
        SDL_FreeSurface(s);
}

void texture_cache::wait_for_prefetched(std::chrono::milliseconds limit) {
    if (_decoder) _decoder->wait_idle(limit);
}

SDL_Surface* texture_cache::decode(const std::string& path, bool as_mask, int64_t stamp, int64_t bytes) {
    if (!as_mask && _decoder) {
        if (auto d = _decoder->take(path)) {
            if (d->file_stamp == stamp && d->file_bytes == bytes) return d->surface;
            SDL_FreeSurface(d->surface);  // the file was written again since
        }
    }
    SDL_Surface* s = load_picture_file(path);
    if (as_mask) {
        s = as_argb(s);
        if (s) grey_to_coverage(s);
    }
    return s;
}

std::optional<texture_cache::entry> texture_cache::load(const std::string& path, bool as_mask) {
    int64_t stamp = 0, bytes = 0;
    if (!file_stamp(path, stamp, bytes)) return std::nullopt;
    return texture_entry(decode(path, as_mask, stamp, bytes), stamp, bytes);
}

std::optional<texture_cache::entry> texture_cache::texture_entry(SDL_Surface* s, int64_t stamp, int64_t bytes) {
    if (!s) return std::nullopt;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(_r, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!tex) return std::nullopt;
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    entry e;
    e.t = {tex, w, h};
    e.bytes = texture_bytes(w, h);
    e.file_stamp = stamp;
    e.file_bytes = bytes;
    return e;
}

const sdl_texture* texture_cache::text(const class text& t, double k) {
    _raster_scale = k;
    const text_style& st = t.style();
    // Everything that changes the pixels is in the key; the colour is not, texts are tinted.
    // The numbers go in as their bytes: formatting them cost more than the rest of a frame's draw.
    _text_key.clear();
    _text_key.append(t.get_text()).push_back('\0');
    _text_key.append(st.font).push_back('\0');
    const text_metrics& m = t.metrics();
    append_raw(_text_key, st.size);
    append_raw(_text_key, m.width);
    append_raw(_text_key, m.height);
    append_raw(_text_key, k);
    append_raw(_text_key, m.lines.size());
    _text_key.push_back(static_cast<char>(st.align));
    _text_key.push_back(st.wrap ? 1 : 0);

    auto it = _texts.entries.find(_text_key);
    if (it != _texts.entries.end()) {
        it->second.used = _frame;
        return it->second.t.tex ? &it->second.t : nullptr;
    }
    entry e;
    if (SDL_Surface* s = render_text(t, k)) {
        if (SDL_Texture* tex = SDL_CreateTextureFromSurface(_r, s)) {
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            e.t = {tex, s->w, s->h};
            e.bytes = texture_bytes(s->w, s->h);
        }
        SDL_FreeSurface(s);
    }
    e.used = e.checked = _frame;
    _texts.bytes += e.bytes;
    auto& slot = _texts.entries[_text_key] = e;
    return slot.t.tex ? &slot.t : nullptr;
}

void texture_cache::drop(table& tab, std::unordered_map<std::string, entry>::iterator it) {
    if (it->second.t.tex) SDL_DestroyTexture(it->second.t.tex);
    tab.bytes -= it->second.bytes;
    tab.entries.erase(it);
}

void texture_cache::drop_idle(table& tab) {
    for (auto it = tab.entries.begin(); it != tab.entries.end();) {
        auto next = std::next(it);
        if (_frame - it->second.used > tab.max_idle) drop(tab, it);
        it = next;
    }
}

void texture_cache::evict(table& tab) {
    if (!tab.over_budget()) return;
    std::vector<std::pair<uint64_t, std::string>> idle;
    for (auto& [key, e] : tab.entries)
        if (e.used < _frame) idle.emplace_back(e.used, key);
    std::sort(idle.begin(), idle.end());
    for (auto& [used, key] : idle) {
        if (!tab.over_budget()) break;
        drop(tab, tab.entries.find(key));
    }
}

void texture_cache::make_one_ahead() {
    auto ready = _decoder->take_waiting(_frame - std::min<uint64_t>(_frame, make_ahead_after));
    if (!ready) return;
    auto& [path, d] = *ready;
    int64_t stamp = 0, bytes = 0;
    bool current = file_stamp(path, stamp, bytes) && stamp == d.file_stamp && bytes == d.file_bytes;
    if (!current || _pictures.entries.contains(path)) {
        SDL_FreeSurface(d.surface);
        return;
    }
    auto e = texture_entry(d.surface, stamp, bytes);
    if (!e) return;
    e->used = e->checked = _frame;
    _pictures.bytes += e->bytes;
    _pictures.entries.emplace(path, *e);
}

void texture_cache::end_frame() {
    if (_decoder) make_one_ahead();
    bool sweep = _frame % idle_sweep_frames == 0;
    for (table* tab : {&_pictures, &_masks, &_texts}) {
        if (sweep) drop_idle(*tab);
        evict(*tab);
    }
    if (_decoder && sweep) _decoder->expire(_frame);
    ++_frame;
}

texture_cache::usage texture_cache::held() const {
    usage u{_pictures.entries.size(), _masks.entries.size(), _texts.entries.size(),
            _pictures.bytes + _masks.bytes + _texts.bytes};
    if (_decoder) u.bytes += _decoder->waiting_bytes();
    return u;
}

}  // namespace platform
