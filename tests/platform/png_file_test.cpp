/*
 * Pushes small buffers of 32-bit ARGB words through platform::write_png and checks what comes out.
 * The success case decodes the written file again with SDL_image and compares it word by word,
 * alpha included. The failure cases expect a plain false for a missing folder and for a zero
 * width.
 */
#include "platform/sdl/png_file.h"

#include "support/test_env.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The pixels of a PNG as 32-bit ARGB, read back through SDL_image.
std::vector<uint32_t> read_argb(const std::string& path, int& w, int& h) {
    std::vector<uint32_t> out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return out;
    w = argb->w;
    h = argb->h;
    for (int y = 0; y < h; ++y) {
        // Steps by pitch, which counts bytes and may exceed w * 4.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        out.insert(out.end(), row, row + w);
    }
    SDL_FreeSurface(argb);
    return out;
}

TEST(png_file, every_pixel_reads_back_as_written_alpha_included) {
    test::temp_dir dir;
    // Three pixels a row and a padded pitch: opaque colours, a half-clear one, a clear one.
    const int w = 3, h = 2, pitch = 16;
    // Four words a row, three of them used: the fourth keeps 0xDEADBEEF, so a writer that ignored
    // the pitch would put it at the start of the second row.
    std::vector<uint32_t> words(pitch / 4 * h, 0xDEADBEEF);
    const uint32_t pixels[h][w] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, {0x80123456, 0x00000000, 0xFFFFFFFF}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) words[y * pitch / 4 + x] = pixels[y][x];
    std::string path = dir / "frame.png";
    ASSERT_TRUE(platform::write_png(path, w, h, words.data(), pitch));
    int rw = 0, rh = 0;
    auto back = read_argb(path, rw, rh);
    // A failed read leaves both sizes 0 and stops here, before the empty vector is indexed.
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(back[y * w + x], pixels[y][x]) << x << "," << y;
}

TEST(png_file, a_file_that_cannot_be_written_or_an_empty_picture_fails) {
    test::temp_dir dir;
    uint32_t pixel = 0xFF000000;
    EXPECT_FALSE(platform::write_png(dir / "no-such-folder/frame.png", 1, 1, &pixel, 4));
    EXPECT_FALSE(platform::write_png(dir / "empty.png", 0, 1, &pixel, 4));
}

}  // namespace
