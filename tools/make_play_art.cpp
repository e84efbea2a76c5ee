// Draws the pictures of the play screen and the round-complete popup for every game type:
// header, hint buttons and their badges, progress bar and its mask, picture frame (with the
// credit strip of board rounds), answer band, cells and the revealed letter's tile, letter
// keys, the zoom mask, the popup's panel, buttons, coin and badge. Plain shapes from numbers in each game type's colours; run it again after changing
// a shape or a colour (or the geometry in tools/play_layouts.py) and commit the PNGs.
//
//     make_play_art [apps folder]      (default: the source tree's apps/)
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct colour {
    double r, g, b, a = 255;
    colour lit(double f) const {  // f < 1 darkens toward black, f > 1 lightens toward white
        auto k = [f](double v) { return std::clamp(f < 1 ? v * f : v + (255 - v) * (f - 1), 0.0, 255.0); };
        return {k(r), k(g), k(b), a};
    }
    colour with_alpha(double alpha) const { return {r, g, b, alpha}; }
};

const colour white{255, 255, 255}, black{0, 0, 0};

using shape = std::function<double(double, double)>;  // signed distance, negative inside
using paint = std::function<colour(double, double)>;

paint flat(colour c) {
    return [c](double, double) { return c; };
}
// Lighter above `split`, the colour itself below: the glossy look of the menus.
paint gloss(colour c, double split, double lift = 1.25) {
    return [c, split, lift](double, double y) { return y < split ? c.lit(lift) : c; };
}

shape rounded_box(double cx, double cy, double w, double h, double radius) {
    return [=](double x, double y) {
        double qx = std::fabs(x - cx) - (w / 2 - radius), qy = std::fabs(y - cy) - (h / 2 - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
shape disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
shape ring(double cx, double cy, double r, double thickness) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2; };
}
// A stroke between two points, `width` thick with round ends.
shape segment(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        double dx = bx - ax, dy = by - ay;
        double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - ax - t * dx, y - ay - t * dy) - width / 2;
    };
}
shape minus(shape a, shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
shape star(double cx, double cy, double r) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return [pts](double x, double y) {
        bool inside = false;
        double best = 1e9;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            double dx = xj - xi, dy = yj - yi;
            double t = std::clamp(((x - xi) * dx + (y - yi) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(x - xi - t * dx, y - yi - t * dy));
        }
        return inside ? -best : best;
    };
}

class picture {
public:
    picture(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h, colour{0, 0, 0, 0}) {}
    int w() const { return _w; }
    int h() const { return _h; }

    // Lays colour over what is there inside the shape, its edge smoothed over a pixel.
    picture& fill(const shape& s, const paint& p) {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                double cover = std::clamp(0.5 - s(x + 0.5, y + 0.5), 0.0, 1.0);
                if (cover > 0) blend(_px[static_cast<size_t>(y) * _w + x], p(x + 0.5, y + 0.5), cover);
            }
        return *this;
    }
    picture& fill(const shape& s, colour c) { return fill(s, flat(c)); }

    bool save(const fs::path& path) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                const colour& c = _px[static_cast<size_t>(y) * _w + x];
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                const double v[] = {c.r, c.g, c.b, c.a};
                for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(std::clamp(v[i], 0.0, 255.0)));
            }
        fs::create_directories(path.parent_path());
        bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return ok;
    }

private:
    static void blend(colour& dst, const colour& src, double cover) {
        double sa = src.a / 255 * cover, da = dst.a / 255, oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        auto mix = [&](double s, double d) { return (s * sa + d * da * (1 - sa)) / oa; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), oa * 255};
    }
    int _w, _h;
    std::vector<colour> _px;
};

struct theme {
    const char* app;
    colour main, accent;
    bool wide;  // 16 keys, darker answer band
};

// ---- pieces

constexpr double depth = 6;  // how far a raised button's rim shows below its face

