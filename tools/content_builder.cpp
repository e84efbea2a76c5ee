// Builds the playable sample content of one game type from a recipe: the level, stage,
// guide, tutorial and beat tables, the app's default configuration, parameters, ad data and
// strings, and every picture the rounds, boards and pack screens show, made from
// public-domain clip art. The rules of the rounds come from the game itself, and a built
// folder is checked by the game's own content checker, so the builder cannot ship what
// the game would refuse or read differently.
//
//   content_builder RECIPE.json APP_DIR [--clipart DIR]   build (and then check) APP_DIR
//   content_builder --check APP_DIR                        the content checker on APP_DIR
//
// The clip art (Debian's openclipart-png) is only needed to build; the game, its build and
// its tests read the committed results. Run with --help for the recipe's fields.
#include "lib/content_check.h"
#include "lib/resource_index.h"
#include "game/round_rules.h"
#include "platform/core/text_layout.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Turns a recipe into a content folder in two passes over the same merged JSON:
// builder::write_tables first, then builder::write_pictures. The order matters, because making the
// level table also collects the board grids that the picture pass draws. One report is handed down
// by reference; a helper that fails records the reason there and returns an empty result, so its
// caller can skip the item and go on. With no errors so far, build_app indexes the folder on disk
// and then runs the game's checks on it. The exit code follows from whether the report holds
// errors.
const char* const usage_text =
    "usage: content_builder RECIPE.json APP_DIR [--clipart DIR]\n"
    "       content_builder --check APP_DIR\n"
    "\n"
    "A recipe names its game type, the app's configuration, parameters and strings (merged\n"
    "over the recipe named by \"base\"), the picture size and the stages. A stage has title,\n"
    "short_title, unlocked, price, desc1, desc2, groups (sizes of the level groups, or\n"
    "{rounds, boards} for a group whose rounds share their boards), pack\n"
    "(source clip art of the pack pictures), guide (the teaching round, with desc) and rounds.\n"
    "A round has answer and source (a clip-art file under --clipart, default\n"
    "/usr/share/openclipart/png), or sources (a row of pictures, emoji), or riddle (the text\n"
    "drawn as the picture); optional crop [x, y, w, h], flip, fill, mirror (left, right, flip),\n"
    "zoom {x, y, s} (in pixels of the whole picture), boards [count, free flips] (also per\n"
    "stage or for the whole recipe). Looks: picture {width, height, margin, fill, background},\n"
    "board {colour, edge, light, mark}, riddle_card {...}, pointer {source, angle, size},\n"
    "beat {from, to}.\n";

// ---------------------------------------------------------------------------------------
// Problems are collected rather than thrown, so one run reports every faulty round at once.

struct report {
    // Errors decide the outcome: one entry makes finish return 1 and keeps build_app from indexing
    // and checking the folder. Warnings are printed but leave the exit code alone.
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    void error(const std::string& what) { errors.push_back(what); }
    void warn(const std::string& what) { warnings.push_back(what); }
};

// ---------------------------------------------------------------------------------------
// JSON files

