// Draws the pictures of the level-up and stage-complete popups for the game types that open
// them: the panel, the frame and the light rays behind the pack picture, the reward badge and
// its flying coin, the hint icons, the trophy and the buttons (each with its pressed look).
// They are shapes in the game type's colours, drawn from numbers: run it again after
// changing a shape or a colour and commit the PNGs.
//
//     make_levelup_art [apps folder]      (default: the source tree's apps/)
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

struct colour {
    double r, g, b, a = 255;
};

colour lighter(const colour& c, double k) { return {c.r + (255 - c.r) * k, c.g + (255 - c.g) * k, c.b + (255 - c.b) * k, c.a}; }
colour darker(const colour& c, double k) { return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a}; }
colour with_alpha(colour c, double a) {
    c.a = a;
    return c;
}

// Shapes are signed distances (negative inside), so edges come out smooth at any size.
using shape = std::function<double(double, double)>;
using paint = std::function<colour(double, double)>;

shape rounded_box(double cx, double cy, double hw, double hh, double radius) {
    return [=](double x, double y) {
        double qx = std::fabs(x - cx) - (hw - radius), qy = std::fabs(y - cy) - (hh - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
shape ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
// A bar from (x0, y0) to (x1, y1) with round ends.
shape bar(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        double dx = x1 - x0, dy = y1 - y0;
        double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - width / 2;
    };
}
shape both(shape a, shape b) {
    return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}
shape either(shape a, shape b) {
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
shape without(shape a, shape b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
paint flat(colour c) {
    return [=](double, double) { return c; };
}
// From `top` at y0 to `bottom` at y1.
paint wash(colour top, colour bottom, double y0, double y1) {
    return [=](double, double y) {
        double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
        return colour{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                      top.a + (bottom.a - top.a) * t};
    };
}

class picture {
public:
    picture(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h, colour{0, 0, 0, 0}) {}
    int w() const { return _w; }
    int h() const { return _h; }

    // Lays the paint over what is there, inside the shape, blending its one-pixel edge.
    picture& add(const shape& s, const paint& p) {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                double px = x + 0.5, py = y + 0.5, cover = std::clamp(0.5 - s(px, py), 0.0, 1.0);
                if (cover > 0) over(_px[static_cast<size_t>(y) * _w + x], p(px, py), cover);
            }
        return *this;
    }

    bool save(const std::filesystem::path& path) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < _h; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < _w; ++x) {
                const colour& c = _px[static_cast<size_t>(y) * _w + x];
                for (int k = 0; k < 4; ++k) row[x * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp((&c.r)[k], 0.0, 255.0)));
            }
        }
        std::filesystem::create_directories(path.parent_path());
        bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return ok;
    }

private:
    static void over(colour& dst, const colour& src, double cover) {
        double sa = src.a / 255 * cover, da = dst.a / 255, out = sa + da * (1 - sa);
        if (out <= 0) return;
        auto mix = [&](double s, double d) { return (s * sa + d * da * (1 - sa)) / out; };
        dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), out * 255};
    }

    int _w, _h;
    std::vector<colour> _px;
};

const colour white{255, 255, 255}, gold{250, 200, 40}, gold_light{255, 232, 110}, gold_dark{190, 120, 10};

// A raised button: a darker base below for depth, the face above with a light upper half.
// Pressed, the face sits on its base.
picture button(int w, int h, colour face, bool pressed) {
    picture p(w, h);
    double depth = 8, sink = pressed ? depth - 2 : 0, hw = w / 2.0 - 2, hh = (h - depth) / 2.0 - 1, r = hh;
    p.add(rounded_box(w / 2.0, hh + 1 + depth, hw, hh, r), flat(darker(face, 0.4)));
    colour top = pressed ? darker(face, 0.1) : lighter(face, 0.25), bottom = pressed ? darker(face, 0.2) : face;
    p.add(rounded_box(w / 2.0, hh + 1 + sink, hw, hh, r), wash(top, bottom, sink, h - depth + sink));
    return p;
}

void add_coin(picture& p, double cx, double cy, double r) {
    p.add(circle(cx, cy, r), flat(gold_dark));
    p.add(circle(cx, cy - r * 0.06, r * 0.84), wash(gold_light, gold, cy - r, cy + r));
    p.add(ring(cx, cy, r * 0.55, r * 0.12), flat(with_alpha(gold_dark, 200)));
}

picture coin(int size) {
    picture p(size, size);
    add_coin(p, size / 2.0, size / 2.0, size / 2.0 - 1);
    return p;
}

// The pop-up's card: white with a band of the game type's colour across the top.
picture panel(int w, int h, colour main) {
    picture p(w, h);
    auto card = rounded_box(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, 40);
    p.add(card, flat({246, 246, 246}));
    p.add(both(card, [](double, double y) { return y - 104; }), wash(lighter(main, 0.15), main, 0, 104));
    p.add(without(card, rounded_box(w / 2.0, h / 2.0, w / 2.0 - 8, h / 2.0 - 8, 34)), flat(darker(main, 0.15)));
    return p;
}

// Soft rays of light around a centre, fading outwards.
picture rays(int size, colour tint) {
    picture p(size, size);
    double c = size / 2.0;
    shape fan = [c](double x, double y) {
        double a = std::atan2(y - c, x - c), d = std::hypot(x - c, y - c);
        double spoke = std::fabs(std::remainder(a, 2 * M_PI / 16)) * d - d * 0.09;
        return std::max(spoke, d - c + 2);
    };
    p.add(fan, [c, tint](double x, double y) { return with_alpha(tint, 170 * std::clamp(1 - std::hypot(x - c, y - c) / c, 0.0, 1.0)); });
    p.add(circle(c, c, c * 0.55), [c, tint](double x, double y) { return with_alpha(tint, 120 * (1 - std::hypot(x - c, y - c) / (c * 0.55))); });
    return p;
}

