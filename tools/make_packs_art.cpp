// Draws the pictures of the packs list, the pack-unlock popup and the share chooser: the
// list's row panels (one per row position, so the list keeps a colour rhythm), its play
// button, coin and back button; the popups' panels and buttons. Plain shapes in the game
// type's colours, drawn from numbers; run it again after changing a shape or a colour and
// commit the PNGs.
//
//     make_packs_art [apps folder]      (default: the source tree's apps/)
#include "art_canvas.h"

#include <cstdio>
#include <string>

namespace {

using art::canvas;
using art::rgba;

constexpr int row_backgrounds = 6;
constexpr int row_w = 600, row_h = 240;

// A card with a soft shadow, a face of the row's colour and a darker rim. The face stays
// dark enough for the white title and level line written on it.
canvas row_panel(rgba tint) {
    canvas c(row_w, row_h);
    c.fill([](double x, double y) { return art::box_dist(x, y - 6, row_w, row_h - 6, 4, 30); }, {0, 0, 0, 70});
    c.paint([](double x, double y) { return art::box_dist(x, y, row_w, row_h - 8, 2, 30); },
            [&](double, double y) { return art::mix(art::shade(tint, 1.1), art::shade(tint, 0.85), y / row_h); });
    c.fill([](double x, double y) {
        return std::max(art::box_dist(x, y, row_w, row_h - 8, 2, 30), -art::box_dist(x, y, row_w, row_h - 8, 9, 24));
    }, art::shade(tint, 0.6));
    // The picture's frame on the right half.
    c.fill([](double x, double y) { return art::box_dist(x - 150, y, row_w, row_h - 8, 186, 20) ; }, {255, 255, 255, 150});
    return c;
}

canvas back_button(rgba face, bool pressed) {
    canvas c = art::button(84, 84, 42, face, pressed);
    double sink = pressed ? 6 : 0;
    c.fill([&](double x, double y) {
        return std::min(art::line_dist(x, y - sink, 48, 22, 30, 38, 9), art::line_dist(x, y - sink, 30, 38, 48, 54, 9));
    }, {255, 255, 255});
    return c;
}

canvas close_button(bool pressed) {
    canvas c = art::button(72, 72, 36, {210, 70, 70}, pressed);
    double sink = pressed ? 6 : 0;
    c.fill([&](double x, double y) {
        return std::min(art::line_dist(x, y - sink, 24, 20, 48, 44, 8), art::line_dist(x, y - sink, 48, 20, 24, 44, 8));
    }, {255, 255, 255});
    return c;
}

canvas popup_panel(int w, int h, rgba tint) {
    canvas c(w, h);
    c.fill([&](double x, double y) { return art::box_dist(x, y - 8, w, h - 8, 4, 40); }, {0, 0, 0, 90});
    c.paint([&](double x, double y) { return art::box_dist(x, y, w, h - 10, 2, 40); },
            [&](double, double y) { return art::mix({255, 255, 255}, art::shade(tint, 1.7), y / h); });
    // A coloured header band for the title.
    c.fill([&](double x, double y) {
        return std::max(art::box_dist(x, y, w, h - 10, 2, 40), y - 110);
    }, tint);
    c.fill([&](double x, double y) {
        return std::max(art::box_dist(x, y, w, h - 10, 2, 40), -art::box_dist(x, y, w, h - 10, 8, 34));
    }, art::shade(tint, 0.7));
    return c;
}

// A wide service button with the service's mark in a circle on its left.
canvas service_button(rgba face, bool pressed, const std::function<void(canvas&, double)>& mark) {
    canvas c = art::button(440, 96, 30, face, pressed);
    double sink = pressed ? 6 : 0;
    c.fill([&](double x, double y) { return art::circle_dist(x, y - sink, 52, 44, 30); }, {255, 255, 255, 235});
    mark(c, sink);
    return c;
}

bool draw_share(const std::filesystem::path& img, const art::theme& t) {
    bool ok = true;
    // The popups' white titles stand on their header band.
    const rgba band = art::for_white_text(t.main);
    ok &= popup_panel(560, 700, band).save(img / "bg_share.png");
    const rgba facebook{59, 89, 152}, twitter{29, 161, 242}, instagram{193, 53, 132};
    auto f_mark = [&](canvas& c, double s) {
        c.fill([&](double x, double y) {
            return std::min({art::line_dist(x, y - s, 58, 26, 58, 64, 8), art::line_dist(x, y - s, 58, 28, 70, 24, 8),
                             art::line_dist(x, y - s, 48, 42, 68, 42, 7)});
        }, facebook);
    };
    auto bird_mark = [&](canvas& c, double s) {
        c.fill([&](double x, double y) {
            return std::min({art::circle_dist(x, y - s, 54, 46, 12), art::circle_dist(x, y - s, 64, 38, 7),
                             art::line_dist(x, y - s, 36, 40, 50, 50, 6)});
        }, twitter);
    };
    auto camera_mark = [&](canvas& c, double s) {
        c.fill([&](double x, double y) {
            return std::max(art::box_dist(x - 52 + 48, y - s - 44 + 48, 96, 96, 28, 8),
                            -art::box_dist(x - 52 + 48, y - s - 44 + 48, 96, 96, 33, 4));
        }, instagram);
        c.fill([&](double x, double y) {
            return std::max(art::circle_dist(x, y - s, 52, 44, 9), -art::circle_dist(x, y - s, 52, 44, 5));
        }, instagram);
    };
    for (bool pressed : {false, true}) {
        std::string o = pressed ? "_o" : "";
        ok &= service_button(facebook, pressed, f_mark).save(img / ("btn_share_facebook" + o + ".png"));
        ok &= service_button(twitter, pressed, bird_mark).save(img / ("btn_share_twitter" + o + ".png"));
        ok &= service_button(instagram, pressed, camera_mark).save(img / ("btn_share_instagram" + o + ".png"));
        ok &= art::button(300, 84, 30, {150, 150, 160}, pressed).save(img / ("btn_cancel" + o + ".png"));
    }
    return ok;
}

bool draw_buypack(const std::filesystem::path& img, const art::theme& t) {
    bool ok = true;
    ok &= popup_panel(560, 800, art::for_white_text(t.main)).save(img / "bg_buypack.png");
    canvas frame(260, 260);
    frame.fill([](double x, double y) { return art::box_dist(x, y, 260, 260, 2, 24); }, {255, 255, 255});
    frame.fill([](double x, double y) { return std::max(art::box_dist(x, y, 260, 260, 2, 24), -art::box_dist(x, y, 260, 260, 7, 19)); },
               art::shade(t.main, 1.2));
    ok &= frame.save(img / "bg_packframe.png");
    for (bool pressed : {false, true}) {
        std::string o = pressed ? "_o" : "";
        ok &= art::button(300, 96, 34, t.accent, pressed).save(img / ("btn_buy" + o + ".png"));
        ok &= art::button(300, 84, 30, {150, 150, 160}, pressed).save(img / ("btn_cancel" + o + ".png"));
        ok &= close_button(pressed).save(img / ("btn_close" + o + ".png"));
    }
    ok &= art::coin(44).save(img / "spr_coin.png");
    return ok;
}

bool draw_list(const std::filesystem::path& img, const art::theme& t) {
    bool ok = true;
    const rgba tints[row_backgrounds] = {t.main, {60, 130, 180}, {80, 150, 80}, {170, 90, 160}, {200, 130, 40}, {70, 90, 170}};
    for (int i = 0; i < row_backgrounds; ++i) ok &= row_panel(tints[i]).save(img / ("bg_" + std::to_string(i + 1) + ".png"));
    ok &= art::button(220, 84, 30, t.accent, false).save(img / "btn_button.png");
    ok &= art::button(220, 84, 30, t.accent, true).save(img / "btn_button_o.png");
    ok &= art::coin(40).save(img / "spr_coin.png");
    ok &= back_button(t.main, false).save(img / "btn_back.png");
    ok &= back_button(t.main, true).save(img / "btn_back_o.png");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path apps = argc > 1 ? argv[1] : std::filesystem::path(KX_SOURCE_DIR) / "apps";
    bool ok = true;
    for (const auto& t : art::game_themes) {
        auto res = apps / t.app / "res" / "images";
        ok &= draw_share(res / "packs", t);
        // Only these game types reach the packs list and the pack-unlock popup.
        if (std::string(t.app) == "brazzel") ok &= draw_list(res / "scn_packs", t);
        if (std::string(t.app) == "tandrelo") ok &= draw_buypack(res / "packs", t);
    }
    std::puts(ok ? "packs art written" : "some pictures could not be written");
    return ok ? 0 : 1;
}