std::optional<json> read_json(const fs::path& path) {
    // Parses without exceptions, so a missing file and malformed JSON both come back as nullopt
    // and the caller words the message for either case.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    auto value = json::parse(text.str(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool write_text(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The ordered JSON type keeps keys in the order the code sets them. Tables converted from a plain
// json value come out sorted by key instead, since that type has already sorted them.
bool write_json(const fs::path& path, const ojson& value) { return write_text(path, value.dump(2) + "\n"); }

// A recipe lies over the recipe it names as "base": objects merge key by key, anything
// else replaces. That keeps the eight game types' shared strings and parameters in one file.
std::optional<json> load_recipe(const fs::path& path, report& rep, int depth = 0) {
    // The base is looked up beside the recipe that names it, not in the working directory.
    // Recursion passes depth + 1 and stops following "base" at depth 5, so a recipe that names
    // itself, directly or in a circle, ends after six loads instead of recursing forever.
    auto recipe = read_json(path);
    if (!recipe || !recipe->is_object()) {
        rep.error("cannot read the recipe " + path.string());
        return std::nullopt;
    }
    if (!recipe->contains("base") || depth > 4) return recipe;
    auto base = load_recipe(path.parent_path() / (*recipe)["base"].get<std::string>(), rep, depth + 1);
    if (!base) return std::nullopt;
    // Dropped before merging, or this file's "base" would be patched into the result as if it were
    // a setting.
    recipe->erase("base");
    // Follows the rules of JSON merge patch: arrays are replaced whole, so a recipe with its own
    // "stages" gets none of the base's stages, and a null removes the base's key.
    base->merge_patch(*recipe);
    return base;
}

// A missing key, a value of another type and a table that is not an object all give the fallback
// without a report. Where a text is required, the caller has to test for the empty string itself.
std::string text_of(const json& table, const char* key, const std::string& fallback = "") {
    auto it = table.find(key);
    return it != table.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double number_of(const json& table, const char* key, double fallback) {
    auto it = table.find(key);
    return it != table.end() && it->is_number() ? it->get<double>() : fallback;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 in a recipe becomes 3. Text such
// as "3" is not a number and gives the fallback.
int int_of(const json& table, const char* key, int fallback) {
    return static_cast<int>(std::lround(number_of(table, key, fallback)));
}

// Returns a reference into the table, or to one shared empty object, so lookups can be nested
// without checks and a missing section reads as having no fields and size 0. The table must
// outlive the reference, so do not pass a temporary.
const json& member(const json& table, const char* key) {
    static const json empty = json::object();
    auto it = table.find(key);
    return it != table.end() ? *it : empty;
}

// ---------------------------------------------------------------------------------------
// Pictures: premultiplied RGBA floats, so scaling and compositing never fringe the edges
// of transparent clip art.

struct rgba {
    // Colours are stored already multiplied by alpha: pure red at half cover is {0.5, 0, 0, 0.5}.
    // Code that changes the cover of a pixel has to scale the four channels together, as
    // round_corners does.
    float r = 0, g = 0, b = 0, a = 0;
};

// Rows are stored top to bottom without padding, and the default fill is fully transparent. at()
// does no range check, so callers clip or clamp their coordinates first.
struct image {
    int w = 0, h = 0;
    std::vector<rgba> px;
    image() = default;
    image(int width, int height, rgba fill = {}) : w(width), h(height), px(size_t(width) * height, fill) {}
    rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
    bool empty() const { return w <= 0 || h <= 0; }
};

struct box {
    int x = 0, y = 0, w = 0, h = 0;
};

rgba opaque(float r, float g, float b) { return {r, g, b, 1}; }

// Accepts just the seven-character form: "#ff8000" gives 1, 0.502 and 0 with full alpha, while the
// short "#fff" is refused. The length test also rejects the empty string that text_of returns for
// a missing key.
std::optional<rgba> parse_colour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned v = 0;
    if (std::sscanf(text.c_str() + 1, "%6x", &v) != 1) return std::nullopt;
    return opaque(((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f);
}

// A malformed colour is treated like an absent one: the fallback is used and nothing is reported.
rgba colour_of(const json& table, const char* key, rgba fallback) {
    auto c = parse_colour(text_of(table, key));
    return c ? *c : fallback;
}

// Leaves the given surface to the caller, who still has to free it; what is freed here is the
// converted copy. A failed conversion gives an empty image, which load_image turns into nullopt.
image from_surface(SDL_Surface* surface) {
    image out;
    // RGBA32 fixes the order of the bytes in memory as r, g, b, a on any byte order, which the
    // indexing by p[0] to p[3] below depends on.
    SDL_Surface* rgba32 = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba32) return out;
    out = image(rgba32->w, rgba32->h);
    SDL_LockSurface(rgba32);
    for (int y = 0; y < rgba32->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad its rows beyond w * 4 bytes.
        auto* row = static_cast<const uint8_t*>(rgba32->pixels) + size_t(y) * rgba32->pitch;
        for (int x = 0; x < rgba32->w; ++x) {
            const uint8_t* p = row + x * 4;
            float a = p[3] / 255.f;
            out.at(x, y) = {p[0] / 255.f * a, p[1] / 255.f * a, p[2] / 255.f * a, a};
        }
    }
    SDL_UnlockSurface(rgba32);
    SDL_FreeSurface(rgba32);
    return out;
}

std::optional<image> load_image(const fs::path& path) {
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (!surface) return std::nullopt;
    image out = from_surface(surface);
    SDL_FreeSurface(surface);
    // An image handed out here has at least one pixel. content_box reads the pixel at (0, 0)
    // without a test and depends on that.
    if (out.empty()) return std::nullopt;
    return out;
}

// Rounds before it clamps: 0.5 becomes 128. The clamp catches values just above 1, which dividing
// by alpha in to_surface can produce through rounding.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0L, 255L)); }

// Opaque pictures go out as RGB, which keeps the files small; the others keep their alpha.
SDL_Surface* to_surface(const image& img, bool keep_alpha) {
    Uint32 format = keep_alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, keep_alpha ? 32 : 24, format);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < img.h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
        for (int x = 0; x < img.w; ++x) {
            const rgba& p = img.at(x, y);
            // Files hold plain colours, so the multiplication by alpha is undone: red 0.5 at alpha
            // 0.5 goes out as 255. Alpha 0 is left out to avoid dividing by zero. Without an alpha
            // channel the stored values are written as they are, which looks like the picture laid
            // over black.
            float un = keep_alpha && p.a > 0 ? 1.f / p.a : 1.f;
            uint8_t* q = row + x * (keep_alpha ? 4 : 3);
            q[0] = to_byte(p.r * un);
            q[1] = to_byte(p.g * un);
            q[2] = to_byte(p.b * un);
            if (keep_alpha) q[3] = to_byte(p.a);
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

// A .jpg path drops the alpha whatever keep_alpha says, so a picture with transparent parts has to
// be laid on a page first, as pack_pictures does. Failures are reported here, and callers need the
// result just to decide whether to go on.
bool save_picture(const image& img, const fs::path& path, bool keep_alpha, report& rep) {
    fs::create_directories(path.parent_path());
    SDL_Surface* s = to_surface(img, keep_alpha && path.extension() != ".jpg");
    if (!s) {
        rep.error("cannot make a surface for " + path.string());
        return false;
    }
    int rc = path.extension() == ".jpg" ? IMG_SaveJPG(s, path.string().c_str(), 88) : IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    if (rc != 0) rep.error("cannot write " + path.string() + ": " + IMG_GetError());
    return rc == 0;
}

// The box that holds the drawing: by alpha for transparent clip art, and by difference from
// the corner colour for clip art drawn on an opaque page.
box content_box(const image& img) {
    // The top-left pixel stands for the page, so the image must not be empty, and a drawing that
    // covers that corner of an opaque picture is itself taken for the page.
    const rgba corner = img.at(0, 0);
    bool transparent_page = corner.a < 0.05f;
    auto is_ink = [&](const rgba& p) {
        if (transparent_page) return p.a > 0.05f;
        // The differences of the four channels are added up. On a white page a grey of 0.95
        // differs by 0.15 and counts as ink; a grey of 0.97 differs by 0.09 and still counts as
        // page, which lets slightly uneven paper be trimmed.
        return std::fabs(p.r - corner.r) + std::fabs(p.g - corner.g) + std::fabs(p.b - corner.b) + std::fabs(p.a - corner.a) > 0.12f;
    };
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (is_ink(img.at(x, y))) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // No ink was found, so x1 kept its start value. The whole picture is returned, which gives
    // crop and the scaling after it a usable size for a blank picture too.
    if (x1 < 0) return {0, 0, img.w, img.h};
    // The corners found are inclusive, hence the + 1: ink in columns 10 to 19 is 10 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

image crop(const image& img, box b) {
    // The position is clamped before the size, because the room left for the size depends on it.
    // In a picture 100 wide, x = 90 with w = 50 becomes w = 10. The result lies inside the picture
    // and is at least one pixel each way, so a crop from a recipe cannot read out of range.
    b.x = std::clamp(b.x, 0, img.w - 1);
    b.y = std::clamp(b.y, 0, img.h - 1);
    b.w = std::clamp(b.w, 1, img.w - b.x);
    b.h = std::clamp(b.h, 1, img.h - b.y);
    image out(b.w, b.h);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) out.at(x, y) = img.at(b.x + x, b.y + y);
    return out;
}

image flip_h(const image& img) {
    image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) out.at(x, y) = img.at(img.w - 1 - x, y);
    return out;
}

image flip_v(const image& img) {
    image out(img.w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) out.at(x, y) = img.at(x, img.h - 1 - y);
    return out;
}

// One axis of a tent-filter resampler: bilinear when it enlarges, an average over the
// covered source pixels when it shrinks, which keeps thin outlines of big clip art visible.
struct tap {
    // One source pixel and its share in a target pixel; after tent_taps the shares of one target
    // pixel add up to 1.
    int index;
    float weight;
};

std::vector<std::vector<tap>> tent_taps(int from, int to) {
    // Shrinking widens the tent by the same factor, so source pixels in between are averaged
    // rather than skipped. From 4 pixels to 2, scale is 0.5 and support 2. Target 0 is centred at
    // 0.5 and reaches source pixels -1 to 2 with weights 0.25, 0.75, 0.75 and 0.25, which become
    // 0.125, 0.375, 0.375 and 0.125.
    double scale = double(to) / from;
    double support = scale < 1 ? 1 / scale : 1;
    std::vector<std::vector<tap>> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // Maps pixel centres onto pixel centres; without the two halves the scaled picture would
        // shift towards one side.
        double centre = (i + 0.5) / scale - 0.5;
        float total = 0;
        for (int j = int(std::ceil(centre - support)); j <= int(std::floor(centre + support)); ++j) {
            float w = float(std::max(0.0, 1 - std::fabs(j - centre) / support));
            if (w <= 0) continue;
            // Taps beyond the border fall on the edge pixel, so edges keep their strength instead
            // of fading out. The same index can then appear twice in a list, which is harmless
            // because the weights are summed.
            taps[i].push_back({std::clamp(j, 0, from - 1), w});
            total += w;
        }
        // Falls back to the nearest pixel when no tap has any weight, so that the list is not
        // empty and the division by total is never done with zero.
        if (taps[i].empty()) taps[i].push_back({std::clamp(int(std::lround(centre)), 0, from - 1), 1});
        else
            for (auto& t : taps[i]) t.weight /= total;
    }
    return taps;
}

// Works in two passes, first across into an image of the new width and old height, then down. That
// costs the sum of the two tap counts per pixel instead of their product. Sizes below 1 are raised
// to 1, so a very thin picture does not vanish when it is scaled down.
image resize(const image& img, int w, int h) {
    w = std::max(1, w), h = std::max(1, h);
    auto xs = tent_taps(img.w, w);
    auto ys = tent_taps(img.h, h);
    image wide(w, img.h);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < w; ++x) {
            rgba sum;
            for (const tap& t : xs[x]) {
                const rgba& p = img.at(t.index, y);
                sum.r += p.r * t.weight, sum.g += p.g * t.weight, sum.b += p.b * t.weight, sum.a += p.a * t.weight;
            }
            wide.at(x, y) = sum;
        }
    image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rgba sum;
            for (const tap& t : ys[y]) {
                const rgba& p = wide.at(x, t.index);
                sum.r += p.r * t.weight, sum.g += p.g * t.weight, sum.b += p.b * t.weight, sum.a += p.a * t.weight;
            }
            out.at(x, y) = sum;
        }
    return out;
}

