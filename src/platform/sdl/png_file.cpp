/*
 * Builds a PNG entirely in memory and writes it to disk in one go. write_png has deflate_rows turn
 * the pixels into one zlib stream, wraps header, stream and end marker with put_chunk, and opens
 * the file only once the bytes are ready, so a failed compression leaves an existing file as it
 * was.
 */
#include "platform/sdl/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Most significant byte first, as PNG stores its integers: 640 goes out as 00 00 02 80.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put_u32(out, static_cast<uint32_t>(size));
    // Kept as an offset, since the inserts below may move the buffer.
    size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(4 + size));
    put_u32(out, static_cast<uint32_t>(crc));
}

// Each row as filter type 0 and its pixels in R, G, B, A order, deflated as one stream.
bool deflate_rows(int width, int height, const uint8_t* pixels, int pitch, std::vector<uint8_t>& out) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
    std::vector<uint8_t> row(1 + 4 * static_cast<size_t>(width));
    // Room for the worst case of the whole image, so the loop never has to refill the output: 2 by
    // 3 pixels are three rows of 9 bytes, 27 in.
    out.resize(deflateBound(&z, static_cast<uLong>(row.size()) * static_cast<uLong>(height)));
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
        uint8_t* dst = row.data() + 1;
        for (int x = 0; x < width; ++x, dst += 4) {
            // 0x80FF4020 becomes FF 40 20 80.
            uint32_t p = src[x];
            dst[0] = static_cast<uint8_t>(p >> 16);
            dst[1] = static_cast<uint8_t>(p >> 8);
            dst[2] = static_cast<uint8_t>(p);
            dst[3] = static_cast<uint8_t>(p >> 24);
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        bool last = y + 1 == height;
        int rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        // Only the last row ends the stream; any other result, or input left over, is a failure.
        ok = (last ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const void* argb_pixels, int pitch) {
    if (width <= 0 || height <= 0 || !argb_pixels) return false;
    std::vector<uint8_t> idat;
    if (!deflate_rows(width, height, static_cast<const uint8_t*>(argb_pixels), pitch, idat)) return false;
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, static_cast<uint32_t>(width));
    put_u32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter method 0, no interlace
    put_chunk(file, "IHDR", header.data(), header.size());
    put_chunk(file, "IDAT", idat.data(), idat.size());
    put_chunk(file, "IEND", nullptr, 0);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    bool written = std::fwrite(file.data(), 1, file.size(), f.get()) == file.size();
    // A full disk may show only when the buffer is flushed, so the close counts too; release keeps
    // the deleter from closing twice.
    return std::fclose(f.release()) == 0 && written;
}

}  // namespace platform
