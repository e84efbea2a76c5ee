// The SDL backend's texture cache and its picture decoder: what a long session keeps, what a
// text's texture is looked up by, and pictures decoded ahead drawing exactly as the others.
#include "platform/core/image_info.h"
#include "platform/core/renderer.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/sdl_picture_decoder.h"
#include "platform/sdl/sdl_textures.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace platform;

namespace {

using surface_ptr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A one-colour picture file in the given pixel format (RGBA, RGB, or a palette).
std::string write_picture(const std::string& path, int w, int h, SDL_Color c, uint32_t format = SDL_PIXELFORMAT_RGBA32) {
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format), SDL_FreeSurface);
    if (s->format->palette) {
        SDL_Color colours[2] = {c, {0, 0, 0, 255}};
        SDL_SetPaletteColors(s->format->palette, colours, 0, 2);
        SDL_FillRect(s.get(), nullptr, 0);
    } else {
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    // Beside and renamed, as a download lands: a reader never sees half a file.
    std::string part = path + ".part";
    EXPECT_EQ(IMG_SavePNG(s.get(), part.c_str()), 0) << SDL_GetError();
    std::filesystem::rename(part, path);
    return path;
}

// Waits (in real time: the decoder runs on its own thread) until cond holds.
bool eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 5000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return cond();
}

// A software renderer on a surface, and a cache on it.
class cache_fixture : public ::testing::Test {
protected:
    void SetUp() override {
        _target.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        _r = SDL_CreateSoftwareRenderer(_target.get());
        ASSERT_NE(_r, nullptr);
        cache = std::make_unique<texture_cache>(_r, true);
    }
    void TearDown() override {
        cache.reset();
        SDL_DestroyRenderer(_r);
    }
    // One frame of the stage drawn with the cache.
    void paint(const group& stage) {
        tree_painter painter(_r, *cache, 64, 64);
        painter.begin_frame(nullptr, 1);
        painter.paint_tree(stage, affine{1, 0, 0, 1, 0, 0});
        painter.end_frame();
    }
    test::temp_dir dir;
    std::unique_ptr<texture_cache> cache;

private:
    surface_ptr _target{nullptr, SDL_FreeSurface};
    SDL_Renderer* _r = nullptr;
};

using texture_cache_test = cache_fixture;

TEST_F(texture_cache_test, textures_left_undrawn_for_a_while_go_and_those_drawn_stay) {
    text shown_once("You are ahead of 12.34% of players!", text_style{"", 20});
    text always("Coins 120", text_style{"", 20});
    std::string once_path = write_picture(dir / "once.png", 40, 30, {255, 0, 0, 255});
    std::string kept_path = write_picture(dir / "kept.png", 40, 30, {0, 255, 0, 255});
    ASSERT_NE(cache->text(shown_once, 1), nullptr);
    ASSERT_NE(cache->picture(once_path), nullptr);
    for (uint64_t f = 0; f < texture_cache::picture_max_idle + 60; ++f) {
        ASSERT_NE(cache->text(always, 1), nullptr);
        ASSERT_NE(cache->picture(kept_path), nullptr);
        cache->end_frame();
        if (f == texture_cache::text_max_idle + 40) {
            // Far under every budget, the text shown once is gone; the picture waits longer.
            EXPECT_EQ(cache->held().texts, 1u);
            EXPECT_EQ(cache->held().pictures, 2u);
        }
    }
    auto held = cache->held();
    EXPECT_EQ(held.texts, 1u);
    EXPECT_EQ(held.pictures, 1u);
    // Asked again, they are made again.
    EXPECT_NE(cache->text(shown_once, 1), nullptr);
    EXPECT_NE(cache->picture(once_path), nullptr);
}