// Blends the four pixels around a point given in pixel indices, where (0, 0) is the centre of the
// first pixel. Pixels outside count as transparent, which softens the border of a turned picture;
// resize repeats the edge pixel instead. floor is needed for negative points: -0.3 must start from
// pixel -1, not 0.
rgba sample(const image& img, double x, double y) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = float(x - x0), fy = float(y - y0);
    auto get = [&](int px, int py) { return px < 0 || py < 0 || px >= img.w || py >= img.h ? rgba{} : img.at(px, py); };
    rgba a = get(x0, y0), b = get(x0 + 1, y0), c = get(x0, y0 + 1), d = get(x0 + 1, y0 + 1);
    auto mix = [&](float pa, float pb, float pc, float pd) {
        return (pa * (1 - fx) + pb * fx) * (1 - fy) + (pc * (1 - fx) + pd * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Turns the picture by the angle (degrees, clockwise on screen) inside a canvas that holds
// all of it.
image rotate(const image& img, double degrees) {
    // Goes through the target pixels and turns each back into the source, so the result has no
    // holes. The canvas grows to hold the corners: a 100 by 100 picture at 45 degrees needs 141.4
    // pixels and gets 142.
    double r = degrees * std::numbers::pi / 180, c = std::cos(r), s = std::sin(r);
    int w = int(std::ceil(std::fabs(img.w * c) + std::fabs(img.h * s)));
    int h = int(std::ceil(std::fabs(img.w * s) + std::fabs(img.h * c)));
    image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
            // This is the inverse turn about the two centres; the - 0.5 changes from pixel edges
            // to the pixel indices that sample expects.
            double sx = dx * c + dy * s + img.w / 2.0 - 0.5, sy = -dx * s + dy * c + img.h / 2.0 - 0.5;
            out.at(x, y) = sample(img, sx, sy);
        }
    return out;
}

// Offsets may be negative or reach past the far edge; the loop bounds cut off what falls outside.
// Callers rely on this for text or art larger than its canvas.
void draw_over(image& dst, const image& src, int ox, int oy) {
    for (int y = std::max(0, -oy); y < src.h && y + oy < dst.h; ++y)
        for (int x = std::max(0, -ox); x < src.w && x + ox < dst.w; ++x) {
            const rgba& s = src.at(x, y);
            rgba& d = dst.at(x + ox, y + oy);
            float k = 1 - s.a;
            // The source is not multiplied by its alpha again, since that is already in its
            // colours. Half-covering white over opaque black gives 0.5 in each colour and alpha
            // 0.5 + 1 * 0.5 = 1, so an opaque canvas stays opaque.
            d = {s.r + d.r * k, s.g + d.g * k, s.b + d.b * k, s.a + d.a * k};
        }
}

// Replaces the pixels instead of blending, so a colour with alpha would cut a hole in what was
// there. The rectangle is clipped to the image.
void fill_rect(image& img, box b, rgba c) {
    for (int y = std::max(0, b.y); y < std::min(img.h, b.y + b.h); ++y)
        for (int x = std::max(0, b.x); x < std::min(img.w, b.x + b.w); ++x) img.at(x, y) = c;
}

// Cuts the corners round with a soft edge one pixel wide.
void round_corners(image& img, float radius) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // The nearest point of the rectangle left after taking the radius off every side.
            // Along the straight sides and in the middle the distance stays within the radius, so
            // only the corners lose cover. With radius 18, pixel (0, 0) is 24.7 away from (18, 18)
            // and is cleared. The radius may be at most half the shorter side, or the bounds of
            // clamp would cross.
            float cx = std::clamp(x + 0.5f, radius, img.w - radius);
            float cy = std::clamp(y + 0.5f, radius, img.h - radius);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float cover = std::clamp(radius - d + 0.5f, 0.f, 1.f);
            if (cover >= 1) continue;
            rgba& p = img.at(x, y);
            p = {p.r * cover, p.g * cover, p.b * cover, p.a * cover};
        }
}

// The picture scaled to fit the box (times `fill`), centred on a canvas of the box's size.
image fit_centred(const image& art, int w, int h, double fill, rgba background) {
    // The tighter direction decides: art of 200 by 100 in a 400 by 400 box is scaled by 2 and
    // placed 100 from the top. A fill above 1 makes the art larger than the box, the offsets turn
    // negative and draw_over cuts the overhang evenly from both sides.
    double k = std::min(double(w) / art.w, double(h) / art.h) * fill;
    image scaled = resize(art, int(std::lround(art.w * k)), int(std::lround(art.h * k)));
    image canvas(w, h, background);
    draw_over(canvas, scaled, (w - scaled.w) / 2, (h - scaled.h) / 2);
    return canvas;
}

// ---------------------------------------------------------------------------------------
// Text drawn with the same fonts the game finds for its device font names.

struct text_style {
    std::string font = "Helvetica-Bold";
    int size = 32;
    rgba colour = opaque(0.1f, 0.1f, 0.1f);
};

// Needs TTF_Init to have run, which main does. The result is the text on a transparent ground with
// its lines centred, or nullopt when the font cannot be opened or the text cannot be drawn. The
// style's alpha is not used.
std::optional<image> render_text(const std::string& text, const text_style& style, int wrap_width) {
    std::string file = platform::font_file_for(style.font);
    TTF_Font* font = TTF_OpenFont(file.c_str(), style.size);
    if (!font) return std::nullopt;
    TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color c{to_byte(style.colour.r), to_byte(style.colour.g), to_byte(style.colour.b), 255};
    // At least 1, because SDL_ttf takes 0 as "wrap at line breaks only", and a negative width
    // would turn into a huge unsigned one.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, Uint32(std::max(1, wrap_width)));
    TTF_CloseFont(font);
    if (!s) return std::nullopt;
    image out = from_surface(s);
    SDL_FreeSurface(s);
    return out;
}

