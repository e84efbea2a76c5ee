/*
 * Checks the arithmetic of kx::tui_layout, which turns the number lists of a layout file into
 * points and boxes. Two tables of cases drive the parameterised tests, both against a parent of
 * 300 x 200, and a last test covers plain_size, which is given no parent. Points come out measured
 * from the top left with y downwards, so a number counted up from the bottom is taken from 200.
 */
#include "kobaltix/tui/tui_layout.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using kx::tui_layout::extent;

struct position_case {
    const char* name;
    json pos;
    double x, y;
};

// Every mode against a parent of 300 x 200.
const position_case position_cases[] = {
    {"mode 0: left, up from the bottom", {10, 20, 0}, 10, 180},
    {"mode 1: left, down from the top", {10, 20, 1}, 10, 20},
    {"mode 2: from the right, down from the top", {10, 20, 2}, 290, 20},
    {"mode 3: from the right, up from the bottom", {10, 20, 3}, 290, 180},
    {"mode 4: percent from the left and the bottom", {50, 50, 4}, 150, 100},
    {"mode 4: a quarter", {25, 75, 4}, 75, 50},
    {"mode 5 reads as mode 0", {10, 20, 5}, 10, 180},
    {"an unknown mode reads as mode 1", {10, 20, 9}, 10, 20},
    {"two numbers: four-number form with codes 0", {10, 20}, 10, 180},
    {"four numbers: from the right, down from the top", {10, 20, 1, 1}, 290, 20},
    {"four numbers: percent on both axes", {50, 25, 2, 2}, 150, 150},
    {"four numbers: percent across, from the top down", {10, 20, 2, 1}, 30, 20},
    {"four numbers: unknown codes read as 0", {10, 20, 7, 7}, 10, 180},
    {"no entry at all", nullptr, 0, 200},
    {"numeric texts count", {"10", "20", "1"}, 10, 20},
};

class position_table : public testing::TestWithParam<position_case> {};

TEST_P(position_table, stands_where_the_mode_says) {
    const auto& c = GetParam();
    auto p = kx::tui_layout::position_in(c.pos, extent{300, 200});
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(modes, position_table, testing::ValuesIn(position_cases),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

struct size_case {
    json size;
    // Empty where size_in must refuse the mode, as for 7 below; unlike a position, a size with an
    // unknown mode has no fallback.
    std::optional<extent> box;
};

// Mode 1 is percent on both axes (25 of 200 is 50), mode 2 takes the numbers off the parent (300 -
// 20 is 280), and modes 3 and 4 apply percent to the width or the height alone.
const size_case size_cases[] = {
    {{20, 10, 0}, extent{20, 10}},
    {{50, 25, 1}, extent{150, 50}},
    {{20, 10, 2}, extent{280, 190}},
    {{50, 10, 3}, extent{150, 10}},
    {{20, 50, 4}, extent{20, 100}},
    {{20, 10, 7}, std::nullopt},
    {{20, 10}, extent{20, 10}},
    {nullptr, extent{0, 0}},
};

class size_table : public testing::TestWithParam<size_case> {};

TEST_P(size_table, gives_the_box_of_the_mode) {
    const auto& c = GetParam();
    auto box = kx::tui_layout::size_in(c.size, extent{300, 200});
    ASSERT_EQ(box.has_value(), c.box.has_value()) << c.size;
    // Both are empty here, as the assert has just compared them, and an empty optional must not be
    // read.
    if (!box) return;
    EXPECT_DOUBLE_EQ(box->width, c.box->width) << c.size;
    EXPECT_DOUBLE_EQ(box->height, c.box->height) << c.size;
}

INSTANTIATE_TEST_SUITE_P(modes, size_table, testing::ValuesIn(size_cases));

TEST(tui_layout_plain_size, ignores_the_mode) {
    auto box = kx::tui_layout::plain_size(json{40, 30, 1});
    EXPECT_DOUBLE_EQ(box.width, 40);
    EXPECT_DOUBLE_EQ(box.height, 30);
}

}  // namespace
