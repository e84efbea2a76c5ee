// Screenshot tests: small trees drawn off screen to PNG files (kept in render_shots/ beside
// the test program), then pixels checked at known spots.
#include "platform/core/renderer.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

using namespace platform;

namespace {

// Channels run from 0 to 255, while the colours given to tree objects run from 0 to 1.
struct rgba {
    int r, g, b, a;
};

std::ostream& operator<<(std::ostream& os, const rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

const rgba black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255}, yellow{255, 255, 0, 255};

::testing::AssertionResult near(const rgba& got, const rgba& want, int tol = 6) {
    // Each colour channel may differ by up to and including tol: with 6, a red of 249 passes for
    // 255 and 248 does not. Alpha is printed on failure but never compared.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

using surface_ptr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A picture made of coloured cells: cells[row][col], each cell `cell` pixels square.
std::string make_picture(const std::string& path, std::vector<std::vector<rgba>> cells, int cell) {
    // Needs at least one row, and no row shorter than the first, whose length sets the width. One
    // row of three cells at cell = 10 gives a 30 x 10 picture.
    int rows = static_cast<int>(cells.size()), cols = static_cast<int>(cells[0].size());
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, cols * cell, rows * cell, 32, SDL_PIXELFORMAT_RGBA32),
                  SDL_FreeSurface);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            SDL_Rect box{c * cell, r * cell, cell, cell};
            auto& v = cells[r][c];
            SDL_FillRect(s.get(), &box, SDL_MapRGBA(s->format, v.r, v.g, v.b, v.a));
        }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a string.
    EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << SDL_GetError();
    return path;
}

// The picture a screenshot wrote, read back pixel by pixel.
class shot {
public:
    // A file that can't be loaded or converted leaves _s null. Check ok() before the other
    // methods, since they dereference the surface without a test of their own.
    explicit shot(const std::string& path) : _s(nullptr, SDL_FreeSurface) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            // RGBA32 means the bytes lie in memory as r, g, b, a on either byte order, which is
            // what lets at() read p[0] to p[3] directly.
            _s.reset(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
            SDL_FreeSurface(raw);
        }
    }
    bool ok() const { return _s != nullptr; }
    int width() const { return _s->w; }
    int height() const { return _s->h; }
    rgba at(int x, int y) const {
        // The pitch is in bytes and may include padding, so rows can't be found from the width. x
        // and y must lie inside the picture; there is no range check.
        auto* p = static_cast<const uint8_t*>(_s->pixels) + y * _s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    surface_ptr _s;
};

// Fixture for drawing a tree and looking at the result. A test fills stage (and native), calls
// draw() and checks pixels in the returned shot. The view holds plain pointers into the two shared
// groups, so a test that replaces stage must set view.stage again before it draws, or the view
// would point at a destroyed group.
class render : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already named in the environment. The window tests
        // pass 1 instead.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    void SetUp() override {
        stage = std::make_shared<group>();
        native = std::make_shared<group>();
        view.stage = stage.get();
        view.native_layer = native.get();
        // With draw()'s default size of 100 x 100, one content unit is one pixel, so most tests
        // use content coordinates directly as pixel positions.
        view.content_width = 100;
        view.content_height = 100;
    }

    // Draws the tree on a new off-screen target and reads the screenshot back.
    shot draw(int pixel_width = 100, int pixel_height = 100) {
        // A new renderer for each call, so nothing cached or drawn for an earlier shot can reach
        // this one.
        auto r = make_sdl_renderer(pixel_width, pixel_height, true, "");
        EXPECT_NE(r, nullptr);
        if (!r) return shot("");
        r->draw(view);
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The counter keeps several shots of one test apart: the test's name followed by _1.png,
        // _2.png and so on.
        std::string path = test::shots_dir() + "/" + info->name() + "_" + std::to_string(++_shots) + ".png";
        EXPECT_TRUE(r->save_png(path));
        shot s(path);
        EXPECT_TRUE(s.ok()) << path;
        return s;
    }

    // x and y place the rect's centre, as the anchors are left at their defaults: 50, 40 with size
    // 20 x 10 covers x 40..60, y 35..45. The group keeps the child, so callers may drop the result
    // or use it to set alpha, blend or visible.
    std::shared_ptr<rect> add_rect(group& g, double x, double y, double w, double h, color fill) {
        auto r = g.make<rect>(w, h);
        r->x = x;
        r->y = y;
        r->fill = fill;
        return r;
    }

    // Input pictures go into a temporary folder of their own, apart from the screenshots that are
    // kept.
    test::temp_dir pictures;
    std::shared_ptr<group> stage, native;
    frame_view view;
    int _shots = 0;
};

