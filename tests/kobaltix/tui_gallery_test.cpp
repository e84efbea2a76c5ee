// The gallery layout (tests/data/gallery.tui) holds one or more nodes of every kind. It is
// loaded, drawn off screen to a PNG beside the test program (render_shots/), and checked
// at a few pixels that each kind puts where the layout says. The pictures it uses are made
// here.
#include "kobaltix/tui/ui_slide.h"
#include "platform/core/renderer.h"
#include "tui_env.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using nlohmann::json;
using kx_test::rgba;

// One solid rectangle of a test picture, in pixels from the top-left corner.
struct fill {
    int x, y, w, h;
    rgba c;
};

// Fills are painted in order and overwrite what lies beneath, so a later one must be the detail on
// top. Pixels that no fill covers stay transparent, as SDL clears a new surface. A failed ASSERT
// leaves only this helper; the caller carries on with the test marked as failed.
void write_png(const std::filesystem::path& path, int w, int h, const std::vector<fill>& fills) {
    std::filesystem::create_directories(path.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (const auto& f : fills) {
        SDL_Rect r{f.x, f.y, f.w, f.h};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, f.c.r, f.c.g, f.c.b, f.c.a));
    }
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A square picture with a border of `border` pixels around a centre of another colour.
std::vector<fill> framed(int side, int border, rgba edge, rgba centre) {
    // The centre is painted over the full square, which leaves the edge colour as the border.
    // framed(30, 10, ...) gives a 10 x 10 centre at (10, 10), equal thirds for a nine-slice.
    return {{0, 0, side, side, edge}, {border, border, side - 2 * border, side - 2 * border, centre}};
}

const rgba background{40, 40, 40}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, cyan{0, 200, 200},
    orange{255, 150, 0}, navy{0, 0, 120}, purple{120, 40, 160}, teal{0, 150, 150}, leaf{0, 160, 0},
    white{255, 255, 255};

class tui_gallery : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment. Both are set
        // before the first fixture is built, so that they are in place when SDL starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override {
        for (const char* name :
             {"gallery.tui", "gallery_inner.tui", "gallery_list.tui", "gallery_slides.tui", "gallery_pages.tui"}) {
            auto text = kx_test::fw_env::slurp(std::string(KX_TEST_DIR) + "/data/" + name);
            // slurp() yields an empty text for a file it could not read, and stopping here names
            // the missing layout instead of failing later at a pixel.
            ASSERT_FALSE(text.empty()) << name;
            env.env.write_resource(std::string("res/") + name, text);
        }
        auto res = env.env.root / "res" / "res" / "gallery";
        // Two different halves make mirroring visible: drawn plainly, red is on the left;
        // mirrored, blue is.
        write_png(res / "halves.png", 60, 60, {{0, 0, 30, 60, red}, {30, 0, 30, 60, blue}});
        write_png(res / "tile.png", 100, 80, {{0, 0, 100, 80, cyan}});
        write_png(res / "panel.png", 30, 30, framed(30, 10, orange, navy));
        write_png(res / "spark.png", 8, 8, {{0, 0, 8, 8, white}});
        write_png(res / "btn.png", 120, 50, {{0, 0, 120, 50, purple}});
        write_png(res / "btn_over.png", 120, 50, {{0, 0, 120, 50, {200, 200, 0}}});
        // A nine-slice description: two 30 x 30 frames, each cut into nine 10 x 10 parts.
        write_png(res / "nine.png", 60, 30,
                  {{0, 0, 30, 30, leaf}, {10, 10, 10, 10, white}, {30, 0, 30, 30, {0, 60, 0}}, {40, 10, 10, 10, {90, 90, 90}}});
        // No names table here, unlike the sheets made by env.sheet(), so these frames can be told
        // apart only by their position in the list.
        json frames = {{{"x", 0}, {"y", 0}, {"width", 30}, {"height", 30}, {"sourceWidth", 30}, {"sourceHeight", 30}},
                       {{"x", 30}, {"y", 0}, {"width", 30}, {"height", 30}, {"sourceWidth", 30}, {"sourceHeight", 30}}};
        env.env.write_resource("res/gallery/nine.jsn", json{{"options", {{"frames", frames}}}}.dump());
        // Each frame has its own colour, so a single pixel tells which one is showing. Green is
        // "b", the second frame, and is what the still animation must show.
        env.sheet("gallery/anim", 40, 40, {"a", "b", "c"}, {red, green, blue});
        env.sheet("gallery/ui", 100, 40, {"up", "down"}, {teal, {0, 80, 80}});
        env.env.write_resource("res/gallery/digits.fnt", "info face=\"digits\" size=32 bold=0\ncommon lineHeight=36\n");
    }

    kx_test::tui_env env;
};

