#include "platform/core/image_info.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

uint32_t be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }
uint32_t be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

std::optional<image_size> png_size(std::ifstream& in) {
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, h.begin()) || std::string(h.begin() + 12, h.begin() + 16) != "IHDR")
        return std::nullopt;
    return image_size{static_cast<int>(be32(&h[16])), static_cast<int>(be32(&h[20]))};
}

// Walks the JPEG segments to the first frame header; the picture data is never read.
std::optional<image_size> jpeg_size(std::ifstream& in) {
    unsigned char b[2];
    if (!in.read(reinterpret_cast<char*>(b), 2) || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    for (;;) {
        int c = in.get();
        if (c != 0xFF) return std::nullopt;
        int marker;
        do marker = in.get();
        while (marker == 0xFF);
        if (marker == EOF || marker == 0xD9) return std::nullopt;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length field
        unsigned char len_bytes[2];
        if (!in.read(reinterpret_cast<char*>(len_bytes), 2)) return std::nullopt;
        uint32_t len = be16(len_bytes);
        if (len < 2) return std::nullopt;
        bool frame_header = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame_header) {
            unsigned char f[5];
            if (!in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
            return image_size{static_cast<int>(be16(f + 3)), static_cast<int>(be16(f + 1))};
        }
        in.seekg(len - 2, std::ios::cur);
    }
}

std::optional<image_size> decode_size(const std::string& path) {
    SDL_Surface* s = load_picture_file(path);
    if (!s) return std::nullopt;
    image_size out{s->w, s->h};
    SDL_FreeSurface(s);
    return out;
}

std::optional<image_size> read_uncached(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    int first = in.peek();
    std::optional<image_size> out;
    if (first == 0x89) out = png_size(in);
    else if (first == 0xFF) out = jpeg_size(in);
    // Other formats, or a header this reader does not follow: let the decoder decide.
    if (!out || out->width <= 0 || out->height <= 0) out = decode_size(path);
    return out;
}

struct cached_size {
    int64_t mtime_ns = 0;
    int64_t bytes = 0;
    image_size size;
};

}  // namespace

std::optional<image_size> read_image_size(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    int64_t mtime = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;

    static std::mutex mu;
    static std::unordered_map<std::string, cached_size> cache;
    {
        std::lock_guard lock(mu);
        // A picture downloaded again to the same path is a new picture: the entry must match the file.
        if (auto it = cache.find(path); it != cache.end() && it->second.mtime_ns == mtime && it->second.bytes == st.st_size)
            return it->second.size;
    }
    auto size = read_uncached(path);
    if (!size) return std::nullopt;
    std::lock_guard lock(mu);
    cache[path] = {mtime, static_cast<int64_t>(st.st_size), *size};
    return size;
}

SDL_Surface* load_picture_file(const std::string& path) {
    static std::mutex loading;
    std::lock_guard lock(loading);
    return IMG_Load(path.c_str());
}

}  // namespace platform