TEST_F(render, a_rect_fills_its_box_and_nothing_else_stretched_to_the_target) {
    struct target_case {
        double cw, ch;
        int pw, ph;
    } cases[] = {{100, 100, 100, 100}, {100, 100, 200, 200}, {100, 200, 200, 100}};
    // The last case stretches unevenly: 100 x 200 content on 200 x 100 pixels gives factors 2 and
    // 0.5, so the rect covers pixels x 80..120, y 17.5..22.5.
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cw << "x" << c.ch << " on " << c.pw << "x" << c.ph);
        stage = std::make_shared<group>();
        view.stage = stage.get();
        view.content_width = c.cw;
        view.content_height = c.ch;
        add_rect(*stage, 50, 40, 20, 10, {1, 0, 0, 1});  // content box x 40..60, y 35..45
        shot s = draw(c.pw, c.ph);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.width(), c.pw);
        EXPECT_EQ(s.height(), c.ph);
        double kx = c.pw / c.cw, ky = c.ph / c.ch;
        // Takes content coordinates to target pixels, so the same spots serve each case: in the
        // last one (42, 37) becomes pixel (84, 18).
        auto px = [&](double x, double y) { return s.at(static_cast<int>(x * kx), static_cast<int>(y * ky)); };
        EXPECT_TRUE(near(px(50, 40), red));
        EXPECT_TRUE(near(px(42, 37), red));
        EXPECT_TRUE(near(px(58, 43), red));
        EXPECT_TRUE(near(px(38, 40), black));
        EXPECT_TRUE(near(px(62, 40), black));
        EXPECT_TRUE(near(px(50, 33), black));
        EXPECT_TRUE(near(px(50, 47), black));
    }
}

TEST_F(render, a_rotated_rect_turns_clockwise_round_its_anchor) {
    auto r = add_rect(*stage, 50, 50, 60, 8, {1, 0, 0, 1});
    // The bar now covers x 46..54, y 20..80. Turned about its centre it would look the same in
    // either direction, so the direction is left to the 45 degree case below.
    r->rotation = 90;  // the long side now runs down the screen
    shot s = draw();
    EXPECT_TRUE(near(s.at(50, 25), red));
    EXPECT_TRUE(near(s.at(50, 75), red));
    EXPECT_TRUE(near(s.at(25, 50), black));
    EXPECT_TRUE(near(s.at(75, 50), black));

    r->rotation = 45;
    r->anchor_x = 0;  // turning round its left end: the bar goes down and right from (50, 50)
    s = draw();
    // (80, 80) is about 42 along the 60 long bar. An anticlockwise turn would send the bar up and
    // to the right and leave this spot black.
    EXPECT_TRUE(near(s.at(50 + 30, 50 + 30), red));
    EXPECT_TRUE(near(s.at(50 - 15, 50 - 15), black));
    EXPECT_TRUE(near(s.at(50 + 30, 50 - 10), black));
}