// A raised button, its icon drawn by `icon` on the face; pressed, the face sits lower and darker.
picture raised(int w, int h, double radius, colour face, bool pressed,
               const std::function<void(picture&, double sink)>& icon = {}) {
    picture p(w, h);
    double sink = pressed ? depth - 2 : 0, fh = h - depth;
    p.fill(rounded_box(w / 2.0, fh / 2 + depth, w - 2, fh - 2, radius), face.lit(0.55));
    colour c = pressed ? face.lit(0.85) : face;
    p.fill(rounded_box(w / 2.0, fh / 2 + sink, w - 2, fh - 2, radius), gloss(c, fh / 2 + sink, 1.2));
    if (icon) icon(p, sink);
    return p;
}

using icon_fn = std::function<void(picture&, double cx, double cy, double s)>;

// A round hint button with a white icon of size s around its face's centre.
bool round_button(const fs::path& dir, const std::string& name, int size, colour face, const icon_fn& icon) {
    bool ok = true;
    for (bool pressed : {false, true}) {
        auto pic = raised(size, size, size / 2.0 - 1, face, pressed, [&](picture& p, double sink) {
            icon(p, size / 2.0, (size - depth) / 2.0 + sink, size * 0.5);
        });
        ok &= pic.save(dir / (name + (pressed ? "_over.png" : ".png")));
    }
    return ok;
}

void bulb(picture& p, double cx, double cy, double s) {
    p.fill(disc(cx, cy - s * 0.12, s * 0.34), white);
    p.fill(rounded_box(cx, cy + s * 0.32, s * 0.34, s * 0.2, 3), white);
    p.fill(segment(cx - s * 0.13, cy + s * 0.47, cx + s * 0.13, cy + s * 0.47, s * 0.08), white);
}
void bin(picture& p, double cx, double cy, double s) {
    p.fill(rounded_box(cx, cy + s * 0.1, s * 0.56, s * 0.62, 5), white);
    p.fill(rounded_box(cx, cy - s * 0.32, s * 0.78, s * 0.1, 3), white);
    p.fill(rounded_box(cx, cy - s * 0.4, s * 0.26, s * 0.1, 3), white);
}
void arrows(picture& p, double cx, double cy, double s) {
    for (double dx : {-0.2, 0.18}) {
        double x = cx + dx * s;
        p.fill(segment(x - s * 0.14, cy - s * 0.3, x + s * 0.14, cy, s * 0.12), white);
        p.fill(segment(x + s * 0.14, cy, x - s * 0.14, cy + s * 0.3, s * 0.12), white);
    }
}
void tiles(picture& p, double cx, double cy, double s) {
    for (double dx : {-0.2, 0.2})
        for (double dy : {-0.2, 0.2}) p.fill(rounded_box(cx + dx * s, cy + dy * s, s * 0.32, s * 0.32, 4), white);
}
void magnifier(picture& p, double cx, double cy, double s) {
    p.fill(ring(cx - s * 0.08, cy - s * 0.08, s * 0.26, s * 0.1), white);
    p.fill(segment(cx + s * 0.12, cy + s * 0.12, cx + s * 0.36, cy + s * 0.36, s * 0.14), white);
}
void share_dots(picture& p, double cx, double cy, double s) {
    p.fill(segment(cx + s * 0.25, cy - s * 0.25, cx - s * 0.22, cy, s * 0.07), white);
    p.fill(segment(cx - s * 0.22, cy, cx + s * 0.25, cy + s * 0.25, s * 0.07), white);
    for (auto [x, y] : {std::pair{0.25, -0.25}, {-0.22, 0.0}, {0.25, 0.25}}) p.fill(disc(cx + x * s, cy + y * s, s * 0.12), white);
}
void chevron_left(picture& p, double cx, double cy, double s) {
    p.fill(segment(cx + s * 0.12, cy - s * 0.3, cx - s * 0.16, cy, s * 0.16), white);
    p.fill(segment(cx - s * 0.16, cy, cx + s * 0.12, cy + s * 0.3, s * 0.16), white);
}

picture coin(int size) {
    double r = size / 2.0;
    picture p(size, size);
    p.fill(disc(r, r, r - 1), colour{196, 130, 10});
    p.fill(disc(r, r - 1, r * 0.78), gloss({248, 196, 40}, r * 0.9));
    p.fill(star(r, r, r * 0.45), colour{214, 150, 20});
    return p;
}

