// Draws the main menu's pictures for every game type: the big start button, the wide and
// round buttons (each with its pressed look), the coin, the panels and the pack grid's frame
// and badges. They are plain shapes in the game type's colours, so they are drawn from
// numbers; run it again after changing a shape or a colour and commit the PNGs.
//
//     make_menu_art [apps folder]      (default: the source tree's apps/)
#include "art_canvas.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace art;

canvas circle_badge(int size, rgba fill) {
    canvas c(size, size);
    double r = size / 2.0;
    c.paint([&](double x, double y) { return std::hypot(x - r, y - r) - (r - 1); }, [](double, double) { return rgba{255, 255, 255}; });
    c.paint([&](double x, double y) { return std::hypot(x - r, y - r) - (r - 4); }, [&](double, double) { return fill; });
    return c;
}

// A white card with a rim of the game type's colour.
canvas panel(int w, int h, rgba rim) {
    canvas c(w, h);
    c.paint([&](double x, double y) { return box_dist(x, y, w, h, 2, 36); }, [](double, double) { return rgba{255, 255, 255, 235}; });
    c.paint([&](double x, double y) { return std::max(box_dist(x, y, w, h, 2, 36), -box_dist(x, y, w, h, 8, 30)); },
            [&](double, double) { return rgba{rim.r, rim.g, rim.b, 90}; });
    return c;
}

// The frame around a pack's picture.
canvas pack_frame() {
    canvas c(138, 138);
    c.fill([](double x, double y) { return std::max(box_dist(x, y, 138, 138, 2, 18), -box_dist(x, y, 138, 138, 8, 12)); },
           {255, 255, 255});
    return c;
}

// The white plate under a pack's name, so that the dark name reads on any backdrop.
canvas name_plate() {
    canvas c(138, 34);
    c.fill([](double x, double y) { return box_dist(x, y, 138, 34, 1, 12); }, {255, 255, 255, 235});
    return c;
}

// A locked pack's badge: a white padlock on a dark disc.
canvas lock_badge() {
    canvas c = circle_badge(44, {70, 60, 80});
    c.fill([](double x, double y) { return std::max(circle_dist(x, y, 22, 18, 8), -circle_dist(x, y, 22, 18, 4.5)); },
           {255, 255, 255});
    c.fill([](double x, double y) { return box_dist(x - 22 + 12, y - 29 + 8, 24, 16, 0, 3); }, {255, 255, 255});
    c.fill([](double x, double y) { return circle_dist(x, y, 22, 28, 2.5); }, {70, 60, 80});
    return c;
}

// The price of a locked pack: a dark pill with a coin at its left; the number goes right of it.
canvas price_tag() {
    canvas c(96, 36);
    c.fill([](double x, double y) { return box_dist(x, y, 96, 36, 1, 17); }, {40, 30, 45, 215});
    c.place(coin(28), 5, 4);
    return c;
}

bool draw_app(const std::filesystem::path& dir, const art::theme& t) {
    auto img = dir / "res" / "images" / "menu";
    bool ok = true;
    ok &= button(380, 110, 40, t.accent, false).save(img / "btn_start.png");
    ok &= button(380, 110, 40, t.accent, true).save(img / "btn_start_over.png");
    // White captions and the white title stand on the main colour.
    const rgba face = for_white_text(t.main), wash = for_white_text(t.main, 1.2);
    ok &= button(280, 84, 30, face, false).save(img / "btn_wide.png");
    ok &= button(280, 84, 30, face, true).save(img / "btn_wide_over.png");
    ok &= button(84, 84, 42, face, false).save(img / "btn_round.png");
    ok &= button(84, 84, 42, face, true).save(img / "btn_round_over.png");
    canvas coin(40, 40);
    coin.paint([](double x, double y) { return std::hypot(x - 20, y - 20) - 19; }, [](double, double) { return rgba{196, 130, 10}; });
    coin.paint([](double x, double y) { return std::hypot(x - 20, y - 19) - 15; }, [](double, double y) { return y < 18 ? rgba{255, 226, 90} : rgba{248, 196, 40}; });
    coin.paint([](double x, double y) { return star_dist(x, y, 20, 20, 9); }, [](double, double) { return rgba{214, 150, 20}; });
    ok &= coin.save(img / "spr_coin.png");
    canvas pill(170, 52);
    pill.paint([](double x, double y) { return box_dist(x, y, 170, 52, 1, 25); }, [](double, double) { return rgba{0, 0, 0, 110}; });
    ok &= pill.save(img / "bg_point.png");
    ok &= panel(560, 300, t.main).save(img / "bg_panel.png");
    // Normal's round card holds only the level and the round.
    if (std::string(t.app) == "normal") ok &= panel(560, 220, t.main).save(img / "bg_panel_small.png");
    canvas star(90, 90);
    star.paint([](double x, double y) { return star_dist(x, y, 45, 47, 42); }, [](double, double) { return rgba{190, 120, 0}; });
    star.paint([](double x, double y) { return star_dist(x, y, 45, 47, 34); }, [](double, double y) { return y < 45 ? rgba{255, 230, 90} : rgba{250, 200, 40}; });
    ok &= star.save(img / "spr_star.png");
    // Full-screen backdrop: a vertical wash of the main colour with soft light circles.
    canvas bg(64, 128);
    bg.paint([](double, double) { return -1.0; }, [&](double, double y) { return shade(wash, 1.35 - y / 128 * 0.6); });
    ok &= bg.save(img / "bg_menu.png");
    if (std::string(t.app) == "tandrelo") {
        auto root = dir / "res" / "images";
        ok &= pack_frame().save(root / "spr_packframe.png");
        canvas fresh = circle_badge(44, {230, 60, 60});
        fresh.fill([](double x, double y) { return star_dist(x, y, 22, 23, 13); }, {255, 255, 255});
        ok &= fresh.save(root / "spr_new.png");
        canvas cleared = circle_badge(44, {40, 170, 70});
        cleared.fill([](double x, double y) { return std::min(line_dist(x, y, 13, 23, 19, 29, 5), line_dist(x, y, 19, 29, 31, 15, 5)); },
                     {255, 255, 255});
        ok &= cleared.save(root / "spr_cleared.png");
        ok &= circle_badge(44, {40, 110, 220}).save(root / "spr_num.png");
        ok &= name_plate().save(root / "spr_nameplate.png");
        ok &= lock_badge().save(root / "spr_lock.png");
        ok &= price_tag().save(root / "spr_pricetag.png");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    bool ok = true;
    for (const auto& t : art::game_themes) ok &= draw_app(apps / t.app, t);
    std::puts(ok ? "menu art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