TEST_F(render, drawing_lands_where_hit_testing_looks) {
    // Four differently coloured quarters, so that a wrong turn, flip or shift shows up as a wrong
    // colour.
    make_picture(pictures / "p.png", {{red, green}, {blue, white}}, 8);
    auto outer = stage->make<group>();
    outer->x = 40;
    outer->y = 55;
    outer->rotation = 30;
    outer->x_scale = 1.5;
    outer->y_scale = 1.5;
    // An off-centre anchor under a turned and scaled parent, with an unevenly scaled picture
    // inside: the result depends on the transforms being combined in the right order.
    auto inner = outer->make<container>(60, 60);
    inner->x = 10;
    inner->anchor_x = 0.2;
    auto img = inner->make<image>(pictures / "p.png");
    img->rotation = -75;
    img->x = 4;
    img->y = -3;
    img->x_scale = 1.2;
    // Each quarter's middle, in the image's own coordinates (16 x 16, centred).
    struct spot {
        double lx, ly;
        rgba want;
    } spots[] = {{-4, -4, red}, {4, -4, green}, {-4, 4, blue}, {4, 4, white}};
    shot s = draw();
    for (auto& sp : spots) {
        // The expected place comes from the tree's own coordinate conversion instead of numbers
        // worked out by hand, so the renderer and that conversion must agree. The wide tolerance
        // leaves room for smoothing in the turned, scaled picture.
        point p = img->local_to_content(sp.lx, sp.ly);
        EXPECT_TRUE(near(s.at(static_cast<int>(p.x), static_cast<int>(p.y)), sp.want, 40))
            << "local " << sp.lx << "," << sp.ly << " -> " << p.x << "," << p.y;
    }
}

TEST_F(render, containers_clip_their_children_and_nested_clips_intersect) {
    auto outer = stage->make<container>(40, 40);  // content 30..70
    outer->x = 50;
    outer->y = 50;
    // Larger than the container, as is the blue rect below, so the edges seen in the shot come
    // from the clips and not from the rects.
    add_rect(*outer, 0, 0, 100, 100, {0, 1, 0, 1});
    auto inner = outer->make<container>(40, 40);  // shifted: content 45..85, so 45..70 shows
    inner->x = 15;
    inner->y = 15;
    add_rect(*inner, 0, 0, 100, 100, {0, 0, 1, 1});
    shot s = draw();
    EXPECT_TRUE(near(s.at(35, 35), green));
    // Inside the outer box but above the inner one, which starts at y 45.
    EXPECT_TRUE(near(s.at(68, 40), green));
    EXPECT_TRUE(near(s.at(60, 60), blue));
    EXPECT_TRUE(near(s.at(69, 69), blue));
    EXPECT_TRUE(near(s.at(25, 50), black));
    EXPECT_TRUE(near(s.at(75, 60), black));  // inside the inner box, outside the outer one
    EXPECT_TRUE(near(s.at(60, 80), black));
}

TEST_F(render, a_turned_container_clips_to_its_turned_box) {
    auto c = stage->make<container>(40, 40);
    c->x = 50;
    c->y = 50;
    c->rotation = 45;  // a diamond reaching 28 from the centre along the axes
    add_rect(*c, 0, 0, 100, 100, {0, 1, 0, 1});
    shot s = draw();
    EXPECT_TRUE(near(s.at(50, 50), green));
    // 25 from the centre: outside the unturned box, which ends at 20, but inside the diamond. An
    // upright clip would leave it black.
    EXPECT_TRUE(near(s.at(50, 25), green));
    EXPECT_TRUE(near(s.at(74, 50), green));
    // 18 + 18 = 36 from the centre along the two axes, more than the 28 the diamond allows.
    EXPECT_TRUE(near(s.at(32, 32), black));  // a corner of the unturned box
    EXPECT_TRUE(near(s.at(68, 68), black));
    EXPECT_TRUE(near(s.at(50, 82), black));
}

TEST_F(render, alpha_multiplies_down_the_tree_and_blends_with_what_is_below) {
    struct alpha_case {
        double group_alpha, rect_alpha;
        int grey;
    } cases[] = {{1, 1, 255}, {1, 0.5, 128}, {0.5, 0.5, 64}, {0.25, 1, 64}, {0, 1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.group_alpha << " x " << c.rect_alpha);
        stage = std::make_shared<group>();
        view.stage = stage.get();
        auto g = stage->make<group>();
        g->alpha = c.group_alpha;
        add_rect(*g, 50, 50, 40, 40, {1, 1, 1, 1})->alpha = c.rect_alpha;
        shot s = draw();
        EXPECT_TRUE(near(s.at(50, 50), {c.grey, c.grey, c.grey, 255}, 4));
    }
}