picture frame(int size, colour main) {
    picture p(size, size);
    double c = size / 2.0;
    auto outer = rounded_box(c, c, c - 1, c - 1, 24);
    p.add(without(outer, rounded_box(c, c, c - 9, c - 9, 16)), flat(white));
    p.add(without(rounded_box(c, c, c - 8, c - 8, 17), rounded_box(c, c, c - 10, c - 10, 15)), flat(darker(main, 0.1)));
    return p;
}

// The reward line's badge: a dark pill with the coin at its left.
picture reward_badge(int w, int h) {
    picture p(w, h);
    p.add(rounded_box(w / 2.0, h / 2.0, w / 2.0 - 1, h / 2.0 - 1, h / 2.0 - 1), flat({30, 30, 50, 200}));
    // Where the flying coins start: the layout puts its coin group over this one.
    add_coin(p, 30, h / 2.0, 20);
    return p;
}

// The hint icons as the guess scene's buttons show them: an eye (reveal a letter) and a
// cross (remove keys), each on a round badge.
picture reveal_icon(int size) {
    picture p(size, size);
    double c = size / 2.0, r = c - 1;
    p.add(circle(c, c, r), flat({40, 140, 230}));
    p.add(ring(c, c, r - 3, 3), flat(with_alpha(white, 200)));
    double lens = r * 0.95;
    auto eye = both(circle(c, c + lens * 0.55, lens), circle(c, c - lens * 0.55, lens));
    p.add(eye, flat(white));
    p.add(circle(c, c, r * 0.26), flat({20, 60, 120}));
    p.add(circle(c - r * 0.08, c - r * 0.08, r * 0.08), flat(white));
    return p;
}

picture remove_icon(int size) {
    picture p(size, size);
    double c = size / 2.0, r = c - 1, arm = r * 0.42;
    p.add(circle(c, c, r), flat({230, 70, 70}));
    p.add(ring(c, c, r - 3, 3), flat(with_alpha(white, 200)));
    p.add(either(bar(c - arm, c - arm, c + arm, c + arm, r * 0.26), bar(c - arm, c + arm, c + arm, c - arm, r * 0.26)), flat(white));
    return p;
}

picture trophy(int w, int h) {
    picture p(w, h);
    double c = w / 2.0;
    auto cup = both(circle(c, h * 0.12, w * 0.36), [h](double, double y) { return h * 0.14 - y; });
    auto cup_top = rounded_box(c, h * 0.16, w * 0.36, h * 0.04, 4);
    auto handles = either(ring(c - w * 0.34, h * 0.32, w * 0.12, w * 0.05), ring(c + w * 0.34, h * 0.32, w * 0.12, w * 0.05));
    auto stem = rounded_box(c, h * 0.6, w * 0.06, h * 0.12, 4);
    auto base = either(rounded_box(c, h * 0.8, w * 0.24, h * 0.05, 6), rounded_box(c, h * 0.92, w * 0.34, h * 0.06, 8));
    auto body = either(either(cup, cup_top), either(stem, base));
    p.add(handles, flat(gold_dark));
    p.add([body](double x, double y) { return body(x, y) - 3; }, flat(gold_dark));
    p.add(body, wash(gold_light, gold, 0, h));
    p.add(rounded_box(c - w * 0.16, h * 0.3, w * 0.04, h * 0.12, w * 0.04), flat(with_alpha(white, 150)));
    return p;
}

struct theme {
    const char* app;
    colour main, accent;
    bool levelup;  // else the stage-complete popup
};

bool draw_app(const std::filesystem::path& apps, const theme& t) {
    auto dir = apps / t.app / "res" / "images" / "levelup";
    bool ok = true;
    ok &= panel(580, 720, t.main).save(dir / "bg_panel.png");
    ok &= rays(340, gold_light).save(dir / "spr_rays.png");
    ok &= button(320, 100, t.accent, false).save(dir / "btn_continue.png");
    ok &= button(320, 100, t.accent, true).save(dir / "btn_continue_over.png");
    if (t.levelup) {
        ok &= frame(320, t.main).save(dir / "spr_frame.png");
        ok &= coin(84).save(dir / "spr_reward_coin.png");
        ok &= reward_badge(220, 76).save(dir / "bg_reward.png");
        ok &= reveal_icon(84).save(dir / "spr_reveal.png");
        ok &= remove_icon(84).save(dir / "spr_remove.png");
        picture add(260, 100);
        add.add(rounded_box(130, 50, 128, 48, 48), flat(with_alpha(t.main, 60)));
        ok &= add.save(dir / "bg_add.png");
    } else {
        ok &= trophy(220, 240).save(dir / "spr_trophy.png");
        ok &= button(250, 84, t.main, false).save(dir / "btn_wide.png");
        ok &= button(250, 84, t.main, true).save(dir / "btn_wide_over.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    // The game types' own colours, as their menus have them.
    const theme themes[] = {
        {"normal", {40, 110, 200}, {250, 150, 30}, true},   {"brazzel", {150, 70, 40}, {240, 170, 50}, true},
        {"tandrelo", {210, 80, 120}, {80, 190, 110}, true}, {"boards", {60, 140, 90}, {245, 190, 40}, false},
        {"zoomin", {30, 130, 150}, {250, 120, 80}, false},  {"mirror", {100, 80, 180}, {80, 200, 200}, false},
    };
    bool ok = true;
    for (const auto& t : themes) ok &= draw_app(apps, t);
    std::puts(ok ? "level-up art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