// Reads a saved PNG back for pixel checks and owns the surface. If loading fails s stays null, and
// at() and differing() do not check for that, so a test must assert s first.
struct shot {
    explicit shot(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            // Converting fixes the layout at four bytes per pixel in the order r, g, b, a, which
            // at() relies on whatever format the file loaded as.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~shot() {
        if (s) SDL_FreeSurface(s);
    }
    rgba at(int x, int y) const {
        // Rows are pitch bytes apart, which may be more than 4 * width. There is no bounds check;
        // x and y must lie inside the picture.
        auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in a box that differ from the colour by more than a little: text strokes.
    int differing(int x, int y, int w, int h, rgba from) const {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                rgba c = at(i, j);
                // The differences of the three channels are added up, so 30 in each makes 90 and
                // does not count, while white on {0, 0, 90} makes 675 and does. Faint smoothing at
                // the edges of strokes is thus left out.
                if (std::abs(c.r - from.r) + std::abs(c.g - from.g) + std::abs(c.b - from.b) > 90) ++n;
            }
        return n;
    }
    SDL_Surface* s = nullptr;
};

// Compares channel by channel with a tolerance for rounding in blending and scaling, and ignores
// alpha.
testing::AssertionResult near(const rgba& got, const rgba& want, int tol = 8) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return testing::AssertionSuccess();
    // The casts are needed because a uint8_t would be streamed as a character.
    return testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "), want ("
                                       << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