TEST_F(render, invisible_objects_and_their_children_are_not_drawn) {
    auto g = stage->make<group>();
    add_rect(*g, 30, 50, 20, 20, {1, 0, 0, 1});
    add_rect(*stage, 70, 50, 20, 20, {0, 1, 0, 1})->visible = false;
    // The red rect itself stays visible; it must vanish because its group is hidden. The green one
    // is hidden by its own flag.
    g->visible = false;
    shot s = draw();
    EXPECT_TRUE(near(s.at(30, 50), black));
    EXPECT_TRUE(near(s.at(70, 50), black));
}

TEST_F(render, later_children_and_the_native_layer_draw_on_top) {
    add_rect(*stage, 50, 50, 40, 40, {1, 0, 0, 1});
    add_rect(*stage, 60, 50, 40, 40, {0, 1, 0, 1});
    add_rect(*native, 70, 50, 10, 10, {0, 0, 1, 1});
    shot s = draw();
    // The rects cover x 30..70, 40..80 and 65..75. At 35 there is red alone, at 55 green lies over
    // red, and at 70 the native layer's blue lies over green.
    EXPECT_TRUE(near(s.at(35, 50), red));
    EXPECT_TRUE(near(s.at(55, 50), green));
    EXPECT_TRUE(near(s.at(70, 50), blue));
}

TEST_F(render, blend_modes_combine_with_the_colour_below) {
    struct blend_case {
        blend_mode mode;
        color top;
        rgba want;
    } cases[] = {{blend_mode::normal, {0, 1, 0, 1}, green},
                 {blend_mode::add, {0, 1, 0, 1}, yellow},
                 {blend_mode::multiply, {0.5, 1, 1, 1}, {128, 0, 0, 255}},
                 {blend_mode::screen, {0, 1, 0, 1}, yellow}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        stage = std::make_shared<group>();
        view.stage = stage.get();
        add_rect(*stage, 50, 50, 40, 40, {1, 0, 0, 1});
        add_rect(*stage, 50, 50, 20, 20, c.top)->blend = c.mode;
        shot s = draw();
        EXPECT_TRUE(near(s.at(50, 50), c.want, 8));
        // Outside the small top rect, which covers 40..60: the mode must not affect the base
        // there.
        EXPECT_TRUE(near(s.at(35, 50), red));
    }
}

TEST_F(render, strokes_and_rounded_corners) {
    auto r = add_rect(*stage, 30, 30, 40, 40, {1, 0, 0, 1});  // 10..50
    r->stroke = {0, 0, 1, 1};
    r->stroke_width = 4;  // centred on the edge: 8..12
    auto rr = stage->make<rounded_rect>(40, 40, 12);  // 55..95
    rr->x = 75;
    rr->y = 75;
    rr->fill = {0, 1, 0, 1};
    rr->stroke = {1, 1, 0, 1};
    rr->stroke_width = 2;  // 54..56 along the straight sides
    shot s = draw();
    EXPECT_TRUE(near(s.at(30, 30), red));
    // The stroke lies half inside and half outside the edge, so the red starts at 12 and the blue
    // ends at 8. On the right side it covers 48..52, hence blue at 51 and black at 53.
    EXPECT_TRUE(near(s.at(30, 10), blue));
    EXPECT_TRUE(near(s.at(9, 30), blue));
    EXPECT_TRUE(near(s.at(30, 14), red));
    EXPECT_TRUE(near(s.at(30, 6), black));
    EXPECT_TRUE(near(s.at(51, 30), blue));
    EXPECT_TRUE(near(s.at(53, 30), black));
    EXPECT_TRUE(near(s.at(75, 75), green));
    EXPECT_TRUE(near(s.at(75, 57), green));
    EXPECT_TRUE(near(s.at(75, 55), yellow));  // edge middle: stroked
    EXPECT_TRUE(near(s.at(94, 75), yellow));
    // The corner arc is centred on (67, 67). This spot is over 15 away from it, beyond the radius
    // of 12 plus the stroke's outer half of 1.
    EXPECT_TRUE(near(s.at(56, 56), black));  // corner: cut off by the radius
    EXPECT_TRUE(near(s.at(93, 93), black));
}