// The largest size from the style's down to 12 at which the wrapped text fits the box.
std::optional<image> fit_text(const std::string& text, text_style style, int w, int h) {
    // Tries every second size on a copy of the style: from 40 that is 40, 38 and so on to 12.
    // Width is tested as well as height, since a single long word can stay wider than the wrap
    // width.
    for (; style.size >= 12; style.size -= 2) {
        auto img = render_text(text, style, w);
        if (img && img->w <= w && img->h <= h) return img;
    }
    // No size passed, so the caller gets the text at the size the loop ended on and draws it
    // clipped to the canvas. nullopt from here means the text could not be drawn at all.
    return render_text(text, style, w);
}

// ---------------------------------------------------------------------------------------
// Answers. The game's checker judges the built answers against the keys and the grid; the
// builder adds one wish of its own: the game could cut a long word with a hyphen, but a
// player should never meet that in the shipped rounds.

bool in_whole_words(const game::answer_rows& rows, const std::string& answer) {
    // Compares the joined rows with the answer, with and without a blank at the join. A hyphen
    // added at a cut matches neither form: "SUNFLOW-" and "ER" do not give back "SUNFLOWER".
    if (rows[1].empty()) return rows[0] == answer;
    return rows[0] + " " + rows[1] == answer || rows[0] + rows[1] == answer;
}

void require_whole_words(const std::string& where, const std::string& answer, const game::answer_rows& rows, report& rep) {
    if (!in_whole_words(rows, answer))
        rep.error(where + ": answer \"" + answer + "\" is cut inside a word: rows \"" + rows[0] + "\" and \"" + rows[1] + "\"");
}

// ---------------------------------------------------------------------------------------
// Building one app.

struct picture_look {
    int w = 400, h = 400;
    int margin = 24;
    double fill = 1.0;
    rgba background = opaque(1, 1, 1);
};

// Holds the state of one build. It keeps its own copy of the recipe because the level rows point
// into it, so the recipe must not change while rows are in use. The report belongs to the caller
// and has to outlive the builder.
struct builder {
    json recipe;
    std::string gametype;
    game::game_type_rules rules;
    fs::path clipart;
    fs::path out;
    picture_look picture;
    report& rep;
    std::set<int> board_sides;  // the board grids the rounds use, for their board pictures
    // Whole pictures by source name, before cropping and flipping, so rounds that take different
    // parts of one file share a single load.
    std::map<std::string, image> clip_cache;

    // rules is made from the member gametype, as the parameter has been moved from by then.
    // Members are initialised in the order they are declared, so gametype has to stay above rules.
    builder(json r, std::string type, fs::path art, fs::path dir, report& rp)
        : recipe(std::move(r)), gametype(std::move(type)), rules(game::rules_for_game_type(gametype)), clipart(std::move(art)),
          out(std::move(dir)), rep(rp) {
        const json& p = member(recipe, "picture");
        // Board pictures default to 420 because the grid has to divide the width exactly: 420
        // divides by 3, 4, 5, 6 and 7, while 400 does not divide by 3. The height follows the
        // width unless it is given, which keeps the picture square as board_picture demands.
        picture.w = int_of(p, "width", rules.board_rounds ? 420 : 400);
        picture.h = int_of(p, "height", picture.w);
        picture.margin = int_of(p, "margin", 24);
        picture.fill = number_of(p, "fill", 1.0);
        picture.background = colour_of(p, "background", opaque(1, 1, 1));
    }

    fs::path res(const std::string& name) const { return out / "res" / name; }
    fs::path app_data(const std::string& name) const { return out / "kobaltix_app" / name; }

    // The clip art with its page trimmed away, or with the recipe's own crop.
    std::optional<image> clip(const json& item, const std::string& where) {
        std::string source = text_of(item, "source");
        if (source.empty()) {
            rep.error(where + ": no source picture");
            return std::nullopt;
        }
        auto cached = clip_cache.find(source);
        // A file that failed to load is not remembered, so each round that uses it reports the
        // error under its own name.
        if (cached == clip_cache.end()) {
            auto loaded = load_image(clipart / source);
            if (!loaded) {
                rep.error(where + ": cannot load clip art " + (clipart / source).string());
                return std::nullopt;
            }
            cached = clip_cache.emplace(source, std::move(*loaded)).first;
        }
        const image& full = cached->second;
        box b = content_box(full);
        if (auto c = item.find("crop"); c != item.end() && c->is_array() && c->size() == 4)
            b = {(*c)[0].get<int>(), (*c)[1].get<int>(), (*c)[2].get<int>(), (*c)[3].get<int>()};
        // The box is in pixels of the untrimmed, unflipped file. Flipping comes afterwards, so
        // setting "flip" does not change what the crop numbers mean.
        image art = crop(full, b);
        if (item.value("flip", false)) art = flip_h(art);
        return art;
    }

    // A round picture of the given size: the clip art fitted inside the margin.
    std::optional<image> plain_picture(const json& round, const std::string& where, double scale = 1) {
        auto art = clip(round, where);
        if (!art) return std::nullopt;
        int w = int(std::lround(picture.w * scale)), h = int(std::lround(picture.h * scale));
        int m = int(std::lround(picture.margin * scale));
        double fill = number_of(round, "fill", picture.fill);
        // Computed here for the warning; fit_centred works out the same factor again for the
        // drawing. Art of 100 by 80 in a 400 picture with margin 24 gives min(3.52, 4.4) = 3.52,
        // which is over 2.2 and warns. Drawings for the zoom detail use a larger scale and skip
        // the test.
        double k = std::min(double(w - 2 * m) / art->w, double(h - 2 * m) / art->h);
        if (scale == 1 && k * fill > 2.2) rep.warn(where + ": " + text_of(round, "source") + " is enlarged " + std::to_string(k * fill) + " times");
        // Drawn on a transparent canvas the size of the inner area, so the round's background
        // shows through and a fill above 1 is cut at the margin rather than at the picture's edge.
        image inner = fit_centred(*art, w - 2 * m, h - 2 * m, fill, {});
        image canvas(w, h, colour_of(round, "background", picture.background));
        draw_over(canvas, inner, m, m);
        return canvas;
    }

    // Half of the picture reflected onto the other half, so the player sees a strange
    // symmetric creature or thing; "flip" mirrors the whole picture instead.
    image mirrored(const image& plain, const std::string& mode) {
        // "right" keeps the right half and reflects it onto the left; any mode other than "flip"
        // and "right" keeps the left half. Pixels are read from the untouched original. With an
        // odd width the middle column stays as it is: at 401 that is column 200.
        if (mode == "flip") return flip_h(plain);
        image out = plain;
        for (int y = 0; y < plain.h; ++y)
            for (int x = 0; x < plain.w / 2; ++x) {
                if (mode == "right") out.at(x, y) = plain.at(plain.w - 1 - x, y);
                else out.at(plain.w - 1 - x, y) = plain.at(x, y);
            }
        return out;
    }

