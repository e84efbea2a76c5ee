// Draws the main menu's pictures for every game type: the big start button, the wide and
// round buttons (each with its pressed look), the coin, the panels and the pack grid's frame
// and badges. They are plain shapes in the game type's colours, so they are drawn from
// numbers; run it again after changing a shape or a colour and commit the PNGs.
//
//     make_menu_art [apps folder]      (default: the source tree's apps/)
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

struct rgba {
    double r, g, b, a = 255;
};

rgba shade(const rgba& c, double f) {
    auto k = [f](double v) { return std::clamp(f < 1 ? v * f : v + (255 - v) * (f - 1), 0.0, 255.0); };
    return {k(c.r), k(c.g), k(c.b), c.a};
}

// Signed distance to a rounded box centred in a w x h picture, inset by `inset`.
double box_dist(double x, double y, double w, double h, double inset, double radius) {
    double qx = std::fabs(x - w / 2) - (w / 2 - inset - radius);
    double qy = std::fabs(y - h / 2) - (h / 2 - inset - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double star_dist(double x, double y, double cx, double cy, double r) {
    // Inside test of a five-pointed star by polygon winding, edge softness by distance to edges.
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
    // Paints over what is there where dist < 0, the edge smoothed over one pixel.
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
canvas button(int w, int h, double radius, rgba face, bool pressed) {
    canvas c(w, h);
    double depth = 8, sink = pressed ? depth - 2 : 0;
    c.paint([&](double x, double y) { return box_dist(x, y - depth, w, h - depth, 2, radius); },
            [&](double, double) { return shade(face, 0.55); });
    rgba top = pressed ? shade(face, 0.85) : shade(face, 1.25), bottom = pressed ? shade(face, 0.75) : face;
    c.paint([&](double x, double y) { return box_dist(x, y - sink, w, h - depth, 2, radius); },
            [&](double, double y) { return y < (h - depth) / 2 + sink ? top : bottom; });
    return c;
}

canvas circle_badge(int size, rgba fill) {
    canvas c(size, size);
    double r = size / 2.0;
    c.paint([&](double x, double y) { return std::hypot(x - r, y - r) - (r - 1); }, [](double, double) { return rgba{255, 255, 255}; });
    c.paint([&](double x, double y) { return std::hypot(x - r, y - r) - (r - 4); }, [&](double, double) { return fill; });
    return c;
}

struct theme {
    const char* app;
    rgba main, accent;
};

bool draw_app(const std::filesystem::path& dir, const theme& t) {
    auto img = dir / "res" / "images" / "menu";
    bool ok = true;
    ok &= button(380, 110, 40, t.accent, false).save(img / "btn_start.png");
    ok &= button(380, 110, 40, t.accent, true).save(img / "btn_start_over.png");
    ok &= button(280, 84, 30, t.main, false).save(img / "btn_wide.png");
    ok &= button(280, 84, 30, t.main, true).save(img / "btn_wide_over.png");
    ok &= button(84, 84, 42, t.main, false).save(img / "btn_round.png");
    ok &= button(84, 84, 42, t.main, true).save(img / "btn_round_over.png");
    canvas coin(40, 40);
    coin.paint([](double x, double y) { return std::hypot(x - 20, y - 20) - 19; }, [](double, double) { return rgba{196, 130, 10}; });
    coin.paint([](double x, double y) { return std::hypot(x - 20, y - 19) - 15; }, [](double, double y) { return y < 18 ? rgba{255, 226, 90} : rgba{248, 196, 40}; });
    coin.paint([](double x, double y) { return star_dist(x, y, 20, 20, 9); }, [](double, double) { return rgba{214, 150, 20}; });
    ok &= coin.save(img / "spr_coin.png");
    canvas pill(170, 52);
    pill.paint([](double x, double y) { return box_dist(x, y, 170, 52, 1, 25); }, [](double, double) { return rgba{0, 0, 0, 110}; });
    ok &= pill.save(img / "bg_point.png");
    canvas panel(560, 300);
    panel.paint([](double x, double y) { return box_dist(x, y, 560, 300, 2, 36); }, [](double, double) { return rgba{255, 255, 255, 235}; });
    panel.paint([](double x, double y) { return std::max(box_dist(x, y, 560, 300, 2, 36), -box_dist(x, y, 560, 300, 8, 30)); }, [&](double, double) { return rgba{t.main.r, t.main.g, t.main.b, 90}; });
    ok &= panel.save(img / "bg_panel.png");
    canvas star(90, 90);
    star.paint([](double x, double y) { return star_dist(x, y, 45, 47, 42); }, [](double, double) { return rgba{190, 120, 0}; });
    star.paint([](double x, double y) { return star_dist(x, y, 45, 47, 34); }, [](double, double y) { return y < 45 ? rgba{255, 230, 90} : rgba{250, 200, 40}; });
    ok &= star.save(img / "spr_star.png");
    // Full-screen backdrop: a vertical wash of the main colour with soft light circles.
    canvas bg(64, 128);
    bg.paint([](double, double) { return -1.0; }, [&](double, double y) { return shade(t.main, 1.35 - y / 128 * 0.6); });
    ok &= bg.save(img / "bg_menu.png");
    if (std::string(t.app) == "tandrelo") {
        auto root = dir / "res" / "images";
        canvas frame(138, 138);
        frame.paint([](double x, double y) { return std::max(box_dist(x, y, 138, 138, 2, 18), -box_dist(x, y, 138, 138, 8, 12)); },
                    [](double, double) { return rgba{255, 255, 255}; });
        ok &= frame.save(root / "spr_packframe.png");
        ok &= circle_badge(44, {230, 60, 60}).save(root / "spr_new.png");
        ok &= circle_badge(44, {40, 170, 70}).save(root / "spr_cleared.png");
        ok &= circle_badge(44, {40, 110, 220}).save(root / "spr_num.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    const theme themes[] = {
        {"normal", {40, 110, 200}, {250, 150, 30}},  {"boards", {60, 140, 90}, {245, 190, 40}},
        {"brazzel", {150, 70, 40}, {240, 170, 50}},  {"zoomin", {30, 130, 150}, {250, 120, 80}},
        {"mirror", {100, 80, 180}, {80, 200, 200}},  {"riddle", {60, 60, 120}, {230, 90, 120}},
        {"emoji", {240, 170, 30}, {230, 80, 60}},    {"tandrelo", {210, 80, 120}, {80, 190, 110}},
    };
    bool ok = true;
    for (const auto& t : themes) ok &= draw_app(apps / t.app, t);
    std::puts(ok ? "menu art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