TEST_F(render, lines_draw_each_segment_with_their_width) {
    // The points are offsets from the line's x and y: here the path runs (20, 20) to (80, 20) to
    // (80, 60), with 3 pixels of stroke on either side. So y 22 is covered and y 25 is not.
    auto l = stage->make<line>(std::vector<point>{{0, 0}, {60, 0}, {60, 40}});
    l->x = 20;
    l->y = 20;
    l->stroke = {1, 1, 0, 1};
    l->stroke_width = 6;
    shot s = draw();
    EXPECT_TRUE(near(s.at(50, 20), yellow));
    EXPECT_TRUE(near(s.at(50, 22), yellow));
    EXPECT_TRUE(near(s.at(50, 25), black));
    // On the second segment, which covers x 77..83.
    EXPECT_TRUE(near(s.at(80, 45), yellow));
    EXPECT_TRUE(near(s.at(70, 45), black));
}

TEST_F(render, images_show_whole_files_sheet_frames_and_sprite_frames_at_their_shown_size) {
    make_picture(pictures / "whole.png", {{red}}, 10);
    make_picture(pictures / "sheet.png", {{red, green, blue}}, 10);
    auto sheet = std::make_shared<image_sheet>(
        image_sheet{pictures / "sheet.png", {{0, 0, 10, 10}, {10, 0, 10, 10}, {20, 0, 10, 10}}});
    auto whole = stage->make<image>(pictures / "whole.png");
    whole->x = 20;
    whole->y = 20;
    // Only the width is set, so the height stays at the natural 10: the picture covers x 5..35, y
    // 15..25.
    whole->image_width = 30;  // shown 30 x 10, natural 10 x 10
    // Sheet frames count from 0, so 1 is the green one.
    auto frame = stage->make<image>(sheet, 1);
    frame->x = 50;
    frame->y = 50;
    auto spr = stage->make<sprite>(sheet, std::vector<sprite::sequence>{{"run", {0, 2}, 200, 0}});
    spr->x = 80;
    spr->y = 80;
    // Counts within the sequence, not the sheet: entry 1 of {0, 2} is sheet frame 2, the blue one.
    // Taken as a sheet index it would show green.
    spr->set_frame(1);
    shot s = draw();
    EXPECT_TRUE(near(s.at(7, 20), red));
    EXPECT_TRUE(near(s.at(33, 20), red));
    EXPECT_TRUE(near(s.at(20, 27), black));
    EXPECT_TRUE(near(s.at(50, 50), green));
    // The frame covers x 45..55. If the whole sheet were drawn, centred here, blue would begin at
    // 55.
    EXPECT_TRUE(near(s.at(57, 50), black));  // the neighbouring frames stay out
    EXPECT_TRUE(near(s.at(80, 80), blue));
}

TEST_F(render, tint_and_alpha_colour_a_picture) {
    make_picture(pictures / "w.png", {{white}}, 20);
    auto img = stage->make<image>(pictures / "w.png");
    img->x = 50;
    img->y = 50;
    img->tint = {1, 0.5, 0, 1};
    img->alpha = 0.5;
    shot s = draw();
    // Tint and alpha multiply over black: red 255 x 1 x 0.5 is 128, green 255 x 0.5 x 0.5 is 64,
    // blue is 0.
    EXPECT_TRUE(near(s.at(50, 50), {128, 64, 0, 255}, 4));
}

TEST_F(render, a_negative_scale_flips_the_picture) {
    make_picture(pictures / "lr.png", {{red, blue}, {green, white}}, 10);
    struct flip_case {
        double sx, sy;
        rgba top_left, top_right, bottom_left;
    } cases[] = {{1, 1, red, blue, green}, {-1, 1, blue, red, white}, {1, -1, green, white, red}};
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sx << "," << c.sy);
        stage = std::make_shared<group>();
        view.stage = stage.get();
        auto img = stage->make<image>(pictures / "lr.png");
        img->x = 50;
        img->y = 50;
        // Doubled to 40 x 40, the picture covers 30..70 and its quarters have their middles at 40
        // and 60. A flip goes round the centre, so those spots stay valid for each case.
        img->x_scale = 2 * c.sx;
        img->y_scale = 2 * c.sy;
        shot s = draw();
        EXPECT_TRUE(near(s.at(40, 40), c.top_left));
        EXPECT_TRUE(near(s.at(60, 40), c.top_right));
        EXPECT_TRUE(near(s.at(40, 60), c.bottom_left));
    }
}