    std::optional<image> emoji_picture(const json& round, const std::string& where) {
        const json& items = member(round, "sources");
        if (!items.is_array() || items.size() < 2) {
            rep.error(where + ": an emoji round needs two or more sources");
            return std::nullopt;
        }
        int n = int(items.size()), m = picture.margin, plus_w = int(std::lround(picture.h * 0.2));
        // The width left after margins and plus signs is shared out, limited by the height. For
        // three sources at 400 by 400 with margin 24, each plus takes 80, so a cell is (400 - 48 -
        // 160) / 3 = 64 and the row starts at x = 24.
        int cell = std::min((picture.w - 2 * m - (n - 1) * plus_w) / n, picture.h - 2 * m);
        image canvas(picture.w, picture.h, picture.background);
        int x = (picture.w - n * cell - (n - 1) * plus_w) / 2;
        text_style plus{"Helvetica-Bold", plus_w, opaque(0.55f, 0.55f, 0.6f)};
        // The sign is optional: if it cannot be drawn, the gaps between the pictures stay empty
        // and the round is still built.
        auto plus_img = render_text("+", plus, plus_w * 2);
        for (int i = 0; i < n; ++i) {
            // A plain string is short for an object with just a source; the object form can also
            // carry crop, flip and fill.
            json item = items[i].is_string() ? json{{"source", items[i]}} : items[i];
            auto art = clip(item, where);
            if (!art) return std::nullopt;
            draw_over(canvas, fit_centred(*art, cell, cell, number_of(item, "fill", 0.95), {}), x, (picture.h - cell) / 2);
            x += cell;
            if (i + 1 < n && plus_img) draw_over(canvas, *plus_img, x + (plus_w - plus_img->w) / 2, (picture.h - plus_img->h) / 2);
            x += plus_w;
        }
        return canvas;
    }

    std::optional<image> riddle_picture(const json& round, const std::string& where) {
        std::string riddle = text_of(round, "riddle");
        if (riddle.empty()) {
            rep.error(where + ": a riddle round needs its riddle text");
            return std::nullopt;
        }
        const json& look = member(recipe, "riddle_card");
        image canvas(picture.w, picture.h, colour_of(look, "edge", opaque(0.35f, 0.25f, 0.55f)));
        int edge = int_of(look, "edge_width", 6);
        image card(picture.w - 2 * edge, picture.h - 2 * edge, colour_of(look, "background", picture.background));
        // The corners are cut before the card is laid on the canvas, so the edge colour shows in
        // them as well as around the card.
        round_corners(card, 18);
        draw_over(canvas, card, edge, edge);
        text_style style{text_of(look, "font", "Helvetica-Bold"), int_of(look, "font_size", 40), colour_of(look, "colour", opaque(0.12f, 0.1f, 0.2f))};
        // Keeps the text clear of the border too: with margin 24 and edge 6 the text gets 340 of
        // 400 pixels.
        int m = picture.margin + edge;
        auto text = fit_text(riddle, style, picture.w - 2 * m, picture.h - 2 * m);
        if (!text) {
            rep.error(where + ": cannot draw the riddle text");
            return std::nullopt;
        }
        draw_over(canvas, *text, (picture.w - text->w) / 2, (picture.h - text->h) / 2);
        return canvas;
    }

    // The zoomed detail: the square (x, y, s) of the whole picture, drawn afresh from the clip
    // art at the picture's full width so it stays sharp when the game enlarges it.
    std::optional<image> zoom_detail(const json& round, const std::string& where, const json& zoom) {
        // The defaults are invalid on purpose of the next test: a round without "zoom" arrives as
        // an empty object and is reported instead of showing the top-left corner.
        int x = int_of(zoom, "x", -1), y = int_of(zoom, "y", -1), s = int_of(zoom, "s", 0);
        if (s <= 0 || x < 0 || y < 0 || x + s > picture.w || y + s > picture.h) {
            rep.error(where + ": the zoom square is not inside the " + std::to_string(picture.w) + "x" + std::to_string(picture.h) + " picture");
            return std::nullopt;
        }
        // For a width of 400 and s = 100 the scale is 4: the whole picture is drawn at four times
        // its size and the 400 by 400 square at (4x, 4y) is cut out. A smaller s therefore costs
        // much more memory and time, growing with the square of the scale.
        double scale = double(picture.w) / s;
        auto big = plain_picture(round, where, scale);
        if (!big) return std::nullopt;
        image detail = crop(*big, {int(std::lround(x * scale)), int(std::lround(y * scale)), picture.w, picture.w});
        // crop shortens a square that would pass the edge of the enlarged picture; resizing
        // restores the full size in that case.
        return detail.w == picture.w && detail.h == picture.w ? detail : resize(detail, picture.w, picture.w);
    }

    // Writes the round's pictures under `base` ("level/<id>" or "level/guide/<stage>").
    bool round_pictures(const json& round, const std::string& where, const std::string& base) {
        std::optional<image> main;
        if (gametype == "emoji") main = emoji_picture(round, where);
        else if (gametype == "riddle") main = riddle_picture(round, where);
        else main = plain_picture(round, where);
        // The helper has already reported why there is no picture, so nothing is added here.
        if (!main) return false;
        bool ok = true;
        // The plain name holds the altered picture, and the whole one goes beside it with "_n" for
        // mirrored and "_z" for zoomed rounds. The mirror mode is the round's own, else the
        // recipe's "mirror_mode", else "left".
        if (rules.mirror_picture) {
            ok &= save_picture(mirrored(*main, text_of(round, "mirror", text_of(recipe, "mirror_mode", "left"))), res(base + ".png"), false, rep);
            ok &= save_picture(*main, res(base + "_n.png"), false, rep);
        } else if (rules.zoom_picture) {
            auto detail = zoom_detail(round, where, member(round, "zoom"));
            if (!detail) return false;
            ok &= save_picture(*detail, res(base + ".png"), false, rep);
            ok &= save_picture(*main, res(base + "_z.png"), false, rep);
        } else {
            ok &= save_picture(*main, res(base + ".png"), false, rep);
        }
        return ok;
    }

    // A board: a raised tile with a question mark, one cell of the g by g grid that covers
    // the picture.
    void board_picture(int g) {
        const json& look = member(recipe, "board");
        int side = picture.w / g;
        // Integer division loses the remainder, which this test finds: 420 / 4 = 105 and 105 * 4 =
        // 420 passes, while 400 / 3 = 133 gives 399 and is an error. The tiles are square, so the
        // picture must be square as well.
        if (side * g != picture.w || picture.w != picture.h)
            rep.error("a " + std::to_string(g) + "x" + std::to_string(g) + " board grid does not cover the " + std::to_string(picture.w) + "x" + std::to_string(picture.h) + " picture exactly");
        rgba face = colour_of(look, "colour", opaque(0.23f, 0.49f, 0.85f));
        rgba edge = colour_of(look, "edge", opaque(0.12f, 0.3f, 0.6f));
        rgba light = colour_of(look, "light", opaque(0.45f, 0.66f, 0.95f));
        image tile(side, side, edge);
        int e = std::max(2, side / 28);
        fill_rect(tile, {e, e, side - 2 * e, side - 2 * e}, light);
        // The face starts further in than the light area but ends at the same right and bottom
        // lines, which leaves the light strip on the top and left and makes the tile look raised.
        // For side 140, e is 5: light covers 5 to 135 and the face 10 to 135.
        fill_rect(tile, {2 * e, 2 * e, side - 3 * e, side - 3 * e}, face);
        text_style mark{"Helvetica-Bold", int(side * 0.55), colour_of(look, "mark", opaque(1, 1, 1))};
        if (auto q = render_text(text_of(look, "glyph", "?"), mark, side)) draw_over(tile, *q, (side - q->w) / 2, (side - q->h) / 2);
        save_picture(tile, res("images/scn_game/spr_board" + std::to_string(g) + ".png"), false, rep);
    }

