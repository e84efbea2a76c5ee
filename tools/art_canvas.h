#pragma once
// The small drawing kit of the art tools: an RGBA canvas painted through signed distance
// functions (so every edge is smoothed over one pixel), a few shapes and the glossy button
// of the game's screens. Pictures are drawn from numbers and saved as PNG.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace art {

struct rgba {
    double r, g, b, a = 255;
};

// Darker below 1, lighter above.
inline rgba shade(const rgba& c, double f) {
    auto k = [f](double v) { return std::clamp(f < 1 ? v * f : v + (255 - v) * (f - 1), 0.0, 255.0); };
    return {k(c.r), k(c.g), k(c.b), c.a};
}

inline rgba mix(const rgba& a, const rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Relative luminance of a colour (0 black, 1 white), as contrast rules measure it.
inline double luminance(const rgba& c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

inline double contrast_with_white(const rgba& c) { return 1.05 / (luminance(c) + 0.05); }

// The colour darkened as little as needed for white text to stand out on it by `ratio`,
// where the picture shows it lifted by `lift` (the light top of a face, the light end of a
// wash); the colour itself when it already does.
inline rgba for_white_text(const rgba& c, double lift = 1, double ratio = 3) {
    for (int step = 0; step < 60; ++step) {
        rgba d = shade(c, 1 - step * 0.01);
        if (contrast_with_white(shade(d, lift)) >= ratio) return d;
    }
    return shade(c, 0.4);
}

// Signed distance to a rounded box centred on (cx, cy), half_w by half_h from its centre.
inline double rounded_box_dist(double x, double y, double cx, double cy, double half_w, double half_h, double radius) {
    double qx = std::fabs(x - cx) - (half_w - radius);
    double qy = std::fabs(y - cy) - (half_h - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

// Signed distance to a rounded box centred in a w x h picture, inset by `inset`.
inline double box_dist(double x, double y, double w, double h, double inset, double radius) {
    return rounded_box_dist(x, y, w / 2, h / 2, w / 2 - inset, h / 2 - inset, radius);
}

inline double circle_dist(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// A circle's outline, `thickness` wide across radius r.
inline double ring_dist(double x, double y, double cx, double cy, double r, double thickness) {
    return std::fabs(std::hypot(x - cx, y - cy) - r) - thickness / 2;
}

// Distance to the segment a-b, less half the stroke width: a stroked line.
inline double line_dist(double x, double y, double ax, double ay, double bx, double by, double width) {
    double dx = bx - ax, dy = by - ay;
    double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - width / 2;
}

inline double star_dist(double x, double y, double cx, double cy, double r) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    bool inside = false;
    double best = 1e9;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        auto [xi, yi] = pts[i];
        auto [xj, yj] = pts[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        double dx = xj - xi, dy = yj - yi, t = std::clamp(((x - xi) * dx + (y - yi) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(x - xi - t * dx, y - yi - t * dy));
    }
    return inside ? -best : best;
}

class canvas {
public:
    canvas(int w, int h) : w(w), h(h), px(static_cast<size_t>(w * h), rgba{0, 0, 0, 0}) {}
    // Paints over what is there where dist < 0.
    void paint(const std::function<double(double, double)>& dist, const std::function<rgba(double, double)>& colour) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double cover = std::clamp(0.5 - dist(x + 0.5, y + 0.5), 0.0, 1.0);
                if (cover <= 0) continue;
                rgba src = colour(x + 0.5, y + 0.5);
                rgba& dst = px[static_cast<size_t>(y * w + x)];
                double sa = src.a / 255 * cover, da = dst.a / 255, oa = sa + da * (1 - sa);
                if (oa <= 0) continue;
                auto mixc = [&](double s, double d) { return (s * sa + d * da * (1 - sa)) / oa; };
                dst = {mixc(src.r, dst.r), mixc(src.g, dst.g), mixc(src.b, dst.b), oa * 255};
            }
    }
    void fill(const std::function<double(double, double)>& dist, rgba colour) {
        paint(dist, [colour](double, double) { return colour; });
    }
    // The pixel under (x, y); transparent outside the picture.
    rgba at(double x, double y) const {
        int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= w || iy >= h) return {0, 0, 0, 0};
        return px[static_cast<size_t>(iy * w + ix)];
    }
    // Lays another picture over this one with its top-left corner at (x, y).
    void place(const canvas& other, int x, int y) {
        paint([&](double px_, double py_) { return px_ >= x && py_ >= y && px_ < x + other.w && py_ < y + other.h ? -1.0 : 1.0; },
              [&](double px_, double py_) { return other.at(px_ - x, py_ - y); });
    }
    bool save(const std::filesystem::path& path) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        auto* out = static_cast<uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const rgba& c = px[static_cast<size_t>(y * w + x)];
                uint8_t* p = out + y * s->pitch + x * 4;
                p[0] = static_cast<uint8_t>(c.r + 0.5), p[1] = static_cast<uint8_t>(c.g + 0.5);
                p[2] = static_cast<uint8_t>(c.b + 0.5), p[3] = static_cast<uint8_t>(c.a + 0.5);
            }
        std::filesystem::create_directories(path.parent_path());
        bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
        SDL_FreeSurface(s);
        return ok;
    }
    int w, h;

private:
    std::vector<rgba> px;
};

// A glossy button: a dark rim below (its depth), the face with a light top half. Pressed,
// the face sits lower and darker, as if pushed in.
inline canvas button(int w, int h, double radius, rgba face, bool pressed) {
    canvas c(w, h);
    double depth = 8, sink = pressed ? depth - 2 : 0;
    c.fill([&](double x, double y) { return box_dist(x, y - depth, w, h - depth, 2, radius); }, shade(face, 0.55));
    rgba top = pressed ? shade(face, 0.85) : shade(face, 1.25), bottom = pressed ? shade(face, 0.75) : face;
    c.paint([&](double x, double y) { return box_dist(x, y - sink, w, h - depth, 2, radius); },
            [&](double, double y) { return y < (h - depth) / 2 + sink ? top : bottom; });
    return c;
}

// The game's coin: a gold disc with a star.
inline canvas coin(int size) {
    canvas c(size, size);
    double r = size / 2.0, k = size / 40.0;
    c.fill([&](double x, double y) { return circle_dist(x, y, r, r, r - 1); }, {196, 130, 10});
    c.paint([&](double x, double y) { return circle_dist(x, y, r, r - k, 15 * k); },
            [&](double, double y) { return y < r - 2 * k ? rgba{255, 226, 90} : rgba{248, 196, 40}; });
    c.fill([&](double x, double y) { return star_dist(x, y, r, r, 9 * k); }, {214, 150, 20});
    return c;
}

// Each game type's own colours: its main colour and the accent of its buttons. Every
// picture tool draws from this one table, so a build's screens belong together.
struct theme {
    const char* app;
    rgba main, accent;
};

inline const theme game_themes[] = {
    {"normal", {40, 110, 200}, {250, 150, 30}},  {"boards", {60, 140, 90}, {245, 190, 40}},
    {"brazzel", {150, 70, 40}, {240, 170, 50}},  {"zoomin", {30, 130, 150}, {250, 120, 80}},
    {"mirror", {100, 80, 180}, {80, 200, 200}},  {"riddle", {60, 60, 120}, {230, 90, 120}},
    {"emoji", {240, 170, 30}, {230, 80, 60}},    {"tandrelo", {210, 80, 120}, {80, 190, 110}},
};

}  // namespace art