TEST_F(render, a_mask_hides_where_black_and_outside_its_picture) {
    make_picture(pictures / "g.png", {{green}}, 40);
    make_picture(pictures / "half.png", {{white, black}}, 20);  // 40 x 20
    auto img = stage->make<image>(pictures / "g.png");
    img->x = 50;
    img->y = 50;
    // The mask is centred on the picture: it covers x 30..70, y 40..60, white up to x 50 and black
    // beyond.
    img->mask = mask_info{pictures / "half.png"};
    shot s = draw();
    EXPECT_TRUE(near(s.at(40, 50), green));
    EXPECT_TRUE(near(s.at(60, 50), black));
    EXPECT_TRUE(near(s.at(40, 35), black));  // above the 20 pixel high mask

    // On a group, moved and stretched with the group's coordinates.
    stage = std::make_shared<group>();
    view.stage = stage.get();
    // A red backdrop, so that hidden parts of the group can be told apart from an empty target:
    // where the mask hides, red must come through unchanged.
    add_rect(*stage, 50, 50, 100, 100, {1, 0, 0, 1});
    auto g = stage->make<group>();
    g->x = 50;
    g->y = 50;
    add_rect(*g, 0, 0, 60, 60, {0, 0, 1, 1})->alpha = 0.5;
    // The offset moves the mask's centre to x 60, and the scales make the 40 x 20 picture 60 x 60.
    g->mask = mask_info{pictures / "half.png", 10, 0, 1.5, 3};  // white over content x 30..60, black 60..90; y 20..80
    s = draw();
    // Half blue over red: 128 of each. The hidden blue at x 65 must leave no trace, and x 22 is
    // inside the blue rect but left of the mask.
    EXPECT_TRUE(near(s.at(35, 50), {128, 0, 128, 255}, 6));
    EXPECT_TRUE(near(s.at(65, 50), red));
    EXPECT_TRUE(near(s.at(22, 50), red));
    // Only the vertical scale of 3 reaches here; unscaled, the mask would end at y 60.
    EXPECT_TRUE(near(s.at(35, 78), {128, 0, 128, 255}, 6));

    // Masks inside masks: only where both show.
    make_picture(pictures / "top.png", {{white}, {black}}, 20);  // 20 x 40
    stage = std::make_shared<group>();
    view.stage = stage.get();
    auto outer = stage->make<group>();
    outer->x = 50;
    outer->y = 50;
    outer->mask = mask_info{pictures / "half.png"};  // shows x 30..50, y 40..60
    auto inner = outer->make<image>(pictures / "g.png");
    inner->mask = mask_info{pictures / "top.png"};  // shows x 40..60, y 30..50
    s = draw();
    // Both masks show only in x 40..50, y 40..50. Of the next three spots, the first is shown by
    // the inner mask alone and the other two by the outer one alone.
    EXPECT_TRUE(near(s.at(45, 45), green));
    EXPECT_TRUE(near(s.at(55, 45), black));
    EXPECT_TRUE(near(s.at(45, 55), black));
    EXPECT_TRUE(near(s.at(35, 45), black));
}

TEST_F(render, text_draws_its_colour_inside_its_bounds_only) {
    add_rect(*stage, 50, 50, 100, 100, {1, 1, 1, 1});
    auto t = stage->make<text>("Hello", text_style{"Helvetica-Bold", 24});
    t->x = 50;
    t->y = 50;
    t->fill = {0, 0, 0, 1};
    shot s = draw();
    box b = t->content_bounds();
    int dark_inside = 0, dark_outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // Black text on white: the threshold counts solid ink and passes over faint smoothed
            // edges.
            bool dark = s.at(x, y).r < 100;
            // Tests the pixel's centre, so a pixel that the bounds cover by less than half counts
            // as outside.
            bool inside = b.contains(x + 0.5, y + 0.5);
            (inside ? dark_inside : dark_outside) += dark;
        }
    // Needs a fair amount of ink, as a text that was not drawn at all would pass the outside
    // check.
    EXPECT_GT(dark_inside, 40);
    EXPECT_EQ(dark_outside, 0);
}