TEST_F(tui_gallery, every_node_kind_is_drawn_where_the_layout_says) {
    auto root = env.load("gallery.tui");
    ASSERT_TRUE(root);
    for (const char* id : {"bg", "clip", "clip_dot", "pic", "pic_group", "pic_badge", "anim", "panel", "sparks",
                           "btn_pic", "btn_frame", "btn_dot", "btn_x9", "btn_text", "lbl_lt", "lbl_wrap", "lbl_bmf",
                           "nested", "inner_lbl", "scroller", "row_1", "corner", "percent"})
        EXPECT_TRUE(root->find(id)) << id;
    EXPECT_TRUE(root->find("field"));
    // Must come before drawing: the particle check at the end needs some already emitted.
    env.advance(600);  // particles out, frames moving

    auto r = platform::make_sdl_renderer(640, 1136, true, "");
    ASSERT_NE(r, nullptr);
    auto& eng = *env.env.eng;
    r->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(), {0, 0, 0, 1}});
    std::string path = test::shots_dir() + "/tui_gallery.png";
    ASSERT_TRUE(r->save_png(path));
    shot s(path);
    ASSERT_NE(s.s, nullptr);
    // At 640 wide one picture pixel is one layout unit, so the positions below can be used without
    // scaling.
    ASSERT_EQ(s.s->w, 640);

    struct spot {
        const char* what;
        int x, y;
        rgba want;
    };
    // Each place tests one rule of drawing, and the ones that expect background prove clipping,
    // rotation or position by absence. The half-transparent white is a blend: 40 + (255 - 40) / 2
    // is about 148.
    const spot spots[] = {
        {"rect", 30, 30, {220, 40, 40}},
        {"container fill", 150, 30, {40, 200, 40}},
        {"container clips its children", 270, 30, background},
        {"child in the container's bottom-right corner", 240, 60, blue},
        {"picture, left half", 290, 50, red},
        {"picture, right half", 330, 50, blue},
        {"mirrored picture, left half", 370, 50, blue},
        {"mirrored picture, right half", 410, 50, red},
        {"rotated square, centre", 480, 50, {255, 255, 0}},
        {"rotated square, outside its diamond", 462, 32, background},
        {"half-transparent white", 560, 50, {148, 148, 148}},
        {"picture of a sprite group", 40, 180, cyan},
        {"child in the picture's top-right corner", 110, 130, {255, 0, 255}},
        {"still animation on its named frame", 160, 140, green},
        {"nine-slice corner", 264, 124, orange},
        {"nine-slice top edge, stretched", 360, 124, orange},
        {"nine-slice centre, stretched", 360, 160, navy},
        {"nine-slice bottom-right corner", 456, 196, orange},
        {"picture button", 26, 246, purple},
        {"sheet-frame button", 240, 270, teal},
        {"child of a button at its top-left", 163, 243, {255, 0, 0}},
        {"nine-slice button corner", 283, 243, leaf},
        {"nine-slice button centre", 300, 250, white},
        {"nine-slice button edge, stretched", 360, 295, leaf},
        {"nested layout", 30, 550, {0, 140, 140}},
        {"scroll content, first row", 330, 550, {200, 80, 0}},
        {"scroll content, second row", 330, 690, {0, 120, 200}},
        {"scroll view clips its content", 330, 730, background},
        {"bottom-right corner", 630, 1130, white},
        {"left of the corner", 550, 1130, background},
        {"percent position", 320, 1022, {255, 120, 160}},
    };
    for (const auto& p : spots) EXPECT_TRUE(near(s.at(p.x, p.y), p.want)) << p.what << " at " << p.x << "," << p.y;

    // Text: the left-top label's strokes sit at the left of its box and none at the right;
    // the right-bottom label's the other way round; the wrapped label fills several lines.
    const rgba box{0, 0, 90};
    EXPECT_GT(s.differing(20, 360, 100, 30, box), 20);
    // Exactly 0, because a single stroke here would mean that the label is not aligned to the
    // left.
    EXPECT_EQ(s.differing(140, 360, 80, 50, box), 0);
    EXPECT_EQ(s.differing(240, 360, 50, 50, box), 0);
    EXPECT_GT(s.differing(340, 385, 100, 25, box), 20);
    EXPECT_GT(s.differing(20, 430, 280, 25, box), 20);
    // A second line, 30 below the first, shows that the label wrapped.
    EXPECT_GT(s.differing(20, 460, 280, 25, box), 20);
    EXPECT_GT(s.differing(320, 430, 100, 40, background), 20);  // the bitmap-font digits
    EXPECT_GT(s.differing(480, 240, 150, 40, background), 20);  // the caption-only button
    EXPECT_GT(s.differing(40, 560, 200, 150, {0, 140, 140}), 20);  // the nested label
    // One visible particle is enough, since their exact places are not fixed by the test.
    EXPECT_GT(s.differing(500, 150, 80, 60, background), 0);    // particles above the emitter
}