    // A pack picture: the pack's clip art on a rounded tile of its colour.
    std::optional<image> pack_tile(const json& pack, const std::string& where, int side, bool round) {
        auto art = clip(pack, where);
        if (!art) return std::nullopt;
        image tile(side, side, colour_of(pack, "colour", opaque(0.98f, 0.85f, 0.35f)));
        // The margin and the corner radius grow with the side, so the sizes look alike: a tile of
        // 200 gets a margin of 24 and a radius of 28.
        int m = int(std::lround(side * 0.12));
        draw_over(tile, fit_centred(*art, side - 2 * m, side - 2 * m, 1.0, {}), m, m);
        if (round) round_corners(tile, side * 0.14f);
        return tile;
    }

    // The side of a pack picture, by where the game shows it.
    static int pack_side(const std::string& file) {
        // The endings are tested before the folder, so a "_big.png" under images/packs/ is 300 and
        // not 200.
        if (file.ends_with("_buy.png")) return 240;
        if (file.ends_with("_big.png") || file.ends_with("_big.jpg")) return 300;
        return file.starts_with("images/packs/") ? 200 : 126;
    }

    void pack_pictures(const json& stage, const std::string& where) {
        const json& pack = member(stage, "pack");
        // The file names come from the game's own function and depend on the stage title, so
        // changing a title changes which files are written.
        for (const auto& file : game::pack_pictures(gametype, text_of(stage, "title"))) {
            int side = pack_side(file);
            auto tile = pack_tile(pack, where + " pack", side, true);
            if (!tile) continue;
            if (fs::path(file).extension() == ".jpg") {
                // JPEG has no alpha, and the cleared corners would come out black; laying the tile
                // on white first gives it white corners.
                image page(side, side, opaque(1, 1, 1));
                draw_over(page, *tile, 0, 0);
                tile = page;
            }
            save_picture(*tile, res(file), true, rep);
        }
    }

    // The tutorial pointer: an arrow whose tip sits at its upper-left corner, which the
    // tutorial places on the highlighted control; the other corners serve the framework's
    // own tutorial, which places the pointer by screen quarter.
    void pointer_pictures() {
        const json& pointer = member(recipe, "pointer");
        // The pointer is optional: without it in the recipe no pointer pictures are written and
        // nothing is reported.
        if (pointer.empty()) return;
        auto art = clip(pointer, "pointer");
        if (!art) return;
        int side = int_of(pointer, "size", 96);
        // The default turns the arrow 45 degrees counter-clockwise, so a source arrow that points
        // straight up ends up pointing to the upper left.
        image turned = rotate(*art, number_of(pointer, "angle", -45));
        // Turning leaves empty corners around the arrow, so it is trimmed again before it is
        // scaled to the square.
        image up_left = fit_centred(crop(turned, content_box(turned)), side, side, 1.0, {});
        save_picture(up_left, res("images/tutorial/2.png"), true, rep);
        save_picture(up_left, res("images/tutorial/3.png"), true, rep);
        save_picture(flip_v(up_left), res("images/tutorial/1.png"), true, rep);
        save_picture(flip_h(up_left), res("images/tutorial/4.png"), true, rep);
    }

    // The picture that goes with a shared round when the game has none of its own at hand;
    // the same bytes again beside it with ".txt" for the stores that copy it out that way.
    void share_picture(const json& stage) {
        auto tile = pack_tile(member(stage, "pack"), "share picture", 256, false);
        if (!tile) return;
        fs::path file = res("share/share_icon.png");
        // The copy is made only once the picture has been written, so a failed save does not pass
        // on the file of an earlier build.
        if (!save_picture(*tile, file, false, rep)) return;
        fs::copy_file(file, file.string() + ".txt", fs::copy_options::overwrite_existing);
    }

    // ----- tables

    struct level_row {
        // Level ids and group numbers start at 1 and run on through the stages instead of starting
        // again in each. The pointers lead into the builder's recipe; group_entry is null when the
        // group is given as a bare size and so has no settings.
        int id;
        int stage;
        int group;
        const json* round;
        const json* group_entry;  // the stage's entry of the round's level group
    };

    // A stage's level groups: a size each, or {"rounds": size, "boards": [count, flips]}
    // for a group whose rounds share their boards.
    static std::vector<const json*> group_entries(const json& stage) {
        std::vector<const json*> out;
        const json& groups = member(stage, "groups");
        if (groups.is_array())
            for (const json& g : groups) out.push_back(&g);
        return out;
    }

    // An entry that is neither an object nor a number counts as 0 rounds, which then shows up as a
    // wrong total in level_rows.
    static int group_size(const json& g) { return g.is_object() ? int_of(g, "rounds", 0) : g.is_number() ? g.get<int>() : 0; }

    std::vector<level_row> level_rows() {
        std::vector<level_row> rows;
        int id = 0, group = 0;
        const json& stages = member(recipe, "stages");
        for (size_t s = 0; s < stages.size(); ++s) {
            const json& rounds = member(stages[s], "rounds");
            auto groups = group_entries(stages[s]);
            // Without groups the stage is two halves.
            json halves = json::array({int(rounds.size() + 1) / 2, int(rounds.size()) / 2});
            // These pointers lead to a local value that ends with this turn of the loop. That
            // works because the halves are numbers, and a row keeps its group entry just when it
            // is an object. Five rounds split into 3 and 2.
            if (groups.empty())
                for (const json& g : halves) groups.push_back(&g);
            int total = 0;
            for (const json* g : groups) total += group_size(*g);
            // Reported, but the rows are still made: the bound on r below stops groups that ask
            // for too many rounds, and rounds beyond the groups get no row.
            if (total != int(rounds.size())) rep.error("stage " + std::to_string(s + 1) + ": its groups hold " + std::to_string(total) + " rounds, not " + std::to_string(rounds.size()));
            size_t r = 0;
            for (const json* g : groups) {
                // Counted for an empty group too: a stage with one round and no groups splits into
                // 1 and 0 and uses up two group numbers.
                ++group;
                for (int k = 0; k < group_size(*g) && r < rounds.size(); ++k, ++r)
                    rows.push_back({++id, int(s + 1), group, &rounds[r], g->is_object() ? g : nullptr});
            }
        }
        return rows;
    }

    // Boards of a round: its own, else its level group's, else its stage's, else the recipe's.
    std::pair<int, int> boards_of(const level_row& row) const {
        const json& stage = member(recipe, "stages")[size_t(row.stage - 1)];
        // Goes from the widest setting to the narrowest and lets the later one win. A pair
        // replaces the earlier one whole, so the count and the flips cannot come from different
        // places.
        const json* b = &member(recipe, "boards");
        if (stage.contains("boards")) b = &stage["boards"];
        if (row.group_entry && row.group_entry->contains("boards")) b = &(*row.group_entry)["boards"];
        if (row.round->contains("boards")) b = &(*row.round)["boards"];
        return pair_of(*b);
    }

