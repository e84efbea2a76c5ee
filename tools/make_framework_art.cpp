// Draws the framework's own pictures: the alert dialog's panel and buttons and the coin
// counter's background. They are plain shapes, so they are drawn here from numbers instead
// of kept as hand-made art; run it again after changing a shape and commit the PNGs.
//
//     make_framework_art [images folder]      (default: the source tree's assets/kobaltix/images)
//
// Shapes are drawn with their edges smoothed by the distance of each pixel to the shape,
// in straight (not premultiplied) RGBA, as the pictures are stored.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

struct rgba {
    double r, g, b, a = 255;
};

rgba mix(const rgba& p, const rgba& q, double t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Signed distance from (px, py) to a rounded rectangle: negative inside.
double rounded_box_distance(double px, double py, double x0, double y0, double x1, double y1, double radius) {
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    double qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

class canvas {
public:
    canvas(int w, int h) : _w(w), _h(h) {
        _s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (_s) SDL_FillRect(_s, nullptr, 0);
    }
    ~canvas() { SDL_FreeSurface(_s); }
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;
    bool ok() const { return _s != nullptr; }

    // Paints a shape given by its distance function; `soft` widens the smoothed edge (a
    // shadow), `paint` gives the colour at a pixel.
    void fill(const std::function<double(double, double)>& distance, const std::function<rgba(double, double)>& paint,
              double soft = 1) {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                double px = x + 0.5, py = y + 0.5;
                double cover = std::clamp(0.5 - distance(px, py) / soft, 0.0, 1.0);
                if (cover > 0) blend(x, y, paint(px, py), cover);
            }
    }
    void rounded(double x0, double y0, double x1, double y1, double radius,
                 const std::function<rgba(double, double)>& paint, double soft = 1) {
        fill([=](double px, double py) { return rounded_box_distance(px, py, x0, y0, x1, y1, radius); }, paint, soft);
    }
    void rounded(double x0, double y0, double x1, double y1, double radius, rgba c, double soft = 1) {
        rounded(x0, y0, x1, y1, radius, [c](double, double) { return c; }, soft);
    }
    void circle(double cx, double cy, double radius, const std::function<rgba(double, double)>& paint) {
        fill([=](double px, double py) { return std::hypot(px - cx, py - cy) - radius; }, paint);
    }

    bool save(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        if (IMG_SavePNG(_s, path.string().c_str()) != 0) {
            std::fprintf(stderr, "make_framework_art: cannot write %s: %s\n", path.string().c_str(), IMG_GetError());
            return false;
        }
        std::printf("%s (%d x %d)\n", path.string().c_str(), _w, _h);
        return true;
    }

private:
    // "Over" in straight alpha.
    void blend(int x, int y, const rgba& src, double cover) {
        auto* px = static_cast<uint8_t*>(_s->pixels) + y * _s->pitch + x * 4;
        double sa = src.a / 255 * cover, da = px[3] / 255.0;
        double oa = sa + da * (1 - sa);
        auto channel = [&](double s, uint8_t d) {
            return oa <= 0 ? 0.0 : (s * sa + d * da * (1 - sa)) / oa;
        };
        px[0] = static_cast<uint8_t>(std::lround(channel(src.r, px[0])));
        px[1] = static_cast<uint8_t>(std::lround(channel(src.g, px[1])));
        px[2] = static_cast<uint8_t>(std::lround(channel(src.b, px[2])));
        px[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }

    int _w, _h;
    SDL_Surface* _s = nullptr;
};

// ---- the alert dialog

// The panel, cut into nine by the layout: insets 40 on the sides and top, 46 at the
// bottom, where the shadow hangs below the card.
constexpr int panel_w = 120, panel_h = 126;
const rgba panel_fill{255, 250, 238};
const rgba panel_rim{246, 166, 52};
const rgba panel_edge{168, 96, 28};

bool draw_panel(const std::filesystem::path& dir) {
    canvas c(panel_w, panel_h);
    if (!c.ok()) return false;
    c.rounded(3, 8, panel_w - 3, panel_h - 1, 32, rgba{40, 20, 0, 110}, 5);
    c.rounded(0, 0, panel_w, panel_w, 34, panel_edge);
    c.rounded(2, 2, panel_w - 2, panel_w - 2, 32, panel_rim);
    c.rounded(8, 8, panel_w - 8, panel_w - 8, 26, panel_fill);
    return c.save(dir / "alert" / "panel.png");
}

struct button_colours {
    rgba top, bottom, lip;
};

// A raised pill: the face over a darker lip. Pressed, the face sinks onto the lip and darkens.
bool draw_button(const std::filesystem::path& path, const button_colours& k, bool pressed) {
    constexpr int w = 200, h = 84, lip = 7, radius = 26;
    canvas c(w, h);
    if (!c.ok()) return false;
    double sink = pressed ? lip - 2 : 0;
    double shade = pressed ? 0.86 : 1;
    auto darker = [shade](rgba v) { return rgba{v.r * shade, v.g * shade, v.b * shade, v.a}; };
    c.rounded(0, lip, w, h, radius, k.lip);
    double face_top = sink, face_bottom = h - lip + sink;
    c.rounded(0, face_top, w, face_bottom, radius, [&](double, double py) {
        return darker(mix(k.top, k.bottom, std::clamp((py - face_top) / (face_bottom - face_top), 0.0, 1.0)));
    });
    // The shine on the upper half of the face.
    c.rounded(10, face_top + 5, w - 10, face_top + (face_bottom - face_top) * 0.46, radius - 10, rgba{255, 255, 255, 34}, 2);
    return c.save(path);
}

// ---- the coin counter

// A dark pill with the coin in its left square: the count stands right of the square.
bool draw_counter(const std::filesystem::path& dir) {
    constexpr int w = 220, h = 64;
    canvas c(w, h);
    if (!c.ok()) return false;
    c.rounded(0, 0, w, h, h / 2.0, rgba{255, 255, 255, 70});
    c.rounded(2, 2, w - 2, h - 2, h / 2.0 - 2, rgba{30, 20, 10, 150});
    const double cx = h / 2.0, cy = h / 2.0;
    c.circle(cx, cy, 27, [](double, double) { return rgba{176, 112, 10}; });
    c.circle(cx, cy, 24, [&](double, double py) { return mix(rgba{255, 222, 90}, rgba{238, 164, 22}, (py - 8) / 48); });
    c.circle(cx, cy, 16, [](double, double) { return rgba{214, 138, 16}; });
    c.circle(cx, cy, 14, [&](double, double py) { return mix(rgba{255, 210, 70}, rgba{246, 178, 34}, (py - 18) / 28); });
    c.rounded(cx - 3, cy - 9, cx + 3, cy + 9, 3, rgba{255, 244, 190});
    return c.save(dir / "point" / "bg_total_point.png");
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : std::string(KX_SOURCE_DIR) + "/assets/kobaltix/images";
    const button_colours primary{{128, 208, 74}, {72, 162, 40}, {40, 108, 22}};
    const button_colours secondary{{96, 176, 240}, {46, 122, 208}, {24, 76, 148}};
    bool ok = draw_panel(dir);
    ok = draw_button(dir / "alert" / "btn_primary.png", primary, false) && ok;
    ok = draw_button(dir / "alert" / "btn_primary_over.png", primary, true) && ok;
    ok = draw_button(dir / "alert" / "btn_secondary.png", secondary, false) && ok;
    ok = draw_button(dir / "alert" / "btn_secondary_over.png", secondary, true) && ok;
    ok = draw_counter(dir) && ok;
    return ok ? 0 : 1;
}
