// Draws the house ads' pictures: the framework's own (the full-screen ad's close button,
// the task list's rows, buttons and icons, the rate button's three marks, the more-apps
// list's panel, buttons and installed mark, the corner button, the promotion bar with its
// configuration, the embedded tile's frame, the all-levels-complete popup's buttons) and,
// for every sample app, its own icon, the house banner (640 x 100) and the house
// full-screen picture (560 x 800) of each sample app it promotes, and the icons of all the
// others (96 x 96 for the bar, the list and the complete popup; 150 x 150 for the tiles), in
// the promoted game's own colours with its name and a short line. Run it again after
// changing a shape, a colour or a line, and commit the PNGs and the bar's configuration.
//
//     make_ad_art [source folder]      (default: the source tree)
//
// Which app promotes which is written in each app's shipped ad data; this tool only draws
// the pictures that data names ("banner_<gametype>.png", "screen_<gametype>.png",
// "icon_<gametype>.png", "embed_<gametype>.png").
#include "art_canvas.h"
#include "platform/core/sdl_fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace art;
namespace fs = std::filesystem;

struct promoted_app {
    const char* gametype;
    const char* name;
    const char* line;
};

// The sample apps as the ads present them; the names are their own (appcfg target_name).
const promoted_app apps[] = {
    {"normal", "Guess the Picture", "Name the picture, letter by letter"},
    {"boards", "Behind the Boards", "Lift the boards, guess what hides"},
    {"brazzel", "Board Packs", "Pack after pack of pictures to solve"},
    {"zoomin", "Zoom In", "Guess it from a close-up"},
    {"mirror", "Mirror Mix", "Pictures turned around: can you tell?"},
    {"riddle", "Riddle Me", "Read the riddle, spell the answer"},
    {"emoji", "Emoji Words", "Emoji that add up to a word"},
    {"tandrelo", "Picture Packs", "Unlock the packs, guess them all"},
};
// Each app promotes the next two of the list.
constexpr int promoted_per_app = 2;

const theme& theme_of(const std::string& gametype) {
    for (const theme& t : game_themes)
        if (gametype == t.app) return t;
    return game_themes[0];
}

// A line of text in one colour, drawn with the font the game finds for the name.
canvas text(const std::string& s, const char* font, int size, rgba colour) {
    TTF_Font* f = platform::open_font(font, size);
    SDL_Surface* rendered = f ? TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!rendered) return canvas(1, 1);
    SDL_Surface* rgba32 = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba32) return canvas(1, 1);
    canvas c(rgba32->w, rgba32->h);
    const auto* px = static_cast<const uint8_t*>(rgba32->pixels);
    c.paint([](double, double) { return -1.0; },
            [&](double x, double y) {
                const uint8_t* p = px + static_cast<int>(y) * rgba32->pitch + static_cast<int>(x) * 4;
                return rgba{colour.r, colour.g, colour.b, colour.a * p[3] / 255.0};
            });
    SDL_FreeSurface(rgba32);
    return c;
}

// The largest size from `size` down at which the text fits `width`.
canvas fitted_text(const std::string& s, const char* font, int size, int width, rgba colour) {
    canvas t = text(s, font, size, colour);
    while (t.w > width && size > 12) t = text(s, font, size -= 2, colour);
    return t;
}

void place_centred(canvas& on, const canvas& what, double cx, double cy) {
    on.place(what, static_cast<int>(std::lround(cx - what.w / 2.0)), static_cast<int>(std::lround(cy - what.h / 2.0)));
}

// The game's mark: a 2 x 2 block of letter tiles, the last one still a question.
void letter_tiles(canvas& c, double cx, double cy, double side, const theme& t, const std::string& letters) {
    double gap = side * 0.08, tile = (side - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        double x0 = cx - side / 2 + (i % 2) * (tile + gap), y0 = cy - side / 2 + (i / 2) * (tile + gap);
        bool open = i == 3;
        rgba face = open ? t.accent : rgba{255, 255, 255};
        c.fill([&](double x, double y) { return box_dist(x - x0, y - y0 - tile * 0.06, tile, tile, 0, tile * 0.18); },
               shade(open ? t.accent : t.main, 0.6));
        c.fill([&](double x, double y) { return box_dist(x - x0, y - y0, tile, tile, 0, tile * 0.18); }, face);
        std::string glyph = open ? "?" : std::string(1, letters[static_cast<size_t>(i) % letters.size()]);
        rgba ink = open ? rgba{255, 255, 255} : shade(t.main, 0.8);
        place_centred(c, text(glyph, "Helvetica-Bold", static_cast<int>(tile * 0.62), ink), x0 + tile / 2, y0 + tile / 2);
    }
}