    static std::pair<int, int> pair_of(const json& b) {
        // Anything but a two-element array, a missing setting included, means 9 boards with 3 free
        // flips.
        if (!b.is_array() || b.size() != 2) return {9, 3};
        return {b[0].get<int>(), b[1].get<int>()};
    }

    ojson level_entry(const level_row& row) {
        const json& round = *row.round;
        std::string where = "level " + std::to_string(row.id);
        std::string answer = text_of(round, "answer");
        require_whole_words(where, answer, game::layout_answer(answer, rules.grid_col), rep);
        // Reads level_stage_first, so write_tables has to fill that set before it makes any entry.
        bool first_of_stage = row.id == 1 || level_stage_first.count(row.id) > 0;
        ojson e;
        e["unlocked"] = first_of_stage ? 1 : 0;
        e["title"] = answer;
        e["ftype"] = ".png";
        e["default_answer"] = text_of(round, "default_answer");
        e["flag"] = text_of(round, "flag");
        if (rules.board_rounds) {
            auto [count, flips] = boards_of(row);
            // Turns the number of boards into the side of the grid, 9 into 3 and 16 into 4, and
            // notes it so that write_pictures draws a tile for that grid.
            board_sides.insert(int(std::lround(std::sqrt(count))));
            e["boards_count"] = count;
            e["boards_flip_count"] = flips;
            e["quiz_type"] = "boards";
        }
        e["level"] = row.group;
        e["license"] = text_of(round, "license", text_of(recipe, "license"));
        add_picture_fields(e, round);
        return e;
    }

    // The fields the guess scene draws the round's picture from, last in the entry.
    void add_picture_fields(ojson& e, const json& round) const {
        if (rules.zoom_picture) {
            // Missing numbers are written as 0 without a report here; zoom_detail tests the same
            // square in the picture pass and fails the build.
            const json& z = member(round, "zoom");
            e["s"] = int_of(z, "s", 0);
            e["x"] = int_of(z, "x", 0);
            e["y"] = int_of(z, "y", 0);
        }
        if (gametype == "riddle") e["riddle"] = text_of(round, "riddle");
    }

    // The id of the first level of each stage; these levels start unlocked.
    std::set<int> level_stage_first;

