// Draws the settings screen's pictures for every game type: its card, the back button, the
// on and off looks of a switch and the small action button, each with its pressed look.
// Plain shapes in the game type's colours, drawn from numbers; run it again after changing
// a shape or a colour and commit the PNGs.
//
//     make_info_art [apps folder]      (default: the source tree's apps/)
#include "art_canvas.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace art;

constexpr int card_w = 560, card_h = 470;
constexpr int switch_w = 120, switch_h = 56;

// The white card with a rim of the main colour, and a faint line between the rows.
canvas card(rgba rim) {
    canvas c(card_w, card_h);
    c.fill([](double x, double y) { return box_dist(x, y - 6, card_w, card_h - 6, 4, 34); }, {0, 0, 0, 60});
    c.paint([](double x, double y) { return box_dist(x, y, card_w, card_h - 8, 2, 34); },
            [](double, double) { return rgba{255, 255, 255, 240}; });
    c.fill([](double x, double y) {
        return std::max(box_dist(x, y, card_w, card_h - 8, 2, 34), -box_dist(x, y, card_w, card_h - 8, 8, 28));
    }, {rim.r, rim.g, rim.b, 110});
    for (int row = 1; row < 5; ++row) {
        double line_y = 50 + 88 * row - 44;
        c.fill([&](double x, double y) { return line_dist(x, y, 30, line_y, card_w - 30, line_y, 2); }, {rim.r, rim.g, rim.b, 50});
    }
    return c;
}

canvas back_button(rgba face, bool pressed) {
    canvas c = button(72, 72, 36, face, pressed);
    double sink = pressed ? 5 : 0;
    c.fill([&](double x, double y) {
        return std::min(line_dist(x, y - sink, 42, 20, 27, 33, 8), line_dist(x, y - sink, 27, 33, 42, 46, 8));
    }, {255, 255, 255});
    return c;
}

// A switch: a pill of the accent colour with its knob on the right when on, a grey one with
// the knob on the left when off.
canvas switch_look(rgba on_colour, bool on, bool pressed) {
    canvas c(switch_w, switch_h);
    rgba track = on ? on_colour : rgba{170, 170, 178};
    if (pressed) track = shade(track, 0.85);
    double r = switch_h / 2.0;
    c.fill([&](double x, double y) { return box_dist(x, y, switch_w, switch_h, 1, r - 1); }, track);
    double knob_x = on ? switch_w - r : r;
    c.fill([&](double x, double y) { return circle_dist(x, y, knob_x, r, r - 6); }, {255, 255, 255});
    return c;
}

bool draw_app(const std::filesystem::path& dir, const theme& t) {
    auto img = dir / "res" / "images" / "info";
    std::filesystem::create_directories(img);
    const rgba face = for_white_text(t.main);
    bool ok = card(t.main).save(img / "bg_settings.png");
    for (bool pressed : {false, true}) {
        std::string over = pressed ? "_over" : "";
        ok &= back_button(face, pressed).save(img / ("btn_back" + over + ".png"));
        ok &= switch_look(for_white_text(t.accent), true, pressed).save(img / ("btn_switch_on" + over + ".png"));
        ok &= switch_look(for_white_text(t.accent), false, pressed).save(img / ("btn_switch_off" + over + ".png"));
        ok &= button(200, 64, 26, face, pressed).save(img / ("btn_action" + over + ".png"));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    bool ok = true;
    for (const auto& t : game_themes) ok &= draw_app(apps / t.app, t);
    std::puts(ok ? "settings art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
