/*
 * Writes small one-coloured pictures with SDL, then checks that read_image_size gives back their
 * sides, and nothing for paths that hold no picture.
 */
#include "platform/core/image_info.h"
#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace platform;

namespace {

using writer = std::function<int(SDL_Surface*, const std::string&)>;

// A failed save is noted as a test failure but the path is returned all the same, so the caller's
// own check runs too.
std::string write_picture(const std::string& path, int w, int h, const writer& save) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    EXPECT_EQ(save(s, path), 0) << SDL_GetError();
    SDL_FreeSurface(s);
    return path;
}

const writer png = [](SDL_Surface* s, const std::string& p) { return IMG_SavePNG(s, p.c_str()); };
const writer jpeg = [](SDL_Surface* s, const std::string& p) { return IMG_SaveJPG(s, p.c_str(), 80); };
const writer bmp = [](SDL_Surface* s, const std::string& p) { return SDL_SaveBMP(s, p.c_str()); };

TEST(image_info, natural_size_of_each_format) {
    test::temp_dir dir;
    // The sides differ in every case, so swapped width and height would show.
    struct {
        const char* name;
        writer save;
        int w, h;
    } cases[] = {{"wide.png", png, 123, 45}, {"tall.jpg", jpeg, 17, 301}, {"odd.bmp", bmp, 9, 7}};
    for (auto& c : cases) {
        auto size = read_image_size(write_picture(dir / c.name, c.w, c.h, c.save));
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->width, c.w) << c.name;
        EXPECT_EQ(size->height, c.h) << c.name;
    }
}

TEST(image_info, missing_or_not_a_picture_gives_nothing) {
    test::temp_dir dir;
    EXPECT_FALSE(read_image_size(dir / "none.png"));
    // The right ending and the first four bytes of a PNG are not enough: the size has to come from
    // a header that is really there.
    EXPECT_FALSE(read_image_size(dir.write("fake.png", "\x89PNG but not really a picture")));
    EXPECT_FALSE(read_image_size(dir.write("notes.txt", "hello")));
    EXPECT_FALSE(read_image_size(dir.path()));
}

TEST(image_info, a_picture_written_again_at_the_same_path_is_read_again) {
    test::temp_dir dir;
    std::string p = write_picture(dir / "level.png", 40, 20, png);
    ASSERT_EQ(read_image_size(p)->width, 40);
    // The new picture has other sides at the same path, so a size remembered by path alone would
    // still say 40 by 20.
    std::filesystem::remove(p);
    write_picture(p, 64, 32, png);
    auto size = read_image_size(p);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 64);
    EXPECT_EQ(size->height, 32);
}

}  // namespace