TEST_F(render, text_lines_follow_the_measured_lines_and_alignment) {
    add_rect(*stage, 50, 50, 100, 100, {1, 1, 1, 1});
    text_style st{"", 16, 90, 0, text_align::right};
    auto t = stage->make<text>("ab\nlonger line", st);
    t->x = 50;
    t->y = 50;
    t->fill = {0, 0, 0, 1};
    shot s = draw();
    box b = t->content_bounds();
    const auto& m = t->metrics();
    ASSERT_EQ(m.lines.size(), 2u);
    // Right aligned: the short first line's ink lies in its measured width at the right edge.
    int first_top = static_cast<int>(b.y_min), first_bottom = static_cast<int>(b.y_min + m.line_height);
    // Only the first line's height is scanned, since the ink of the longer second line would
    // otherwise count as left ink. The 1 taken off below allows a pixel of smoothing at the line's
    // left edge.
    int left_ink = 0, right_ink = 0;
    for (int y = first_top; y < first_bottom; ++y)
        for (int x = static_cast<int>(b.x_min); x < static_cast<int>(b.x_max); ++x)
            if (s.at(x, y).r < 128) (x < b.x_max - m.lines[0].width - 1 ? left_ink : right_ink)++;
    EXPECT_EQ(left_ink, 0);
    EXPECT_GT(right_ink, 5);
}

TEST_F(render, particles_fade_and_shrink_with_age) {
    make_picture(pictures / "dot.png", {{white}}, 10);
    auto e = stage->make<emitter>(pictures / "dot.png");
    e->x = 50;
    e->y = 50;
    // No particles of the emitter's own, so only the two added below are drawn.
    e->rate = 0;
    e->lifetime_ms = 1000;
    e->start_scale = 2;
    e->end_scale = 0;
    // Moves the emitter's clock to 1000 first. Each particle's last value is its birth time, so
    // 1000 means age 0 and 500 means age 500 of a 1000 ms life.
    e->update(1000);
    e->particles.push_back({-25, 0, 0, 0, 1000});  // newborn: full size (20) and opaque
    e->particles.push_back({25, 0, 0, 0, 500});    // half its life: size 10, half faded
    shot s = draw();
    EXPECT_TRUE(near(s.at(25, 50), white));
    EXPECT_TRUE(near(s.at(25 - 8, 50), white));
    EXPECT_TRUE(near(s.at(75, 50), {128, 128, 128, 255}, 4));
    // At size 10 the older particle covers x 70..80. Without shrinking it would cover 65..85 and
    // light this spot.
    EXPECT_TRUE(near(s.at(75 - 7, 50), black));
}

TEST_F(render, nothing_to_save_before_the_first_frame) {
    auto r = make_sdl_renderer(50, 50, true, "");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->save_png(pictures / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(pictures / "none.png"));
    r->draw(view);
    EXPECT_FALSE(r->save_png(pictures / "no/such/dir/x.png"));
    // The failed save just before must not cost the frame: the same drawing can still be saved
    // elsewhere.
    EXPECT_TRUE(r->save_png(pictures / "x.png"));
}

TEST_F(render, an_off_screen_target_reports_no_window_input) {
    auto r = make_sdl_renderer(50, 50, true, "");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(poll_window(*r, 100, 100).empty());
}

// The window path, on SDL's dummy video driver: frames, screenshots and input translation.
class window_render : public render {};

