/*
 * Checks how an answer of two rows is laid out as numbered cells and fixed characters. The table
 * cases share one path: band_of gives the band, layout_answer_grid places the items, and
 * describe_all turns them into short strings that are compared in order with the expected list.
 * Two further tests look at the raw items for row heights, row starts and cell numbering.
 */
#include "game/answer_grid.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using game::grid_band;
using game::grid_item;

// One placed item written compactly: "3:E@70,-10" for cell 3, "T@-210,-10" for a fixed
// character, "'@-105,-10#65" when a fixed character has its own box height.
std::string describe(const grid_item& it) {
    // Default stream formatting drops trailing zeros, so -122.5 and 70 print just as the expected
    // lists spell them.
    std::ostringstream s;
    if (it.kind == grid_item::cell) s << it.cell_number << ":";
    s << it.ch << "@" << it.x << "," << it.y;
    if (it.box_height != 0) s << "#" << it.box_height;
    return s.str();
}

std::vector<std::string> describe_all(const std::vector<grid_item>& items) {
    std::vector<std::string> out;
    for (const auto& it : items) out.push_back(describe(it));
    return out;
}

// The pitches give the numbers in the table: a full cell step is 70, half a cell 35 and a row step
// 65. A test that needs other values changes the returned band.
grid_band band_of(double height, bool rtl = false, std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    grid_band b;
    b.width = 640;
    b.height = height;
    b.row_pitch = 65;
    b.cell_pitch = 70;
    b.right_to_left = rtl;
    b.letters = std::move(letters);
    return b;
}

struct grid_case {
    const char* name;
    std::vector<std::string> rows;
    grid_band band;
    std::vector<std::string> expected;
};

// Left to right, x is measured from the middle of the band. MR. X takes 70 + 70 + 35 for the point
// + 70 for the space + 70 = 315, so M is centred at -157.5 + 35 = -122.5 and X at 122.5. The start
// is held at nine cells: eleven letters still begin at -(9 - 1) * 35 = -280.
TEST(answer_grid, places_cells_and_fixed_characters_row_by_row) {
    // Band height 130: row 1 sits at 65 - 65 = 0, row 2 at 65.
    const grid_case cases[] = {
        {"one word", {"CAT", ""}, band_of(130), {"1:C@-70,0", "2:A@0,0", "3:T@70,0"}},
        {"a space leaves a gap", {"AB CD", ""}, band_of(130), {"1:A@-140,0", "2:B@-70,0", "3:C@70,0", "4:D@140,0"}},
        {"a point takes half a cell",
         {"MR. X", ""},
         band_of(130),
         {"1:M@-122.5,0", "2:R@-52.5,0", ".@0,0", "3:X@122.5,0"}},
        {"a word in parentheses is fixed",
         {"(THE) END", ""},
         band_of(130),
         {"T@-210,0", "H@-140,0", "E@-70,0", "1:E@70,0", "2:N@140,0", "3:D@210,0"}},
        {"a long row is centred as nine cells and runs past the edge",
         {"ABCDEFGHIJK", ""},
         band_of(130),
         {"1:A@-280,0", "2:B@-210,0", "3:C@-140,0", "4:D@-70,0", "5:E@0,0", "6:F@70,0", "7:G@140,0", "8:H@210,0",
          "9:I@280,0", "10:J@350,0", "11:K@420,0"}},
        {"digits are fixed but do not shift the start",
         {"R2D2", ""},
         band_of(130),
         {"1:R@-105,0", "2@-52.5,0", "2:D@0,0", "2@52.5,0"}},
        {"a mark opening the row takes two half steps and its box is a row high",
         {"'TIS", ""},
         band_of(130),
         {"'@-105,0#65", "1:T@-87.5,0", "2:I@-17.5,0", "3:S@52.5,0"}},
        {"the second row numbers on and lines up after the first row's mark",
         {"DR.", "NO"},
         band_of(130),
         {"1:D@-52.5,0", "2:R@17.5,0", ".@70,0", "3:N@-35,65", "4:O@35,65"}},
        {"two plain rows", {"ROBIN", "HOOD"}, band_of(130),
         {"1:R@-140,0", "2:O@-70,0", "3:B@0,0", "4:I@70,0", "5:N@140,0", "6:H@-105,65", "7:O@-35,65", "8:O@35,65",
          "9:D@105,65"}},
        {"an empty first row places nothing but the second keeps its height",
         {"", "GO"},
         band_of(130),
         {"1:G@-35,65", "2:O@35,65"}},
        {"a point is never a letter, even in the alphabet",
         {"A.B", ""},
         band_of(130, false, "AB."),
         {"1:A@-52.5,0", ".@0,0", "2:B@52.5,0"}},
        {"letters outside A to Z count when the alphabet holds them",
         {"ÄB", ""},
         band_of(130, false, "ÄBC"),
         {"1:Ä@-35,0", "2:B@35,0"}},
        {"right to left: cells run leftwards from the right",
         {"CAT", ""},
         band_of(130, true),
         {"1:C@390,0", "2:A@320,0", "3:T@250,0"}},
        {"right to left counts parentheses in the start and in every position",
         {"(A) BC", ""},
         band_of(130, true),
         {"A@495,0", "1:B@215,0", "2:C@145,0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe_all(game::layout_answer_grid(c.rows, c.band)), c.expected) << c.name;
}

TEST(answer_grid, rows_hang_from_the_band_top_by_the_row_pitch) {
    grid_band b = band_of(200);
    b.row_pitch = 80;
    auto items = game::layout_answer_grid({"AB", "CD"}, b);
    ASSERT_EQ(items.size(), 4u);
    // Row n lies at n * row_pitch less half the band height: -20 for the first row and 60 for the
    // second, whose first cell is item 2, after A and B.
    EXPECT_EQ(items[0].y, 80 - 100);
    EXPECT_EQ(items[2].y, 160 - 100);
    // A narrower band moves the row's start by half the difference.
    b.width = 540;
    EXPECT_EQ(game::layout_answer_grid({"AB", ""}, b)[0].x, -35 + 50);
}

// The bracketed word, the comma and the exclamation mark are fixed characters and are passed over;
// the numbers of the cells must run from 1 to 11 across both rows without a gap.
TEST(answer_grid, the_cells_spell_the_typed_answer) {
    auto items = game::layout_answer_grid({"(THE) LORD,", "OF RINGS!"}, band_of(130));
    std::string typed;
    int expected_number = 1;
    for (const auto& it : items) {
        if (it.kind != grid_item::cell) continue;
        EXPECT_EQ(it.cell_number, expected_number++);
        typed += it.ch;
    }
    EXPECT_EQ(typed, "LORDOFRINGS");
}

}  // namespace