// The first letters of the name's words, for its tiles.
std::string initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char ch : name) {
        if (start && ch != ' ') out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        start = ch == ' ';
    }
    return out.empty() ? "A" : out;
}

canvas play_button(int w, int h, const theme& t, const std::string& label, int size) {
    canvas b = button(w, h, h * 0.4, for_white_text(t.accent, 1.25), false);
    place_centred(b, text(label, "Helvetica-Bold", size, {255, 255, 255}), w / 2.0, (h - 8) / 2.0);
    return b;
}

// The wash of a picture: the game's colour, lighter at the top.
rgba wash(const theme& t, double y, double h) { return mix(shade(t.main, 1.2), shade(t.main, 0.8), y / h); }

// The ground of a picture: the wash in a box with rounded corners, inside a light rim.
canvas card(int w, int h, const theme& t, double radius, double rim, double rim_alpha) {
    canvas c(w, h);
    double inset = radius > 0 ? 2 : 0;
    c.paint([&](double x, double y) { return box_dist(x, y, w, h, inset, radius); },
            [&](double, double y) { return wash(t, y, h); });
    c.fill([&](double x, double y) {
        return std::max(box_dist(x, y, w, h, inset, radius), -box_dist(x, y, w, h, inset + rim, std::max(0.0, radius - rim)));
    }, rgba{255, 255, 255, rim_alpha});
    return c;
}

canvas banner(const promoted_app& a) {
    constexpr int w = 640, h = 100;
    const theme& t = theme_of(a.gametype);
    canvas c = card(w, h, t, 0, 4, 90);
    letter_tiles(c, 56, h / 2.0, 72, t, initials(a.name));
    rgba white{255, 255, 255};
    canvas name = fitted_text(a.name, "Helvetica-Bold", 34, 360, white);
    canvas line = fitted_text(a.line, "Helvetica", 20, 360, rgba{255, 255, 255, 225});
    c.place(name, 108, 18);
    c.place(line, 108, 62);
    place_centred(c, play_button(136, 64, t, "PLAY", 28), w - 84, h / 2.0);
    return c;
}

canvas full_screen(const promoted_app& a) {
    constexpr int w = 560, h = 800;
    const theme& t = theme_of(a.gametype);
    canvas c = card(w, h, t, 40, 8, 110);
    rgba white{255, 255, 255};
    place_centred(c, fitted_text("NEW GAME", "Helvetica-Bold", 26, w - 80, rgba{255, 255, 255, 200}), w / 2.0, 70);
    place_centred(c, fitted_text(a.name, "Helvetica-Bold", 58, w - 70, white), w / 2.0, 130);
    // A light disc behind the tiles, so the mark stands out on any of the colours.
    c.fill([&](double x, double y) { return circle_dist(x, y, w / 2.0, 380, 170); }, rgba{255, 255, 255, 60});
    letter_tiles(c, w / 2.0, 380, 240, t, initials(a.name));
    place_centred(c, fitted_text(a.line, "Helvetica", 30, w - 70, white), w / 2.0, 600);
    place_centred(c, play_button(320, 96, t, "PLAY FREE", 40), w / 2.0, 710);
    return c;
}

// A round close button: a white ring on a dark disc with a white cross; pressed, darker
// and a little smaller, as if pushed in.
canvas close_button(bool pressed) {
    constexpr int size = 64;
    canvas c(size, size);
    double r = size / 2.0, k = pressed ? 0.94 : 1;
    c.fill([&](double x, double y) { return circle_dist(x, y, r, r + 2, (r - 2) * k); }, rgba{0, 0, 0, 90});
    c.fill([&](double x, double y) { return circle_dist(x, y, r, r, (r - 3) * k); }, rgba{255, 255, 255});
    c.fill([&](double x, double y) { return circle_dist(x, y, r, r, (r - 8) * k); },
           pressed ? rgba{20, 20, 24} : rgba{48, 48, 56});
    double arm = 11 * k;
    c.fill([&](double x, double y) {
        return std::min(line_dist(x, y, r - arm, r - arm, r + arm, r + arm, 6),
                        line_dist(x, y, r - arm, r + arm, r + arm, r - arm, 6));
    }, rgba{255, 255, 255});
    return c;
}

