// Draws the house ads' pictures: the full-screen ad's close button (the framework's own,
// with its pressed look) and, for every sample app, the house banner (640 x 100) and the
// house full-screen picture (560 x 800) of each sample app it promotes, in the promoted
// game's own colours with its name and a short line. Run it again after changing a shape,
// a colour or a line, and commit the PNGs.
//
//     make_ad_art [source folder]      (default: the source tree)
//
// Which app promotes which is written in each app's shipped ad data; this tool only draws
// the pictures that data names ("banner_<gametype>.png", "screen_<gametype>.png").
#include "art_canvas.h"
#include "platform/core/sdl_fonts.h"

#include <SDL2/SDL_ttf.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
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

bool save(const canvas& c, const fs::path& path) {
    if (!c.save(path)) {
        std::fprintf(stderr, "make_ad_art: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("%s (%d x %d)\n", path.string().c_str(), c.w, c.h);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = argc > 1 ? argv[1] : std::string(KX_SOURCE_DIR);
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "make_ad_art: no font library: %s\n", TTF_GetError());
        return 1;
    }
    fs::path framework = root / "assets/kobaltix/images/ad_screen";
    bool ok = save(close_button(false), framework / "btn_close.png");
    ok = save(close_button(true), framework / "btn_close_o.png") && ok;

    const int n = static_cast<int>(std::size(apps));
    for (int i = 0; i < n; ++i) {
        fs::path images = root / "apps" / apps[i].gametype / "kobaltix_app/ads/images";
        std::error_code ec;
        fs::remove_all(images, ec);  // only what the data names stays
        for (int k = 1; k <= promoted_per_app; ++k) {
            const promoted_app& other = apps[(i + k) % n];
            ok = save(banner(other), images / ("banner_" + std::string(other.gametype) + ".png")) && ok;
            ok = save(full_screen(other), images / ("screen_" + std::string(other.gametype) + ".png")) && ok;
        }
    }
    return ok ? 0 : 1;
}