// A vertical wash: the colour lighter at the top.
picture wash(int w, int h, colour c, double from, double to) {
    picture p(w, h);
    p.fill([](double, double) { return -1.0; }, [&](double, double y) { return c.lit(from + (to - from) * y / h); });
    return p;
}

// ---- the guess scene

// Geometry shared with tools/play_layouts.py.
constexpr int progress_w = 264, progress_h = 20, fill_w = 244, fill_h = 10, star_side = 36;
constexpr int frame_rim = 8, credit_strip = 22;
constexpr int hint_side = 80, badge_side = 32;
constexpr int cell_side = 64, band_w = 584, band_margin = 5;

struct sizes {
    int pic_w, pic_h, key, row_pitch;
    bool credit_strip;  // board rounds: the frame holds the credit line below the picture
};

sizes sizes_of(const theme& t) {
    std::string app = t.app;
    int pw = 400, ph = 400;
    bool boards = app == "boards" || app == "brazzel";
    if (boards) pw = ph = 420;
    if (app == "riddle") pw = 480, ph = 320;
    if (app == "emoji") pw = 480, ph = 240;
    int row_pitch = t.wide ? 80 : 65;
    return {pw, ph, t.wide ? 68 : 72, row_pitch, boards};
}

// The mask the scene slides along the fill: white where the fill shows. It is centred on the
// fill's centre plus the scene's offsets (x: the fill's x in its group, less its width, plus the
// progress, plus 10; y: the fill's y), so its white part ends 20 left of its middle and it
// reaches far enough both ways to cover the fill at either end.
picture progress_mask() {
    const int w = 2 * progress_w, h = 64, white_to = w / 2 - 20;
    picture p(w, h);
    p.fill([](double, double) { return -1.0; }, flat(black));
    p.fill([=](double x, double) { return x - white_to; }, flat(white));
    return p;
}