TEST_F(texture_cache_test, a_text_texture_is_found_by_everything_that_changes_its_pixels_and_not_its_colour) {
    text_style base{"", 20, 0, 0, text_align::left, true};
    text plain("Level 12", base);
    const sdl_texture* t = cache->text(plain, 1);
    ASSERT_NE(t, nullptr);
    text tinted("Level 12", base);
    tinted.fill = {1, 0, 0, 1};
    EXPECT_EQ(cache->text(tinted, 1), t);

    struct variant {
        const char* what;
        std::string s;
        text_style st;
        double raster_scale;
    };
    auto with = [&](auto change) {
        text_style st = base;
        change(st);
        return st;
    };
    const variant variants[] = {
        {"text", "Level 13", base, 1},
        {"font", "Level 12", with([](text_style& s) { s.font = "Helvetica-Bold"; }), 1},
        {"size", "Level 12", with([](text_style& s) { s.size = 21; }), 1},
        {"box width", "Level 12", with([](text_style& s) { s.box_width = 200; }), 1},
        {"box height", "Level 12", with([](text_style& s) { s.box_height = 60; }), 1},
        {"raster scale", "Level 12", base, 2},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.what);
        text other(v.s, v.st);
        const sdl_texture* o = cache->text(other, v.raster_scale);
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o, t);
    }
    // In a box, the alignment moves the ink.
    text_style boxed = with([](text_style& s) { s.box_width = 200; });
    text left("Level 12", boxed);
    boxed.align = text_align::right;
    text right("Level 12", boxed);
    EXPECT_NE(cache->text(right, 1), cache->text(left, 1));
}

// A picture asked for ahead and not drawn within a couple of frames has its texture made at
// the end of a frame, one a frame, so the frame that first draws it makes nothing.
TEST_F(texture_cache_test, pictures_decoded_ahead_and_not_drawn_yet_get_their_textures_one_a_frame) {
    std::string a = write_picture(dir / "a.png", 40, 30, {255, 0, 0, 255});
    std::string b = write_picture(dir / "b.png", 40, 30, {0, 255, 0, 255});
    cache->prefetch(a);
    cache->prefetch(b);
    cache->wait_for_prefetched(std::chrono::seconds(5));
    cache->end_frame();
    EXPECT_EQ(cache->held().pictures, 0u);  // asked for this very frame: it may be drawn next
    size_t made = 0;
    for (int f = 0; f < 4; ++f) {
        cache->end_frame();
        size_t now = cache->held().pictures;
        EXPECT_LE(now, made + 1);
        made = now;
    }
    EXPECT_EQ(made, 2u);
    EXPECT_EQ(cache->held().bytes, 2u * 40 * 30 * 4);
    const sdl_texture* t = cache->picture(a);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 40);
    EXPECT_EQ(cache->held().pictures, 2u);
}

// What is drawn at an alpha that comes out 0 in a blend that then leaves the target alone
// makes no texture in that frame; multiplying still darkens what is under it, so it is drawn.
TEST_F(texture_cache_test, what_is_drawn_at_no_alpha_makes_no_texture) {
    std::string path = write_picture(dir / "pic.png", 20, 20, {255, 0, 0, 255});
    auto stage = std::make_shared<group>();
    auto grows = stage->make<group>();
    grows->alpha = 0.001;
    auto img = grows->make<image>(path);
    img->x = img->y = 30;
    grows->make<text>("Hello", text_style{"", 20});
    paint(*stage);
    EXPECT_EQ(cache->held().pictures, 0u);
    EXPECT_EQ(cache->held().texts, 0u);
    img->blend = blend_mode::multiply;
    paint(*stage);
    EXPECT_EQ(cache->held().pictures, 1u);
    EXPECT_EQ(cache->held().texts, 0u);
}

// ---- The decoder

class decoder_test : public ::testing::Test {
protected:
    test::temp_dir dir;
};

TEST_F(decoder_test, gives_what_was_asked_for_once_and_nothing_for_the_rest) {
    picture_decoder d({SDL_PIXELFORMAT_ARGB8888}, 100, size_t(1) << 20);
    std::string red = write_picture(dir / "red.png", 8, 4, {255, 0, 0, 255});
    EXPECT_FALSE(d.take(red).has_value());  // never asked for
    d.request(red, 1);
    d.request(dir / "missing.png", 1);
    ASSERT_TRUE(eventually([&] { return d.waiting_bytes() > 0; }));
    auto got = d.take(red);
    ASSERT_TRUE(got.has_value());
    ASSERT_NE(got->surface, nullptr);
    EXPECT_EQ(got->surface->w, 8);
    EXPECT_EQ(got->surface->format->format, static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888));
    int64_t stamp = 0, bytes = 0;
    ASSERT_TRUE(file_stamp(red, stamp, bytes));
    EXPECT_EQ(got->file_stamp, stamp);
    EXPECT_EQ(got->file_bytes, bytes);
    SDL_FreeSurface(got->surface);
    EXPECT_FALSE(d.take(red).has_value());  // taken already
    EXPECT_FALSE(d.take(dir / "missing.png").has_value());
    EXPECT_EQ(d.waiting_bytes(), 0u);
}