// An app's icon: its colours on a rounded square, its mark in the middle.
canvas icon(const promoted_app& a, int size) {
    const theme& t = theme_of(a.gametype);
    canvas c = card(size, size, t, size * 0.22, std::max(2.0, size / 32.0), 120);
    letter_tiles(c, size / 2.0, size / 2.0, size * 0.62, t, initials(a.name));
    return c;
}

// ---- the more-apps list

const rgba ink{60, 143, 228};
const rgba rule_grey{200, 202, 208};

// The list's panel: a light sheet with round corners, cut into nine by 100 on each side.
canvas popup_panel() {
    constexpr int size = 300;
    canvas c(size, size);
    c.paint([&](double x, double y) { return box_dist(x, y, size, size, 1, 36); },
            [&](double, double y) { return mix(rgba{252, 252, 253}, rgba{236, 238, 242}, y / size); });
    c.fill([&](double x, double y) {
        return std::max(box_dist(x, y, size, size, 1, 36), -box_dist(x, y, size, size, 4, 33));
    }, shade(ink, 1.1));
    return c;
}

canvas line_piece() {
    canvas c(16, 4);
    c.fill([](double, double) { return -1.0; }, rule_grey);
    return c;
}

// White where the list shows, black where it is hidden: a rounded box.
canvas round_mask(int w, int h, double radius) {
    canvas c(w, h);
    c.fill([](double, double) { return -1.0; }, rgba{0, 0, 0});
    c.fill([&](double x, double y) { return box_dist(x, y, w, h, 0, radius); }, rgba{255, 255, 255});
    return c;
}

canvas price_button(bool pressed) { return button(140, 60, 24, rgba{40, 150, 84}, pressed); }

// An app already on the device: a green tick and the word, on a light plate.
canvas installed_mark() {
    constexpr int w = 140, h = 60;
    canvas c(w, h);
    rgba green{40, 150, 84};
    c.fill([&](double x, double y) { return box_dist(x, y, w, h, 2, 24); }, rgba{226, 242, 231});
    c.fill([&](double x, double y) {
        return std::max(box_dist(x, y, w, h, 2, 24), -box_dist(x, y, w, h, 5, 21));
    }, green);
    c.fill([&](double x, double y) {
        return std::min(line_dist(x, y, 18, 31, 25, 38, 5), line_dist(x, y, 25, 38, 37, 22, 5));
    }, green);
    place_centred(c, fitted_text("Installed", "Helvetica-Bold", 20, 90, shade(green, 0.8)), 88, h / 2.0);
    return c;
}

// ---- the corner button: four small app squares on the accent of the menus