bool draw_scene(const fs::path& res, const theme& t) {
    auto dir = res / "images" / "play";
    sizes sz = sizes_of(t);
    bool ok = true;
    ok &= wash(64, 128, t.main, 1.45, 1.1).save(dir / "bg_play.png");
    {
        picture p = wash(64, 96, t.main, 0.95, 0.75);
        p.fill([](double, double y) { return 90 - y; }, colour{0, 0, 0, 60});
        ok &= p.save(dir / "bg_header.png");
    }
    ok &= wash(64, 100, t.main, 0.42, 0.32).save(dir / "spr_banner.png");
    ok &= wash(64, 10, t.accent, 1.1, 0.9).save(dir / "spr_bottom.png");
    ok &= round_button(dir, "btn_back", 72, t.main.lit(1.15), chevron_left);
    colour hint = t.accent;
    ok &= round_button(dir, "btn_reveal", hint_side, hint, bulb);
    ok &= round_button(dir, "btn_remove", hint_side, hint, bin);
    ok &= round_button(dir, "btn_skip", hint_side, hint, arrows);
    ok &= round_button(dir, "btn_morereveal", hint_side, hint, tiles);
    ok &= round_button(dir, "btn_zoom", hint_side, hint, magnifier);
    ok &= round_button(dir, "btn_share", hint_side, t.main.lit(1.1), share_dots);
    {
        const double r = badge_side / 2.0;
        picture p(badge_side, badge_side);
        p.fill(disc(r, r, r - 1), white);
        p.fill(disc(r, r, r - 3.5), colour{225, 50, 50});
        ok &= p.save(dir / "spr_count.png");
    }
    {
        picture p(progress_w, progress_h);
        p.fill(rounded_box(progress_w / 2.0, progress_h / 2.0, progress_w - 2, progress_h - 2, progress_h / 2.0 - 1),
               colour{0, 0, 0, 90});
        p.fill(rounded_box(progress_w / 2.0, progress_h / 2.0, fill_w + 2, fill_h + 2, fill_h / 2.0 + 1),
               colour{255, 255, 255, 70});
        ok &= p.save(dir / "bg_progress.png");
        picture f(fill_w, fill_h);
        f.fill(rounded_box(fill_w / 2.0, fill_h / 2.0, fill_w, fill_h, fill_h / 2.0), gloss({255, 205, 40}, fill_h / 2.0, 1.3));
        ok &= f.save(dir / "spr_progress.png");
        ok &= progress_mask().save(res / "images" / "mask_progress.png");
        const double c = star_side / 2.0;
        picture s(star_side, star_side);
        s.fill(star(c, c + 0.5, c - 1), colour{190, 120, 0});
        s.fill(star(c, c + 0.5, (c - 1) * 0.78), gloss({250, 200, 40}, c, 1.4));
        ok &= s.save(dir / "spr_star.png");
    }
    {
        // The picture sits `frame_rim` in from the top and the sides; a board round's frame
        // is taller by its credit strip below the picture.
        int w = sz.pic_w + 2 * frame_rim, h = sz.pic_h + frame_rim + (sz.credit_strip ? credit_strip : frame_rim);
        double pic_cy = frame_rim + sz.pic_h / 2.0;
        picture p(w, h);
        p.fill(rounded_box(w / 2.0, h / 2.0 + 1, w - 2, h - 2, 16), colour{0, 0, 0, 70});
        p.fill(rounded_box(w / 2.0, h / 2.0 - 1, w - 2, h - 2, 15), white);
        p.fill(rounded_box(w / 2.0, pic_cy, sz.pic_w + 2, sz.pic_h + 2, 4), colour{225, 225, 230});
        p.fill(rounded_box(w / 2.0, pic_cy, sz.pic_w, sz.pic_h, 3), white);
        ok &= p.save(dir / "frame_image.png");
    }
    {
        // The panel behind the band's two rows (half a row pitch above and below its middle),
        // a small margin around their cells.
        int band_h = sz.row_pitch + cell_side + 2 * band_margin;
        picture band(band_w, band_h);
        colour c = t.wide ? t.main.lit(0.45).with_alpha(170) : colour{255, 255, 255, 150};
        band.fill(rounded_box(band_w / 2.0, band_h / 2.0, band_w - 2, band_h - 2, 24), c);
        ok &= band.save(dir / "bg_grids.png");
        picture slot(64, 64);
        slot.fill(rounded_box(32, 32, 62, 62, 12), t.wide ? colour{0, 0, 0, 90} : colour{0, 0, 0, 40});
        slot.fill(rounded_box(32, 33, 56, 56, 9), t.wide ? colour{255, 255, 255, 60} : colour{255, 255, 255, 230});
        ok &= slot.save(dir / "spr_grid.png");
        for (bool pressed : {false, true}) {
            picture cell(64, 64);
            colour face = t.main.lit(pressed ? 0.42 : 0.5);
            cell.fill(rounded_box(32, 32, 62, 62, 12), face.lit(0.7));
            cell.fill(rounded_box(32, 31, 58, 58, 10), gloss(face, 30, 1.15));
            ok &= cell.save(dir / (pressed ? "btn_grid_over.png" : "btn_grid.png"));
        }
        {
            // A revealed letter's tile: the typed tile's shape in the hint's colour, light where
            // the revealed letters are dark and deeper where they are white.
            picture cell(64, 64);
            colour face = t.wide ? t.accent.lit(0.62) : t.accent.lit(1.55);
            cell.fill(rounded_box(32, 32, 62, 62, 12), t.accent.lit(t.wide ? 0.45 : 0.8));
            cell.fill(rounded_box(32, 31, 58, 58, 10), gloss(face, 30, 1.12));
            ok &= cell.save(dir / "spr_revealed.png");
        }
    }
    for (bool pressed : {false, true}) {
        auto key = raised(sz.key, sz.key, 14, {250, 250, 252}, pressed);
        ok &= key.save(dir / (pressed ? "btn_key_over.png" : "btn_key.png"));
    }
    return ok;
}