TEST_F(decoder_test, hands_over_waiting_pictures_asked_for_before_a_frame_and_waits_for_the_rest) {
    picture_decoder d({SDL_PIXELFORMAT_ARGB8888}, 100, size_t(1) << 20);
    std::string early = write_picture(dir / "early.png", 8, 4, {255, 0, 0, 255});
    std::string late = write_picture(dir / "late.png", 8, 4, {0, 255, 0, 255});
    d.request(early, 3);
    d.request(late, 7);
    d.wait_idle(std::chrono::seconds(5));
    EXPECT_EQ(d.waiting_bytes(), 2u * 8 * 4 * 4);
    EXPECT_FALSE(d.take_waiting(3).has_value());
    auto got = d.take_waiting(5);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->first, early);
    ASSERT_NE(got->second.surface, nullptr);
    SDL_FreeSurface(got->second.surface);
    EXPECT_FALSE(d.take_waiting(5).has_value());
    EXPECT_FALSE(d.take(early).has_value());  // handed over once
    auto rest = d.take(late);
    ASSERT_TRUE(rest.has_value());
    SDL_FreeSurface(rest->surface);
    EXPECT_EQ(d.waiting_bytes(), 0u);
}

TEST_F(decoder_test, drops_what_waits_too_long_or_over_its_budget) {
    const size_t one = 16 * 16 * 4;
    picture_decoder d({SDL_PIXELFORMAT_ARGB8888}, 100, 2 * one);
    std::string a = write_picture(dir / "a.png", 16, 16, {255, 0, 0, 255});
    std::string b = write_picture(dir / "b.png", 16, 16, {0, 255, 0, 255});
    std::string c = write_picture(dir / "c.png", 16, 16, {0, 0, 255, 255});
    d.request(a, 1);
    d.request(b, 2);
    d.request(c, 3);
    ASSERT_TRUE(eventually([&] { return d.waiting_bytes() == 3 * one; }));
    d.expire(50);  // over the budget: the longest waiting goes
    EXPECT_EQ(d.waiting_bytes(), 2 * one);
    EXPECT_FALSE(d.take(a).has_value());
    d.request(c, 90);  // wanted again since
    d.expire(150);
    EXPECT_EQ(d.waiting_bytes(), one);
    EXPECT_FALSE(d.take(b).has_value());
    auto kept = d.take(c);
    ASSERT_TRUE(kept.has_value());
    SDL_FreeSurface(kept->surface);
}

TEST_F(decoder_test, gone_with_pictures_queued_and_one_under_way_it_leaves_nothing_behind) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) paths.push_back(write_picture(dir / ("p" + std::to_string(i) + ".png"), 200, 200, {255, 0, 0, 255}));
    for (int round = 0; round < 3; ++round) {
        picture_decoder d({SDL_PIXELFORMAT_ARGB8888}, 100, size_t(64) << 20);
        for (const auto& p : paths) d.request(p, 1);
        if (round == 1) {
            ASSERT_TRUE(eventually([&] { return d.waiting_bytes() > 0; }));
        }
    }
}

// ---- Through the renderer

class decode_ahead_render : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 0); }

    // Pictures of each kind of file, turned and scaled so that filtering shows too.
    std::shared_ptr<group> scene() {
        auto g = std::make_shared<group>();
        const uint32_t formats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_INDEX8};
        for (int i = 0; i < 3; ++i) {
            std::string path = dir / ("p" + std::to_string(i) + ".png");
            if (!std::filesystem::exists(path))
                write_picture(path, 10 + 3 * i, 12, {static_cast<uint8_t>(200 - 60 * i), 90, static_cast<uint8_t>(40 * i), 200},
                              formats[i]);
            auto img = g->make<image>(path);
            img->x = 20 + 30 * i;
            img->y = 30 + 15 * i;
            img->x_scale = 1.7;
            img->y_scale = 2.3;
            img->rotation = 17.0 * i;
        }
        return g;
    }
    std::vector<uint32_t> pixels(renderer& r, const group& stage) {
        frame_view view;
        view.stage = &stage;
        view.content_width = view.content_height = 100;
        r.draw(view);
        std::string path = dir / "shot.png";
        EXPECT_TRUE(r.save_png(path));
        surface_ptr s(IMG_Load(path.c_str()), SDL_FreeSurface);
        surface_ptr argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
        auto* p = static_cast<uint32_t*>(argb->pixels);
        return {p, p + argb->w * argb->h};
    }

    test::temp_dir dir;
};