canvas corner_button(bool pressed) {
    constexpr int size = 88;
    canvas c(size, size);
    rgba face = pressed ? rgba{214, 96, 20} : rgba{244, 128, 36};
    c.fill([&](double x, double y) { return circle_dist(x, y, size / 2.0, size / 2.0 + 3, size / 2.0 - 4); },
           rgba{0, 0, 0, 80});
    c.fill([&](double x, double y) { return circle_dist(x, y, size / 2.0, size / 2.0, size / 2.0 - 4); },
           rgba{255, 255, 255});
    c.fill([&](double x, double y) { return circle_dist(x, y, size / 2.0, size / 2.0, size / 2.0 - 9); }, face);
    const rgba squares[] = {{255, 255, 255}, {255, 230, 120}, {160, 220, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        double x0 = 26 + (i % 2) * 19, y0 = 26 + (i / 2) * 19;
        c.fill([&](double x, double y) { return box_dist(x - x0, y - y0, 16, 16, 0, 4); }, squares[i]);
    }
    return c;
}

// ---- the promotion bar: its pictures and its geometry, written together

struct bar_geometry {
    const char* side;  // "p" or "l"
    int width;
    int show_num;
};
constexpr int bar_height = 130;
constexpr int bar_content_x = 6, bar_content_y = 4, bar_content_h = 122;
constexpr int bar_unit_pitch = 190, bar_unit_w = 184, bar_unit_h = 122;
constexpr int bar_more_size = 84, bar_more_margin = 6;
const bar_geometry bar_sides[] = {{"p", 640, 3}, {"l", 1136, 5}};

int bar_content_width(const bar_geometry& g) { return g.width - bar_content_x - bar_more_size - 2 * bar_more_margin; }

canvas bar_background(int w) {
    canvas c(w, bar_height);
    c.paint([&](double, double) { return -1.0; },
            [&](double, double y) { return mix(rgba{40, 58, 96}, rgba{22, 32, 58}, y / bar_height); });
    c.fill([&](double, double y) { return y < 3 ? -1.0 : 1.0; }, rgba{120, 170, 240});
    return c;
}

canvas bar_unit() {
    canvas c(bar_unit_w, bar_unit_h);
    c.fill([&](double x, double y) { return box_dist(x, y - 2, bar_unit_w, bar_unit_h - 2, 1, 14); }, rgba{0, 0, 0, 70});
    c.fill([&](double x, double y) { return box_dist(x, y, bar_unit_w, bar_unit_h - 2, 1, 14); }, rgba{248, 249, 252});
    return c;
}

canvas more_button(bool pressed) {
    canvas c = button(bar_more_size, bar_more_size, 18, rgba{244, 128, 36}, pressed);
    double sink = pressed ? 6 : 0;
    place_centred(c, text("MORE", "Helvetica-Bold", 20, {255, 255, 255}), bar_more_size / 2.0, 30 + sink);
    for (int i = -1; i <= 1; ++i)
        c.fill([&](double x, double y) { return circle_dist(x, y, bar_more_size / 2.0 + i * 13, 52 + sink, 4); },
               rgba{255, 255, 255});
    return c;
}

// The configuration the bar reads, in content units: the pictures above are drawn to it.
bool save_bar_cfg(const bar_geometry& g, const fs::path& path) {
    int content_w = bar_content_width(g);
    int icon = 96;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "{\n"
        << "  \"xbar_width\": " << g.width << ",\n"
        << "  \"xbar_height\": " << bar_height << ",\n"
        << "  \"xbar_bottom_space\": 0,\n"
        << "  \"xbar_morebtn_x\": " << g.width - bar_more_margin - bar_more_size / 2 << ",\n"
        << "  \"xbar_morebtn_y\": " << bar_height / 2 << ",\n"
        << "  \"xbar_content_x\": " << bar_content_x << ",\n"
        << "  \"xbar_content_y\": " << bar_content_y << ",\n"
        << "  \"xbar_content_width\": " << content_w << ",\n"
        << "  \"xbar_content_height\": " << bar_content_h << ",\n"
        << "  \"xbar_show_num\": " << g.show_num << ",\n"
        << "  \"xbar_ad_width\": " << bar_unit_pitch << ",\n"
        << "  \"xbar_ad_y\": " << bar_unit_h / 2 << ",\n"
        << "  \"xbar_icon_x\": " << bar_unit_w / 2 - icon / 2 << ",\n"
        << "  \"xbar_icon_y\": " << 2 + icon / 2 << ",\n"
        << "  \"xbar_title_width\": " << bar_unit_w - 4 << ",\n"
        << "  \"xbar_title_x\": 2,\n"
        << "  \"xbar_title_y\": " << 2 + icon + 9 << "\n"
        << "}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_ad_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s\n", path.string().c_str());
    return true;
}

// ---- the embedded tile: a white rim around the 150 x 150 icon

canvas embed_frame() {
    constexpr int size = 162;
    canvas c(size, size);
    c.fill([&](double x, double y) {
        return std::max(box_dist(x, y, size, size, 1, 36), -box_dist(x, y, size, size, 7, 30));
    }, rgba{255, 255, 255});
    return c;
}

// ---- the all-levels-complete popup: a close button and one wide row button per app

// The row's top is light for the app's name in dark grey; its foot a dark band for the
// line about the app in white.
canvas complete_row(bool pressed) {
    constexpr int w = 560, h = 110, band = 44;
    canvas c(w, h);
    c.fill([&](double x, double y) { return box_dist(x, y - 3, w, h - 3, 2, 26); }, rgba{0, 0, 0, 90});
    rgba face = pressed ? rgba{222, 226, 234} : rgba{250, 251, 253};
    rgba foot = pressed ? rgba{30, 44, 74} : rgba{40, 58, 96};
    c.paint([&](double x, double y) { return box_dist(x, y, w, h - 3, 2, 26); },
            [&](double, double y) { return y < h - 3 - band ? face : foot; });
    return c;
}

