// Draws the pictures of the play screen and the round-complete popup for every game type:
// header, hint buttons and their badges, progress bar and its mask, picture frame (with the
// credit strip of board rounds), answer band, cells and the revealed letter's tile, letter
// keys, the zoom mask, the popup's panel, buttons, coin and badge. Plain shapes from numbers
// in each game type's colours, drawn with the art tools' kit (art_canvas.h); run it again
// after changing a shape or a colour (or the geometry in tools/play_layouts.py) and commit
// the PNGs.
//
//     make_play_art [apps folder]      (default: the source tree's apps/)
#include "art_canvas.h"
#include "game/round_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using art::rgba;
using art::shade;

const rgba white{255, 255, 255}, black{0, 0, 0};

using shape = std::function<double(double, double)>;  // signed distance, negative inside
using brush = std::function<rgba(double, double)>;

rgba with_alpha(const rgba& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

brush flat(rgba c) {
    return [c](double, double) { return c; };
}
// Lighter above `split`, the colour itself below: the glossy look of the menus.
brush gloss(rgba c, double split, double lift = 1.25) {
    return [c, split, lift](double, double y) { return y < split ? shade(c, lift) : c; };
}

shape rounded_box(double cx, double cy, double w, double h, double radius) {
    return [=](double x, double y) { return art::rounded_box_dist(x, y, cx, cy, w / 2, h / 2, radius); };
}
shape disc(double cx, double cy, double r) {
    return [=](double x, double y) { return art::circle_dist(x, y, cx, cy, r); };
}
shape ring(double cx, double cy, double r, double thickness) {
    return [=](double x, double y) { return art::ring_dist(x, y, cx, cy, r, thickness); };
}
// A stroke between two points, `width` thick with round ends.
shape segment(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) { return art::line_dist(x, y, ax, ay, bx, by, width); };
}
shape minus(shape a, shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
shape star(double cx, double cy, double r) {
    return [=](double x, double y) { return art::star_dist(x, y, cx, cy, r); };
}

// The kit's canvas, painted with shapes and brushes; a picture that cannot be written says so.
class picture : public art::canvas {
public:
    using art::canvas::canvas;
    picture& fill(const shape& s, const brush& b) {
        paint(s, b);
        return *this;
    }
    picture& fill(const shape& s, rgba c) { return fill(s, flat(c)); }
    bool save(const fs::path& path) const {
        bool ok = art::canvas::save(path);
        if (!ok) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return ok;
    }
};

// The game type's colours (the menus' own, so the play screens belong to the same build)
// and its rules: wide rounds have 16 keys and a darker answer band.
struct theme {
    const char* app;
    rgba main, accent;
    const game::game_type_rules& rules;
};

// ---- pieces

constexpr double depth = 6;  // how far a raised button's rim shows below its face

// A raised button, its icon drawn by `icon` on the face; pressed, the face sits lower and darker.
picture raised(int w, int h, double radius, rgba face, bool pressed,
               const std::function<void(picture&, double sink)>& icon = {}) {
    picture p(w, h);
    double sink = pressed ? depth - 2 : 0, fh = h - depth;
    p.fill(rounded_box(w / 2.0, fh / 2 + depth, w - 2, fh - 2, radius), shade(face, 0.55));
    rgba c = pressed ? shade(face, 0.85) : face;
    p.fill(rounded_box(w / 2.0, fh / 2 + sink, w - 2, fh - 2, radius), gloss(c, fh / 2 + sink, 1.2));
    if (icon) icon(p, sink);
    return p;
}

using icon_fn = std::function<void(picture&, double cx, double cy, double s)>;

// A round hint button with a white icon of size s around its face's centre.
bool round_button(const fs::path& dir, const std::string& name, int size, rgba face, const icon_fn& icon) {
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
    p.fill(disc(r, r, r - 1), rgba{196, 130, 10});
    p.fill(disc(r, r - 1, r * 0.78), gloss({248, 196, 40}, r * 0.9));
    p.fill(star(r, r, r * 0.45), rgba{214, 150, 20});
    return p;
}

// A vertical wash: the colour lighter at the top.
picture wash(int w, int h, rgba c, double from, double to) {
    picture p(w, h);
    p.fill([](double, double) { return -1.0; }, [&](double, double y) { return shade(c, from + (to - from) * y / h); });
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
    bool boards = t.rules.board_rounds;
    if (boards) pw = ph = 420;
    // The riddle card and the emoji strip are wider than high.
    if (app == "riddle") pw = 480, ph = 320;
    if (app == "emoji") pw = 480, ph = 240;
    int row_pitch = static_cast<int>(t.rules.grid_row_pitch);
    return {pw, ph, t.rules.wide ? 68 : 72, row_pitch, boards};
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
        p.fill([](double, double y) { return 90 - y; }, rgba{0, 0, 0, 60});
        ok &= p.save(dir / "bg_header.png");
    }
    ok &= wash(64, 100, t.main, 0.42, 0.32).save(dir / "spr_banner.png");
    ok &= wash(64, 10, t.accent, 1.1, 0.9).save(dir / "spr_bottom.png");
    ok &= round_button(dir, "btn_back", 72, shade(t.main, 1.15), chevron_left);
    rgba hint = t.accent;
    ok &= round_button(dir, "btn_reveal", hint_side, hint, bulb);
    ok &= round_button(dir, "btn_remove", hint_side, hint, bin);
    ok &= round_button(dir, "btn_skip", hint_side, hint, arrows);
    ok &= round_button(dir, "btn_morereveal", hint_side, hint, tiles);
    ok &= round_button(dir, "btn_zoom", hint_side, hint, magnifier);
    ok &= round_button(dir, "btn_share", hint_side, shade(t.main, 1.1), share_dots);
    {
        const double r = badge_side / 2.0;
        picture p(badge_side, badge_side);
        p.fill(disc(r, r, r - 1), white);
        p.fill(disc(r, r, r - 3.5), rgba{225, 50, 50});
        ok &= p.save(dir / "spr_count.png");
    }
    {
        picture p(progress_w, progress_h);
        p.fill(rounded_box(progress_w / 2.0, progress_h / 2.0, progress_w - 2, progress_h - 2, progress_h / 2.0 - 1),
               rgba{0, 0, 0, 90});
        p.fill(rounded_box(progress_w / 2.0, progress_h / 2.0, fill_w + 2, fill_h + 2, fill_h / 2.0 + 1),
               rgba{255, 255, 255, 70});
        ok &= p.save(dir / "bg_progress.png");
        picture f(fill_w, fill_h);
        f.fill(rounded_box(fill_w / 2.0, fill_h / 2.0, fill_w, fill_h, fill_h / 2.0), gloss({255, 205, 40}, fill_h / 2.0, 1.3));
        ok &= f.save(dir / "spr_progress.png");
        ok &= progress_mask().save(res / "images" / "mask_progress.png");
        const double c = star_side / 2.0;
        picture s(star_side, star_side);
        s.fill(star(c, c + 0.5, c - 1), rgba{190, 120, 0});
        s.fill(star(c, c + 0.5, (c - 1) * 0.78), gloss({250, 200, 40}, c, 1.4));
        ok &= s.save(dir / "spr_star.png");
    }
    {
        // The picture sits `frame_rim` in from the top and the sides; a board round's frame
        // is taller by its credit strip below the picture.
        int w = sz.pic_w + 2 * frame_rim, h = sz.pic_h + frame_rim + (sz.credit_strip ? credit_strip : frame_rim);
        double pic_cy = frame_rim + sz.pic_h / 2.0;
        picture p(w, h);
        p.fill(rounded_box(w / 2.0, h / 2.0 + 1, w - 2, h - 2, 16), rgba{0, 0, 0, 70});
        p.fill(rounded_box(w / 2.0, h / 2.0 - 1, w - 2, h - 2, 15), white);
        p.fill(rounded_box(w / 2.0, pic_cy, sz.pic_w + 2, sz.pic_h + 2, 4), rgba{225, 225, 230});
        p.fill(rounded_box(w / 2.0, pic_cy, sz.pic_w, sz.pic_h, 3), white);
        ok &= p.save(dir / "frame_image.png");
    }
    {
        // The panel behind the band's two rows (half a row pitch above and below its middle),
        // a small margin around their cells.
        int band_h = sz.row_pitch + cell_side + 2 * band_margin;
        picture band(band_w, band_h);
        rgba c = t.rules.wide ? with_alpha(shade(t.main, 0.45), 170) : rgba{255, 255, 255, 150};
        band.fill(rounded_box(band_w / 2.0, band_h / 2.0, band_w - 2, band_h - 2, 24), c);
        ok &= band.save(dir / "bg_grids.png");
        picture slot(64, 64);
        slot.fill(rounded_box(32, 32, 62, 62, 12), t.rules.wide ? rgba{0, 0, 0, 90} : rgba{0, 0, 0, 40});
        slot.fill(rounded_box(32, 33, 56, 56, 9), t.rules.wide ? rgba{255, 255, 255, 60} : rgba{255, 255, 255, 230});
        ok &= slot.save(dir / "spr_grid.png");
        for (bool pressed : {false, true}) {
            picture cell(64, 64);
            rgba face = shade(t.main, pressed ? 0.42 : 0.5);
            cell.fill(rounded_box(32, 32, 62, 62, 12), shade(face, 0.7));
            cell.fill(rounded_box(32, 31, 58, 58, 10), gloss(face, 30, 1.15));
            ok &= cell.save(dir / (pressed ? "btn_grid_over.png" : "btn_grid.png"));
        }
        {
            // A revealed letter's tile: the typed tile's shape in the hint's colour, light where
            // the revealed letters are dark and deeper where they are white.
            picture cell(64, 64);
            rgba face = t.rules.wide ? shade(t.accent, 0.62) : shade(t.accent, 1.55);
            cell.fill(rounded_box(32, 32, 62, 62, 12), shade(t.accent, t.rules.wide ? 0.45 : 0.8));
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
        p.fill(rounded_box(w / 2.0, h / 2.0 + 3, w - 4, h - 6, 36), rgba{0, 0, 0, 80});
        p.fill(rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34), rgba{255, 252, 245});
        p.fill(minus(rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34), [=](double, double y) { return head - y; }), t.main);
        shape body = rounded_box(w / 2.0, h / 2.0, w - 4, h - 6, 34);
        p.fill([=](double x, double y) { return std::max(body(x, y), std::fabs(y - head - 2) - 2); }, shade(t.main, 0.7));
        ok &= p.save(dir / "bg_popup.png");
    }
    for (bool pressed : {false, true}) {
        const char* tail = pressed ? "_over.png" : ".png";
        ok &= raised(280, 80, 30, t.accent, pressed).save(dir / (std::string("btn_continue") + tail));
        ok &= raised(400, 88, 34, t.accent, pressed).save(dir / (std::string("btn_continue_big") + tail));
        ok &= raised(84, 84, 41, shade(t.main, 1.1), pressed).save(dir / (std::string("btn_social") + tail));
    }
    {
        // The reward badge: a pill with the coin the flying coins start from at its left.
        picture pill(150, 52);
        pill.fill(rounded_box(75, 26, 148, 50, 25), shade(t.main, 0.6));
        pill.fill(rounded_box(75, 25, 142, 44, 22), gloss(shade(t.main, 0.8), 24, 1.2));
        pill.fill(disc(27, 26, 18), rgba{196, 130, 10});
        pill.fill(disc(27, 25, 14), gloss({248, 196, 40}, 24));
        pill.fill(star(27, 26, 7), rgba{214, 150, 20});
        ok &= pill.save(dir / "spr_level_reward.png");
    }
    {
        picture p(220, 110);
        p.fill(rounded_box(110, 58, 200, 80, 20), rgba{200, 40, 60});
        p.fill(rounded_box(110, 55, 188, 68, 16), gloss({235, 70, 80}, 50, 1.2));
        p.fill(star(38, 30, 28), rgba{255, 210, 60});
        p.fill(star(182, 30, 28), rgba{255, 210, 60});
        ok &= p.save(dir / "spr_perfect.png");
    }
    ok &= coin(60).save(res / "images" / "spr_reward_coin.png");
    return ok;
}

bool draw_app(const fs::path& apps, const theme& t) {
    auto res = apps / t.app / "res";
    bool ok = draw_scene(res, t) && draw_popup(res, t);
    if (t.rules.zoom_picture) ok &= draw_zoom_mask(res);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path apps = argc > 1 ? argv[1] : fs::path(KX_SOURCE_DIR) / "apps";
    bool ok = true;
    for (const auto& colours : art::game_themes) {
        ok &= draw_app(apps, {colours.app, colours.main, colours.accent, game::rules_for_game_type(colours.app)});
    }
    std::puts(ok ? "play art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