TEST_F(decode_ahead_render, pictures_decoded_ahead_draw_exactly_as_pictures_decoded_when_drawn) {
    auto before = scene();  // made with no renderer open: decoded at the first draw
    std::vector<uint32_t> at_draw;
    {
        auto r = make_sdl_renderer(100, 100, true, "");
        ASSERT_NE(r, nullptr);
        at_draw = pixels(*r, *before);
    }
    auto r = make_sdl_renderer(100, 100, true, "");
    ASSERT_NE(r, nullptr);
    auto after = scene();  // made while the renderer is open: decoded ahead
    EXPECT_EQ(pixels(*r, *after), at_draw);
}

TEST_F(decode_ahead_render, a_picture_written_again_after_it_was_decoded_ahead_shows_as_written) {
    std::string path = write_picture(dir / "pic.png", 20, 20, {255, 0, 0, 255});
    auto r = make_sdl_renderer(100, 100, true, "");
    ASSERT_NE(r, nullptr);
    auto stage = std::make_shared<group>();
    auto img = stage->make<image>(path);
    img->x = img->y = 50;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the early decode happen
    write_picture(path, 20, 20, {0, 0, 255, 255}, SDL_PIXELFORMAT_RGB24);
    auto px = pixels(*r, *stage);
    EXPECT_EQ(px[50 * 100 + 50] & 0xffffffu, 0x0000ffu);
}

// An object whose alpha comes out 0 in a blend that then leaves the target alone (a full-screen
// ad about to grow in) changes no pixel, and needs no texture (below).
TEST_F(decode_ahead_render, what_is_drawn_at_no_alpha_makes_no_texture_and_changes_no_pixel) {
    std::string path = write_picture(dir / "pic.png", 20, 20, {255, 0, 0, 255});
    auto r = make_sdl_renderer(100, 100, true, "");
    ASSERT_NE(r, nullptr);
    auto empty = std::make_shared<group>();
    auto blank = pixels(*r, *empty);
    auto stage = std::make_shared<group>();
    auto grows = stage->make<group>();
    grows->alpha = 0.001;
    auto img = grows->make<image>(path);
    img->x = img->y = 50;
    auto label = grows->make<text>("Hello", text_style{"", 20});
    label->x = label->y = 30;
    EXPECT_EQ(pixels(*r, *stage), blank);
    grows->alpha = 0.02;
    EXPECT_NE(pixels(*r, *stage), blank);
}

TEST(null_sink_render, builds_a_frame_of_every_kind_and_draws_nothing) {
    test::temp_dir dir;
    std::string pic = write_picture(dir / "p.png", 20, 20, {255, 255, 255, 255});
    auto r = make_null_sink_renderer(100, 100);
    ASSERT_NE(r, nullptr);
    auto stage = std::make_shared<group>();
    auto img = stage->make<image>(pic);
    img->x = img->y = 50;
    img->mask = mask_info{pic};
    auto turned = stage->make<container>(40, 40);
    turned->x = turned->y = 50;
    turned->rotation = 30;
    turned->make<text>("Hello", text_style{"", 20});
    turned->make<rounded_rect>(30, 20, 5);
    frame_view view{stage.get(), nullptr, 100, 100, {1, 1, 1, 1}};
    r->draw(view);
    r->draw(view);
    std::string path = dir / "shot.png";
    ASSERT_TRUE(r->save_png(path));
    surface_ptr s(IMG_Load(path.c_str()), SDL_FreeSurface);
    ASSERT_NE(s, nullptr);
    surface_ptr argb(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_ARGB8888, 0), SDL_FreeSurface);
    auto* p = static_cast<uint32_t*>(argb->pixels);
    for (int i = 0; i < argb->w * argb->h; ++i) ASSERT_EQ(p[i] & 0xffffffu, 0u) << "pixel " << i;
}

}  // namespace