// The pages layout is a scroll view whose widget is the paged slide view. A drag that
// begins on a button of page 1 is handed over to the view, which, released between pages,
// snaps to the nearer one; the button never fires.
TEST_F(tui_gallery, paged_slide_view_takes_a_drag_from_a_button_and_snaps_to_the_next_page) {
    std::vector<std::string> pages;
    std::shared_ptr<kx::slide_view> view;
    // The hook must be set before the load, which calls it to build the scroll widget from the
    // layout's options. The same view is kept in a local so that the test can inspect it.
    env.tui().alt_scroll_widget = [&](platform::scroll_view_options o) {
        kx::slide_view_options so;
        so.view = o;
        // The page count follows from content width over view width: 3 * 300 / 300 gives the 3
        // checked below.
        so.view.scroll_width = o.width * 3;  // the three pages of gallery_pages.tui
        so.onUIEvent = [&](const kx::page_event& e) { pages.push_back(e.phase + " " + std::to_string(e.x)); };
        so.debug = true;
        view = env.env.reg->get<kx::ui_slide>().newSlideView(so);
        return view;
    };
    std::vector<std::string> presses;
    auto root = env.load("gallery_slides.tui", [&](kx::tui_event& e) {
        // Only releases of the button are recorded, because its "began" is expected even when the
        // view later takes the touch.
        if (e.target && e.target->id == "page_btn" && e.phase == "ended") presses.push_back(e.target->id);
        return true;
    });
    ASSERT_TRUE(root);
    ASSERT_TRUE(view);
    ASSERT_TRUE(root->find("page_btn"));
    EXPECT_EQ(view->xPageCount, 3);
    env.advance(1000);
    // The current page and its neighbour are loaded, while page 3, two pages away, is unloaded.
    EXPECT_EQ(pages, (std::vector<std::string>{"load 1", "load 2", "unload 3", "changed 1"}));

    auto r = platform::make_sdl_renderer(640, 1136, true, "");
    ASSERT_NE(r, nullptr);
    auto& eng = *env.env.eng;
    auto snap_shot = [&](const std::string& name) {
        r->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(), {0, 0, 0, 1}});
        std::string path = test::shots_dir() + "/" + name;
        EXPECT_TRUE(r->save_png(path));
        return path;
    };
    {
        // The inner block frees the picture before the drag begins.
        shot s(snap_shot("tui_gallery_slides_1.png"));
        ASSERT_NE(s.s, nullptr);
        EXPECT_TRUE(near(s.at(40, 240), {200, 80, 0})) << "page 1";
        EXPECT_TRUE(near(s.at(116, 186), purple)) << "the button on page 1";
        EXPECT_TRUE(near(s.at(330, 240), background)) << "the view clips the pages beside it";
        // A thin strip around x = 20, the left edge of the view, where the debug line is drawn
        // over the page colour.
        EXPECT_GT(s.differing(19, 150, 5, 40, {200, 80, 0}), 10) << "the page boundary the debug switch draws";
    }

    // Down on the button, then left by 200: past the drag threshold the view takes the touch.
    pages.clear();
    double x0 = 150, y0 = 200;
    int64_t t = eng.now();
    env.touch("began", x0, y0);
    for (int step = 1; step <= 10; ++step) {
        // The events go straight to the input with their own times, 16 ms apart. env.touch() would
        // stamp all of them with the same time, as the clock stands still during the drag.
        eng.input().touch("moved", x0 - 20 * step, y0, t + 16 * step);
    }
    eng.input().touch("ended", x0 - 200, y0, t + 180);
    // The content has followed the finger by the full 200; the distance used up by the threshold
    // is not lost.
    EXPECT_NEAR(view->get_content_position().x, -200, 1e-9);
    env.advance(450);
    // Pages rest at 0, -300 and -600. Released at -200 the content is 200 from page 1 and 100 from
    // page 2, so it settles at -300.
    EXPECT_EQ(view->get_content_position().x, -300);
    EXPECT_EQ(view->xPageNum, 2);
    // On page 2 both neighbours are needed, so page 3 is loaded and nothing is unloaded.
    EXPECT_EQ(pages, (std::vector<std::string>{"load 1", "load 2", "load 3", "changed 2"}));
    // front() on an empty list is not reached, because the message is evaluated only when the
    // expectation fails.
    EXPECT_TRUE(presses.empty()) << presses.front();
    {
        shot s(snap_shot("tui_gallery_slides_2.png"));
        ASSERT_NE(s.s, nullptr);
        EXPECT_TRUE(near(s.at(40, 240), {0, 120, 200})) << "page 2";
        // With the view spanning 20..320, x = 300 is still inside at its right end and x = 330 is
        // just outside.
        EXPECT_TRUE(near(s.at(300, 240), {0, 120, 200})) << "page 2 fills the view";
        EXPECT_TRUE(near(s.at(330, 240), background));
        EXPECT_GT(s.differing(20, 80, 300, 60, {0, 120, 200}), 20) << "its label";
    }

    // Page by page: the last one, and no further.
    EXPECT_TRUE(view->canScrollPageDelta(1, 0));
    // The last argument 0 makes the change immediate, so the picture can be taken without
    // advancing the clock.
    view->scrollPageDelta(1, 0, 0);
    // From page 3 there is no page to the right, so the same question that was true on page 2 is
    // now false.
    EXPECT_FALSE(view->canScrollPageDelta(1, 0));
    shot s(snap_shot("tui_gallery_slides_3.png"));
    ASSERT_NE(s.s, nullptr);
    EXPECT_TRUE(near(s.at(160, 240), {0, 160, 0})) << "page 3";
}

}  // namespace