    ojson stage_entry(size_t index, int first, int last) {
        const json& stage = member(recipe, "stages")[index];
        std::string where = "stage " + std::to_string(index + 1);
        std::string title = text_of(stage, "title");
        // Looks for any character outside a to z in the name the game derives from the title,
        // since that name becomes part of file names.
        if (title.empty() || game::pack_name(title).find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            rep.error(where + ": the title \"" + title + "\" must be letters and blanks (the pack pictures are named after it)");
        // Stricter than int_of, which would round 9.5 and replace a missing price by 0: here the
        // price has to be present, whole and not negative.
        if (!stage.contains("price") || !stage["price"].is_number_integer() || stage["price"].get<int>() < 0)
            rep.error(where + ": the price must be a whole number of coins");
        ojson e;
        e["stageid"] = int(index + 1);
        e["levels"] = std::to_string(first) + "-" + std::to_string(last);
        e["unlocked"] = int_of(stage, "unlocked", index == 0 ? 1 : 0);
        e["title"] = title;
        e["short_title"] = text_of(stage, "short_title", title);
        e["price"] = int_of(stage, "price", 0);
        e["desc1"] = text_of(stage, "desc1");
        e["desc2"] = text_of(stage, "desc2");
        return e;
    }

    ojson guide_entry(const json& guide, int stage_id, int level) {
        std::string where = "guide of stage " + std::to_string(stage_id);
        std::string title = text_of(guide, "answer");
        // The guide has its own layout function, so an answer that passes as a round need not pass
        // as a guide.
        require_whole_words(where, title, game::layout_guide_answer(title, rules.grid_col), rep);
        ojson e;
        e["title"] = title;
        e["ftype"] = ".png";
        e["license"] = text_of(guide, "license", text_of(recipe, "license"));
        e["level"] = level;
        add_picture_fields(e, guide);
        return e;
    }

    // One step per letter: the guide's letters stand on the first keys in answer order.
    ojson tutorial_for(const std::string& title) {
        ojson t;
        t["default"] = {{"support_button", ojson::array()}};
        // Steps and keys are both numbered from 1: for the letters CAT, step "1" points at
        // btn_key1 with the tip "Tap the letter C", and step "3" at btn_key3.
        std::string typed = game::guide_answer_no_space(title);
        for (size_t i = 0; i < typed.size(); ++i)
            t[std::to_string(i + 1)] = {{"id", "btn_key" + std::to_string(i + 1)}, {"adjustType", "1"}, {"tip", std::string("Tap the letter ") + typed[i]}};
        return t;
    }

    // The share of players the player has overtaken after each level of stage 1: rising
    // quickly at first and flattening towards the top.
    ojson beat_table(int count) {
        const json& beat = member(recipe, "beat");
        double from = number_of(beat, "from", 0.08), to = number_of(beat, "to", 0.97);
        ojson list = ojson::array();
        for (int i = 1; i <= count; ++i) {
            // t runs from 0 to 1 over the levels and 1 - (1 - t)^2 bends it. With the defaults and
            // three levels the values are 0.08, 0.7475 and 0.97. A single level takes t = 1, which
            // avoids dividing by zero and gives it the top value.
            double t = count > 1 ? double(i - 1) / (count - 1) : 1.0;
            list.push_back(std::round((from + (to - from) * (1 - (1 - t) * (1 - t))) * 10000) / 10000);
        }
        return list;
    }

    ojson store_copy(const char* key, const std::string& store) {
        // Works on a copy, so changes for one store do not reach the next. The store's own part,
        // such as "apple" under "appcfg_stores", is merged last and therefore wins over the shared
        // values and the gametype set here.
        json v = member(recipe, key);
        if (std::string(key) == "appcfg") v["gametype"] = gametype;
        const json& per_store = member(member(recipe, (std::string(key) + "_stores").c_str()), store.c_str());
        if (!per_store.empty()) v.merge_patch(per_store);
        return ojson::parse(v.dump());
    }

    void write_tables() {
        auto rows = level_rows();
        const json& stages = member(recipe, "stages");
        ojson stage_table, level_table, guide_table = ojson::object(), achievements;
        std::map<int, std::pair<int, int>> span;
        for (const auto& r : rows) {
            // try_emplace inserts just at the first row of a stage, which fixes the first id;
            // every row then moves the last id on. This works because rows come in rising id
            // order.
            auto& s = span.try_emplace(r.stage, r.id, r.id).first->second;
            s.second = r.id;
        }
        // Has to be done before the next loop, since level_entry looks the first levels up in this
        // set.
        for (const auto& [stage, s] : span) level_stage_first.insert(s.first);
        for (const auto& r : rows) level_table[std::to_string(r.id)] = level_entry(r);
        // A copy, because the guide descriptions are added to it in the loop below; the strings
        // are therefore written after that loop.
        json lang = member(recipe, "lang");
        std::string prefix = text_of(recipe, "achievement_prefix", "kx." + gametype);
        for (size_t i = 0; i < stages.size(); ++i) {
            int id = int(i + 1);
            // Skipped before the span is read: span[id] would otherwise create an entry of zeros
            // for the stage.
            if (!span.count(id)) {
                rep.error("stage " + std::to_string(id) + " has no rounds");
                continue;
            }
            stage_table[std::to_string(id)] = stage_entry(i, span[id].first, span[id].second);
            achievements[std::to_string(id)] = {{"level", span[id].second},
                                                {"achievement_apple", prefix + ".pack" + std::to_string(id)},
                                                {"achievement_google", prefix + ".pack" + std::to_string(id)},
                                                {"achievement_amazon", prefix + ".pack" + std::to_string(id)}};
            const json& guide = member(stages[i], "guide");
            if (guide.empty()) continue;
            if (!rules.tutorial_per_stage && id != 1) {
                // Outside the pack grid only stage 1 shares the one tutorial file.
                rep.error("stage " + std::to_string(id) + ": only stage 1 has a guide round in this game type");
                continue;
            }
            // The guide counts as the stage's first group, so solving it opens no level-up.
            guide_table[std::to_string(id)] = guide_entry(guide, id, rows[size_t(span[id].first - 1)].group);
            lang["lbl_guide_desc_" + std::to_string(id)] = text_of(guide, "desc", "Tap the letters to spell the answer.");
            // Written inside the loop because the file name can depend on the stage.
            write_json(res(game::tutorial_file(rules, std::to_string(id))), tutorial_for(text_of(guide, "answer")));
        }
        write_json(app_data("level/stages.jsn"), stage_table);
        write_json(app_data("level/levels.jsn"), level_table);
        write_json(app_data("level/params.jsn"), ojson::parse(member(recipe, "params").dump()));
        write_json(app_data("dat/achievement.jsn"), achievements);
        write_json(app_data("lang/lang.jsn"), ojson::parse(lang.dump()));
        if (!guide_table.empty()) write_json(res("dat/guide.jsn"), guide_table);
        // One value per level of stage 1; a table of one value is written if that stage has no
        // rounds.
        write_json(res("dat/percent.jsn"), beat_table(span.count(1) ? span[1].second - span[1].first + 1 : 1));
        for (std::string store : {"apple", "google", "amazon"}) {
            write_json(app_data("dat/appcfg_" + store + ".jsn"), store_copy("appcfg", store));
            write_json(app_data("dat/appparams_" + store + ".jsn"), store_copy("appparams", store));
            for (std::string device : {"mobile", "tablet"})
                write_json(app_data("ads/ads_" + store + "_" + device + ".jsn"), ojson::parse(member(recipe, "ads").dump()));
        }
    }

    void write_pictures() {
        const json& stages = member(recipe, "stages");
        // The round pictures are all the builder's: a rebuild leaves none of an older
        // recipe's rounds behind.
        std::error_code ec;
        // This also clears the guide pictures under level/guide. The level tables lie under
        // kobaltix_app and are not touched, so running after write_tables does not delete them.
        // The error code is ignored, as a first build has no folder to remove.
        fs::remove_all(res("level"), ec);
        int id = 0;
        for (size_t s = 0; s < stages.size(); ++s) {
            std::string where = "stage " + std::to_string(s + 1);
            for (const json& round : member(stages[s], "rounds")) {
                // Counts rounds independently of level_rows. The two numberings agree as long as
                // the groups of each stage cover its rounds; where they fall short, level_rows has
                // already recorded an error and the build fails.
                ++id;
                round_pictures(round, "level " + std::to_string(id) + " (" + text_of(round, "answer") + ")", "level/" + std::to_string(id));
            }
            const json& guide = member(stages[s], "guide");
            if (!guide.empty()) round_pictures(guide, "guide of " + where, "level/guide/" + std::to_string(s + 1));
            pack_pictures(stages[s], where);
        }
        // The set is filled while the level table is made, so calling this before write_tables
        // would draw no board tiles.
        for (int g : board_sides) board_picture(g);
        pointer_pictures();
        if (!stages.empty()) share_picture(stages[0]);
    }
};

int finish(const report& rep) {
    for (const auto& w : rep.warnings) std::cerr << "content_builder: warning: " << w << "\n";
    for (const auto& e : rep.errors) std::cerr << "content_builder: error: " << e << "\n";
    return rep.errors.empty() ? 0 : 1;
}

int build_app(const fs::path& recipe_path, const fs::path& dir, const fs::path& clipart) {
    report rep;
    auto recipe = load_recipe(recipe_path, rep);
    if (!recipe) return finish(rep);
    std::string gametype = text_of(*recipe, "gametype");
    if (!game::is_game_type(gametype)) {
        rep.error("unknown gametype \"" + gametype + "\"");
        return finish(rep);
    }
    // The command line wins over the recipe's "clipart_root", and the default folder is used when
    // neither is given. A relative path is taken from the working directory, not from the recipe's
    // folder.
    fs::path art = recipe->contains("clipart_root") && clipart.empty() ? fs::path(text_of(*recipe, "clipart_root")) : clipart;
    builder b(*recipe, gametype, art.empty() ? fs::path("/usr/share/openclipart/png") : art, dir, rep);
    b.write_tables();
    b.write_pictures();
    // Stops before the index and the checks, which on a half-built folder would bury the real
    // cause under faults that follow from it. What has been written so far stays in the folder.
    if (!rep.errors.empty()) return finish(rep);
    // Comes after the last file has been written, since the index describes the folder, and before
    // check_resource_index, which compares the two.
    if (!game::write_resource_index(dir, game::assets_beside(dir))) rep.error("cannot write the resource index");
    // The built folder must pass the same checker as every shipped app.
    for (const auto& fault : game::check_app_content(dir)) rep.error(game::describe(fault));
    for (const auto& fault : game::check_resource_index(dir, game::assets_beside(dir))) rep.error(game::describe(fault));
    if (rep.errors.empty()) std::cout << "content_builder: built " << dir.string() << "\n";
    return finish(rep);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Asking for help succeeds with 0, while a call without arguments prints the same text and
    // returns 2, as for wrong usage.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage_text;
        return args.empty() ? 2 : 0;
    }
    if (TTF_Init() != 0) {
        std::cerr << "content_builder: SDL_ttf: " << TTF_GetError() << "\n";
        return 1;
    }
    // Stays 2 when no form of the command line matches, which tells wrong usage apart from a
    // failed build with 1.
    int rc = 2;
    try {
        // Tested before the build form, which also has two arguments and would otherwise take
        // "--check" for the name of a recipe.
        if (args[0] == "--check" && args.size() == 2) rc = game::run_content_checker({args[1]}, std::cout, std::cerr);
        else if (args.size() == 2) rc = build_app(args[0], args[1], {});
        else if (args.size() == 4 && args[2] == "--clipart") rc = build_app(args[0], args[1], args[3]);
        else std::cerr << usage_text;
    } catch (const std::exception& e) {
        // A field of the wrong kind in a recipe or a table: say so instead of aborting.
        std::cerr << "content_builder: error: " << e.what() << "\n";
        rc = 1;
    }
    // Placed after the try block so that a run that ended in an exception cleans up as well; the
    // builder and its pictures are gone by then.
    TTF_Quit();
    IMG_Quit();
    return rc;
}
