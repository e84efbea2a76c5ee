/*
 * Walks UTF-8 text one character at a time. utf8_char_size decides the length of each step, and
 * counting, splitting, substring and prefix all advance by it, so they agree on where characters
 * begin even in broken text. Before the end of the text it gives at least 1, which is what makes
 * those loops finish.
 */
#include "kobaltix/core/utf8_text.h"

#include <utf8.h>

#include <algorithm>

namespace kx {

namespace {

// Reads the size from the high bits: 0xE2 >> 4 is 0xE, so 3 bytes. A continuation byte such as
// 0x80 matches no row and gives 0.
size_t lead_size(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

}  // namespace

size_t utf8_char_size(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    size_t n = lead_size(static_cast<unsigned char>(text[at]));
    if (n <= 1) return 1;
    // A character cut off by the end of the text: its lead byte counts alone, and the validator
    // never gets a range past the end.
    if (at + n > text.size()) return 1;
    // The checked validator also refuses overlong forms and surrogates.
    return utf8::is_valid(text.begin() + at, text.begin() + at + n) ? n : 1;
}

size_t utf8_length(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at += utf8_char_size(text, at)) ++count;
    return count;
}

std::vector<std::string> utf8_chars(std::string_view text) {
    std::vector<std::string> out;
    for (size_t at = 0, n; at < text.size(); at += n) {
        n = utf8_char_size(text, at);
        out.emplace_back(text.substr(at, n));
    }
    return out;
}

std::string utf8_sub(std::string_view text, int64_t i, int64_t j) {
    auto len = static_cast<int64_t>(utf8_length(text));
    // With 5 characters, i = -2 becomes 4 and i = -9 is raised to 1. j is not raised: -9 becomes
    // -3, which lies before any i and gives an empty text.
    if (i < 0) i = std::max<int64_t>(len + i + 1, 1);
    if (i == 0) i = 1;
    if (j < 0) j = len + j + 1;
    j = std::min(j, len);
    if (i > j) return {};
    size_t from = 0, at = 0;
    int64_t index = 1;
    for (; at < text.size() && index <= j; ++index) {
        // from is the byte where character i starts; at ends just past character j.
        if (index == i) from = at;
        at += utf8_char_size(text, at);
    }
    return std::string(text.substr(from, at - from));
}

size_t utf8_prefix_bytes(std::string_view text, size_t max_bytes) {
    size_t at = 0;
    // Two 3-byte characters with max_bytes 4 give 3, as the second would end at 6.
    for (size_t n; at < text.size() && at + (n = utf8_char_size(text, at)) <= max_bytes;) at += n;
    return at;
}

std::string trim_blanks(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && is_blank(text[from])) ++from;
    while (to > from && is_blank(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

std::string ascii_lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace kx
