#pragma once
// Texts counted in characters rather than bytes: answers, key letters and names are UTF-8.
// Text from files and the server may be broken, so a byte that does not start a valid
// character counts as one character of its own; nothing here fails on bad input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Bytes taken by the character that starts at byte `at` (1 for a broken byte, 0 at the end).
size_t utf8_char_size(std::string_view text, size_t at);
size_t utf8_length(std::string_view text);
// The characters i to j, both included, counted from 1; negative positions count from the
// end (-1 is the last), as the platform's substring by characters does.
std::string utf8_sub(std::string_view text, int64_t i, int64_t j = -1);
std::vector<std::string> utf8_chars(std::string_view text);
// The longest start of the text of at most max_bytes bytes that does not cut a character.
size_t utf8_prefix_bytes(std::string_view text, size_t max_bytes);

// The blanks of every text the system reads: space, tab, line feed, carriage return, form
// feed and vertical tab.
inline bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The text without the blanks at either end.
std::string trim_blanks(std::string_view text);
// ASCII letters in lower case; every other byte, and so every UTF-8 character, as it is.
std::string ascii_lower(std::string text);

}  // namespace kx
