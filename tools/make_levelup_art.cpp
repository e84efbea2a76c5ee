// Draws the pictures of the level-up and stage-complete popups for the game types that open
// them: the panel, the frame and the light rays behind the pack picture, the reward badge and
// its flying coin, the hint icons, the trophy and the buttons (each with its pressed look).
// They are shapes in the game type's colours, drawn from numbers: run it again after
// changing a shape or a colour and commit the PNGs.
//
//     make_levelup_art [apps folder]      (default: the source tree's apps/)
#include "art_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using art::rgba;
using colour = art::rgba;

colour lighter(const colour& c, double k) { return art::shade(c, 1 + k); }
colour darker(const colour& c, double k) { return art::shade(c, 1 - k); }
colour with_alpha(colour c, double a) {
    c.a = a;
    return c;
}

// Shapes are signed distances (negative inside), so edges come out smooth at any size.
using shape = std::function<double(double, double)>;
using brush = std::function<colour(double, double)>;

shape rounded_box(double cx, double cy, double hw, double hh, double radius) {
    return [=](double x, double y) {
        double qx = std::fabs(x - cx) - (hw - radius), qy = std::fabs(y - cy) - (hh - radius);
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return art::circle_dist(x, y, cx, cy, r); };
}
shape ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
// A bar from (x0, y0) to (x1, y1) with round ends.
shape bar(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) { return art::line_dist(x, y, x0, y0, x1, y1, width); };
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
brush flat(colour c) {
    return [=](double, double) { return c; };
}
// From `top` at y0 to `bottom` at y1.
brush wash(colour top, colour bottom, double y0, double y1) {
    return [=](double, double y) { return art::mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0)); };
}

// The kit's canvas, painted shape by shape.
class picture : public art::canvas {
public:
    using art::canvas::canvas;
    picture(art::canvas c) : art::canvas(std::move(c)) {}
    picture& add(const shape& s, const brush& b) {
        paint(s, b);
        return *this;
    }
};

const colour white{255, 255, 255}, gold{250, 200, 40}, gold_light{255, 232, 110}, gold_dark{190, 120, 10};

picture button(int w, int h, colour face, bool pressed) { return art::button(w, h, (h - 8) / 2.0, face, pressed); }

// The game's coin (as the kit draws it) of radius r at (cx, cy), on a picture of its own.
void add_coin(picture& p, double cx, double cy, double r) {
    double k = r / 20;
    p.add(circle(cx, cy, r - k), flat({196, 130, 10}));
    p.add(circle(cx, cy - k, 15 * k), [=](double, double y) { return y < cy - 2 * k ? rgba{255, 226, 90} : rgba{248, 196, 40}; });
    p.add([=](double x, double y) { return art::star_dist(x, y, cx, cy, 9 * k); }, flat({214, 150, 20}));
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

// The game types that end a stage with the level-up popup, and those with the stage-complete one.
bool has_levelup(const std::string& app) { return app == "normal" || app == "brazzel" || app == "tandrelo"; }
bool has_stage_complete(const std::string& app) { return app == "boards" || app == "zoomin" || app == "mirror"; }

bool draw_app(const std::filesystem::path& apps, const art::theme& t) {
    auto dir = apps / t.app / "res" / "images" / "levelup";
    bool ok = true;
    // The white title and button captions stand on the main colour.
    const colour main = art::for_white_text(t.main);
    ok &= panel(580, 720, main).save(dir / "bg_panel.png");
    ok &= rays(340, gold_light).save(dir / "spr_rays.png");
    ok &= button(320, 100, t.accent, false).save(dir / "btn_continue.png");
    ok &= button(320, 100, t.accent, true).save(dir / "btn_continue_over.png");
    if (has_levelup(t.app)) {
        ok &= frame(320, t.main).save(dir / "spr_frame.png");
        ok &= reward_badge(220, 76).save(dir / "bg_reward.png");
        ok &= reveal_icon(84).save(dir / "spr_reveal.png");
        ok &= remove_icon(84).save(dir / "spr_remove.png");
        picture add(260, 100);
        add.add(rounded_box(130, 50, 128, 48, 48), flat(with_alpha(t.main, 60)));
        ok &= add.save(dir / "bg_add.png");
    } else {
        ok &= trophy(220, 240).save(dir / "spr_trophy.png");
        ok &= button(250, 84, main, false).save(dir / "btn_wide.png");
        ok &= button(250, 84, main, true).save(dir / "btn_wide_over.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    bool ok = true;
    for (const auto& t : art::game_themes)
        if (has_levelup(t.app) || has_stage_complete(t.app)) ok &= draw_app(apps, t);
    std::puts(ok ? "level-up art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