// The zoomed picture's mask: the visible square, white, black around it.
bool draw_zoom_mask(const fs::path& res) {
    picture p(408, 408);
    p.fill([](double, double) { return -1.0; }, flat(black));
    p.fill(rounded_box(204, 204, 400, 400, 6), white);
    return p.save(res / "guessimage_mask.png");
}

// ---- the round-complete popup

bool draw_popup(const fs::path& res, const theme& t) {
    auto dir = res / "images" / "play";
    bool ok = true;
    {
        // Cut in nine by the layout: the head (130 from the top) keeps its height, the middle
        // stretches, the corners keep their round.
        const int w = 200, h = 240, head = 120;
        picture p(w, h);
        p.fill(rounded_box(w / 2.0, h / 2.0 + 3, w - 4, h - 6, 36), colour{0, 0, 0, 80});
        p.fill(rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34), colour{255, 252, 245});
        p.fill(minus(rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34), [=](double, double y) { return head - y; }), t.main);
        shape body = rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34);
        p.fill([=](double x, double y) { return std::max(body(x, y), std::fabs(y - head - 2) - 2); }, t.main.lit(0.7));
        ok &= p.save(dir / "bg_popup.png");
    }
    for (bool pressed : {false, true}) {
        const char* tail = pressed ? "_over.png" : ".png";
        ok &= raised(280, 80, 30, t.accent, pressed).save(dir / (std::string("btn_continue") + tail));
        ok &= raised(400, 88, 34, t.accent, pressed).save(dir / (std::string("btn_continue_big") + tail));
        ok &= raised(84, 84, 41, t.main.lit(1.1), pressed).save(dir / (std::string("btn_social") + tail));
    }
    {
        // The reward badge: a pill with the coin the flying coins start from at its left.
        picture pill(150, 52);
        pill.fill(rounded_box(75, 26, 148, 50, 25), t.main.lit(0.6));
        pill.fill(rounded_box(75, 25, 142, 44, 22), gloss(t.main.lit(0.8), 24, 1.2));
        pill.fill(disc(27, 26, 18), colour{196, 130, 10});
        pill.fill(disc(27, 25, 14), gloss({248, 196, 40}, 24));
        pill.fill(star(27, 26, 7), colour{214, 150, 20});
        ok &= pill.save(dir / "spr_level_reward.png");
    }
    {
        picture p(220, 110);
        p.fill(rounded_box(110, 58, 200, 80, 20), colour{200, 40, 60});
        p.fill(rounded_box(110, 55, 188, 68, 16), gloss({235, 70, 80}, 50, 1.2));
        p.fill(star(38, 30, 28), colour{255, 210, 60});
        p.fill(star(182, 30, 28), colour{255, 210, 60});
        ok &= p.save(dir / "spr_perfect.png");
    }
    ok &= coin(60).save(res / "images" / "spr_reward_coin.png");
    return ok;
}

bool draw_app(const fs::path& apps, const theme& t) {
    auto res = apps / t.app / "res";
    bool ok = draw_scene(res, t) && draw_popup(res, t);
    std::string app = t.app;
    if (app == "zoomin") ok &= draw_zoom_mask(res);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path apps = argc > 1 ? argv[1] : fs::path(KX_SOURCE_DIR) / "apps";
    // The menus' colours, so the play screens belong to the same build.
    const theme themes[] = {
        {"normal", {40, 110, 200}, {250, 150, 30}, false},  {"boards", {60, 140, 90}, {245, 190, 40}, true},
        {"brazzel", {150, 70, 40}, {240, 170, 50}, true},   {"zoomin", {30, 130, 150}, {250, 120, 80}, true},
        {"mirror", {100, 80, 180}, {80, 200, 200}, false},  {"riddle", {60, 60, 120}, {230, 90, 120}, false},
        {"emoji", {240, 170, 30}, {230, 80, 60}, false},    {"tandrelo", {210, 80, 120}, {80, 190, 110}, false},
    };
    bool ok = true;
    for (const auto& t : themes) ok &= draw_app(apps, t);
    std::puts(ok ? "play art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