TEST_F(window_render, the_window_draws_screenshots_and_turns_events_into_input) {
    // The 1 replaces a driver set in the environment, so no real window opens. It has to come
    // before the renderer is made, because SDL reads the variable when its video part starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto r = make_sdl_renderer(200, 100, false, "test");
    if (!r) GTEST_SKIP() << "no window: " << SDL_GetError();
    add_rect(*stage, 25, 50, 50, 100, {1, 0, 0, 1});
    r->draw(view);
    std::string png = pictures / "window.png";
    ASSERT_TRUE(r->save_png(png));
    shot s(png);
    ASSERT_TRUE(s.ok());
    // The 200 pixel wide window shows 100 content units, so the red half covers pixels 0..100.
    EXPECT_TRUE(near(s.at(20, 50), red));
    EXPECT_TRUE(near(s.at(120, 50), black));

    // Emptying the queue here keeps the count below down to the events pushed by the test.
    poll_window(*r, 100, 100);  // whatever the window said on opening
    // SDL copies the event into its queue, so one ev can be refilled and pushed again.
    auto push = [](SDL_Event ev) { SDL_PushEvent(&ev); };
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 100;
    ev.button.y = 25;
    push(ev);
    // SDL_Event is a union: without clearing, fields of the button event would show through in the
    // motion event.
    ev = {};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = 150;
    ev.motion.y = 50;
    push(ev);
    ev = {};
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 150;
    ev.button.y = 50;
    push(ev);
    for (auto [sym, type] : {std::pair{SDLK_ESCAPE, SDL_KEYDOWN}, {SDLK_ESCAPE, SDL_KEYUP}, {SDLK_SPACE, SDL_KEYDOWN}}) {
        ev = {};
        ev.type = type;
        ev.key.keysym.sym = sym;
        push(ev);
    }
    ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(ev);
    // Still a window event, so only its kind changes and the rest is kept.
    ev.window.event = SDL_WINDOWEVENT_RESTORED;
    push(ev);
    ev = {};
    ev.type = SDL_QUIT;
    push(ev);

    auto in = poll_window(*r, 100, 100);
    using k = window_input;
    // Nine events give ten inputs, because the restored window reports both focus_gained and
    // exposed. ASSERT, since the indexes below rely on the count.
    ASSERT_EQ(in.size(), 10u);
    EXPECT_EQ(in[0].kind, k::touch);
    EXPECT_EQ(in[0].phase, "began");
    EXPECT_DOUBLE_EQ(in[0].x, 50);  // window 200 x 100 shows content 100 x 100
    EXPECT_DOUBLE_EQ(in[0].y, 25);
    EXPECT_EQ(in[1].phase, "moved");
    EXPECT_EQ(in[2].phase, "ended");
    EXPECT_DOUBLE_EQ(in[2].x, 75);
    EXPECT_DOUBLE_EQ(in[2].y, 50);
    EXPECT_EQ(in[3].kind, k::key);
    // The escape key arrives under the name "back".
    EXPECT_EQ(in[3].key_name, "back");
    EXPECT_EQ(in[3].phase, "down");
    EXPECT_EQ(in[4].phase, "up");
    EXPECT_EQ(in[5].key_name, "space");
    EXPECT_EQ(in[6].kind, k::focus_lost);
    EXPECT_EQ(in[7].kind, k::focus_gained);
    EXPECT_EQ(in[8].kind, k::exposed);  // a restored window shows nothing of the last frame
    EXPECT_EQ(in[9].kind, k::quit);
}

TEST_F(window_render, a_wake_from_another_thread_ends_the_wait_and_leaves_no_input) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto r = make_sdl_renderer(200, 100, false, "test");
    if (!r) GTEST_SKIP() << "no window: " << SDL_GetError();
    poll_window(*r, 100, 100);  // whatever the window said on opening
    auto start = std::chrono::steady_clock::now();
    // The pause gives the main thread time to enter the wait, so the wake arrives while it is
    // waiting. The lambda holds r by reference, so the thread must be joined before r goes.
    std::thread worker([&r] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wake_window(*r);
    });
    wait_window(*r, 60'000);
    worker.join();
    // Far below the minute asked for: the wake, not the timeout, ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The wake must be used up or filtered out, and never reach the caller as an input.
    EXPECT_TRUE(poll_window(*r, 100, 100).empty());
}

}  // namespace
