#include "kobaltix/core/utf8_text.h"

#include <gtest/gtest.h>

namespace {

// "é" is 2 bytes, "€" 3, "😀" 4.
const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";

TEST(utf8_text, counts_characters_and_a_broken_byte_as_one) {
    struct {
        std::string text;
        size_t length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {mixed, 5},
        {"\xFF\xFE", 2},             // no lead bytes at all
        {"a\xC3", 2},                // cut off at the end
        {"\xE2\x82z", 3},            // a sequence broken in the middle
        {"\xC0\xAF", 2},             // overlong form of "/"
        {"\xED\xA0\x80", 3},         // a surrogate half
        {"\x80\x80\x80", 3},         // lone continuation bytes
    };
    for (const auto& c : cases) EXPECT_EQ(kx::utf8_length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(utf8_text, characters_split_whole) {
    EXPECT_EQ(kx::utf8_chars(mixed),
              (std::vector<std::string>{"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "z"}));
    // A cut-off sequence splits into single bytes, so joining the pieces still gives back the
    // input.
    EXPECT_EQ(kx::utf8_chars("x\xE2\x82"), (std::vector<std::string>{"x", "\xE2", "\x82"}));
}

// Positions count from 1, negative ones from the end: of five characters, -2 is the fourth. A
// start of 0 or -99 is raised to 1, and an end of 99 is lowered to 5.
TEST(utf8_text, substrings_by_character_positions_both_ends_included) {
    struct {
        int64_t i, j;
        std::string expected;
    } cases[] = {
        {1, 1, "a"},       {2, 3, "\xC3\xA9\xE2\x82\xAC"}, {4, -1, "\xF0\x9F\x98\x80z"}, {-1, -1, "z"},
        {-2, 5, "\xF0\x9F\x98\x80z"}, {0, 1, "a"},  {3, 2, ""},   {6, 9, ""},   {1, 99, mixed},
        {-99, 1, "a"},     {2, -5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kx::utf8_sub(mixed, c.i, c.j), c.expected) << c.i << ".." << c.j;
    EXPECT_EQ(kx::utf8_sub("", 1, 1), "");
}

// A limit inside a character falls back to its start: the last emoji byte is at offset 9, so 9
// gives 6 and 10 takes it in.
TEST(utf8_text, a_byte_limited_prefix_never_cuts_a_character) {
    struct {
        size_t max;
        size_t bytes;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {11, 11}, {50, 11}};
    for (const auto& c : cases) EXPECT_EQ(kx::utf8_prefix_bytes(mixed, c.max), c.bytes) << c.max;
}

}  // namespace