bool save(const canvas& c, const fs::path& path) {
    if (!c.save(path)) {
        std::fprintf(stderr, "make_ad_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s (%d x %d)\n", path.string().c_str(), c.w, c.h);
    return true;
}

// ---- The task list and the rate button

canvas plain(int w, int h, rgba colour) {
    canvas c(w, h);
    c.fill([](double, double) { return -1.0; }, colour);
    return c;
}

// A row's button: a rounded face in the method's colour with its white mark.
canvas task_button(rgba face, bool pressed, const std::function<double(double, double)>& mark) {
    constexpr int w = 120, h = 64;
    canvas c = button(w, h, 18, face, pressed);
    double sink = pressed ? 6 : 0;
    c.fill([&](double x, double y) { return mark(x - w / 2.0, y - sink - (h - 8) / 2.0); }, rgba{255, 255, 255});
    return c;
}

double play_mark(double x, double y) {
    // A triangle pointing right, by its three edges.
    double a = line_dist(x, y, -10, -14, -10, 14, 0), b = line_dist(x, y, -10, -14, 14, 0, 0),
           c = line_dist(x, y, -10, 14, 14, 0, 0);
    bool inside = x >= -10 && (y + 14) * 24 >= (x + 10) * 14 && (y - 14) * 24 <= -(x + 10) * 14;
    double d = std::min({a, b, c});
    return inside ? -d : d;
}

double download_mark(double x, double y) {
    return std::min({line_dist(x, y, 0, -14, 0, 8, 6), line_dist(x, y, -10, -2, 0, 10, 6),
                     line_dist(x, y, 10, -2, 0, 10, 6), line_dist(x, y, -14, 15, 14, 15, 4)});
}

double share_mark(double x, double y) {
    return std::min({circle_dist(x, y, -10, 0, 6), circle_dist(x, y, 10, -11, 6), circle_dist(x, y, 10, 11, 6),
                     line_dist(x, y, -10, 0, 10, -11, 3), line_dist(x, y, -10, 0, 10, 11, 3)});
}

double star_mark(double x, double y) { return star_dist(x, y, 0, 0, 17); }

// The video task's icon: a dark screen with a play mark.
canvas video_icon() {
    constexpr int size = 90;
    canvas c(size, size);
    c.fill([&](double x, double y) { return box_dist(x, y, size, size, 4, 16); }, rgba{40, 44, 60});
    c.fill([&](double x, double y) { return box_dist(x, y, size, size, 12, 10); }, rgba{70, 150, 230});
    c.fill([&](double x, double y) { return play_mark((x - 45) * 1.2, (y - 45) * 1.2); }, rgba{255, 255, 255});
    return c;
}

// The share task's icon: a blue tile with a white speech bubble.
canvas share_icon() {
    constexpr int size = 90;
    canvas c(size, size);
    c.fill([&](double x, double y) { return box_dist(x, y, size, size, 4, 16); }, rgba{59, 89, 152});
    c.fill([&](double x, double y) { return share_mark((x - 45) * 0.8, (y - 45) * 0.8); }, rgba{255, 255, 255});
    return c;
}

// The rate button's marks: a star (plain), a coin (with reward), a gift (tasks).
canvas rate_mark(const std::string& kind) {
    constexpr int size = 44;
    if (kind == "reward") return coin(size);
    canvas c(size, size);
    double r = size / 2.0;
    if (kind == "normal") {
        c.fill([&](double x, double y) { return star_dist(x, y, r, r + 1, r - 1); }, rgba{160, 100, 0});
        c.fill([&](double x, double y) { return star_dist(x, y, r, r, r - 3); }, rgba{255, 214, 60});
        return c;
    }
    c.fill([&](double x, double y) { return box_dist(x, y - 14, size, size - 14, 4, 4); }, rgba{220, 60, 80});
    c.fill([&](double x, double y) { return box_dist(x, y - 8, size, 12, 1, 3); }, rgba{240, 90, 110});
    c.fill([&](double x, double y) { return box_dist(x - r + 4, y, 8, size, 0, 1); }, rgba{255, 214, 60});
    return c;
}

// An app's icon in its own colours: a rounded tile with a star.
canvas app_icon(const theme& t) {
    constexpr int size = 96;
    canvas c(size, size);
    c.fill([&](double x, double y) { return box_dist(x, y, size, size, 0, 20); }, t.main);
    c.fill([&](double x, double y) { return star_dist(x, y, size / 2.0, size / 2.0 + 2, 32); }, t.accent);
    return c;
}

bool save_task_art(const fs::path& images) {
    fs::path task = images / "ad_task";
    bool ok = true;
    // The list's mask: white where rows show.
    ok = save(plain(64, 64, {255, 255, 255}), images / "mask_task.png") && ok;
    ok = save(close_button(false), task / "btn_close.png") && ok;
    ok = save(close_button(true), task / "btn_close_o.png") && ok;
    struct look {
        const char* name;
        rgba face;
        double (*mark)(double, double);
    };
    const look looks[] = {{"btn_free", {60, 170, 80}, download_mark}, {"btn_play", {40, 120, 220}, play_mark},
                          {"btn_rate", {240, 150, 30}, star_mark},     {"btn_share", {59, 89, 152}, share_mark}};
    for (const look& l : looks) {
        ok = save(task_button(l.face, false, l.mark), task / (std::string(l.name) + ".png")) && ok;
        ok = save(task_button(l.face, true, l.mark), task / (std::string(l.name) + "_o.png")) && ok;
    }
    ok = save(video_icon(), task / "spr_task_vidoeads.png") && ok;
    ok = save(share_icon(), task / "spr_task_facebook.png") && ok;
    for (const char* kind : {"normal", "reward", "task"})
        ok = save(rate_mark(kind), task / ("spr_rate_" + std::string(kind) + ".png")) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? argv[1] : std::string(KX_SOURCE_DIR);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_ad_art: no font library: %s\n", TTF_GetError());
        return 1;
    }
    fs::path images = root / "assets/kobaltix/images";
    bool ok = true;
    for (const char* folder : {"ad_screen", "ad_more", "scn_complete"}) {
        ok = save(close_button(false), images / folder / "btn_close.png") && ok;
        ok = save(close_button(true), images / folder / "btn_close_o.png") && ok;
    }
    ok = save(popup_panel(), images / "bg_popup_rect.png") && ok;
    ok = save(line_piece(), images / "spr_line.png") && ok;
    ok = save(round_mask(596, 444, 30), images / "mask_popup_roundrect.png") && ok;
    ok = save(price_button(false), images / "ad_more/btn_item.png") && ok;
    ok = save(price_button(true), images / "ad_more/btn_item_o.png") && ok;
    ok = save(installed_mark(), images / "ad_more/spr_installed.png") && ok;
    ok = save(corner_button(false), images / "ad_corner/btn_corner.png") && ok;
    ok = save(corner_button(true), images / "ad_corner/btn_corner_o.png") && ok;
    for (const bar_geometry& g : bar_sides) {
        std::string side = g.side;
        ok = save(bar_background(g.width), images / ("ad_xbar/bg_xbar_" + side + ".png")) && ok;
        ok = save(round_mask(bar_content_width(g), bar_content_h, 12), images / ("ad_xbar/mask_xbar_" + side + ".png")) && ok;
        ok = save_bar_cfg(g, images / ("ad_xbar/xbar_cfg_" + side + ".jsn")) && ok;
    }
    ok = save(bar_unit(), images / "ad_xbar/bg_ad.png") && ok;
    ok = save(more_button(false), images / "ad_xbar/btn_more.png") && ok;
    ok = save(more_button(true), images / "ad_xbar/btn_more_o.png") && ok;
    ok = save(embed_frame(), images / "ad_embed/spr_frame.png") && ok;
    ok = save(round_mask(150, 150, 30), images / "ad_embed/mask_embed.png") && ok;
    ok = save(complete_row(false), images / "scn_complete/btn_ad.png") && ok;
    ok = save(complete_row(true), images / "scn_complete/btn_ad_o.png") && ok;
    ok = save_task_art(images) && ok;

    const int n = static_cast<int>(std::size(apps));
    for (int i = 0; i < n; ++i) {
        fs::path app_images = root / "apps" / apps[i].gametype / "kobaltix_app/ads/images";
        std::error_code ec;
        fs::remove_all(app_images, ec);  // only what the data names stays
        for (int k = 1; k <= promoted_per_app; ++k) {
            const promoted_app& other = apps[(i + k) % n];
            ok = save(banner(other), app_images / ("banner_" + std::string(other.gametype) + ".png")) && ok;
            ok = save(full_screen(other), app_images / ("screen_" + std::string(other.gametype) + ".png")) && ok;
        }
        // The strips and lists show every other sample app.
        for (int k = 1; k < n; ++k) {
            const promoted_app& other = apps[(i + k) % n];
            ok = save(icon(other, 96), app_images / ("icon_" + std::string(other.gametype) + ".png")) && ok;
            ok = save(icon(other, 150), app_images / ("embed_" + std::string(other.gametype) + ".png")) && ok;
        }
        ok = save(app_icon(theme_of(apps[i].gametype)), root / "apps" / apps[i].gametype / "Icon-xhdpi.png") && ok;
    }
    return ok ? 0 : 1;
}
