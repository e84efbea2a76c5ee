#pragma once
// Where the characters of an answer go in the answer grid band: typed cells and fixed
// characters, row by row. One rule for the guess scene and the round-complete popup, so
// the solved answer shows exactly where it was typed. Pure: no display objects.
#include <string>
#include <vector>

namespace game {

struct grid_band {
    double width = 640;        // of `bg_grids`
    double height = 0;         // of `bg_grids` as loaded
    double row_pitch = 65;     // R
    double cell_pitch = 70;    // P
    bool right_to_left = false;
    // The characters that count as letters ("." never does).
    std::string letters;
};

struct grid_item {
    enum kind_t { cell, fixed } kind = cell;
    int cell_number = 0;   // from 1, for cells
    std::string ch;        // the character, UTF-8
    double x = 0, y = 0;   // in the band's local coordinates, origin at its centre
    // Fixed characters: the box height; 0 for the text's own height.
    double box_height = 0;
};

// Lays out the two rows (an empty row places nothing).
std::vector<grid_item> layout_answer_grid(const std::vector<std::string>& rows, const grid_band& band);

}  // namespace game
