#include "game/answer_grid.h"

#include "game/round_rules.h"
#include "kobaltix/core/utf8_text.h"

#include <algorithm>

namespace game {

namespace {

// Rows are centred as if they held at most this many cells, so a long row keeps the left
// edge of a nine-cell one and runs past the right.
constexpr int centred_cells = 9;
constexpr double reference_width = 640;

bool is_cell_letter(const std::string& ch, const grid_band& band) {
    return ch != "." && holds_char(band.letters, ch);
}

// What is carried from row 1 into row 2.
struct row_cursor {
    int next_cell = 1;
    int half_steps = 0;  // punctuation takes half a cell; the later characters move back
    bool open_brace = false;
};

double row_start(const std::vector<std::string>& chars, const std::string& row, const grid_band& band) {
    const double p = band.cell_pitch;
    if (band.right_to_left) {
        int n = static_cast<int>(chars.size());
        return reference_width - (reference_width - p * std::min(centred_cells, n)) / 2 - p / 2;
    }
    int m = static_cast<int>(kx::utf8_length(replace_brace(row)));
    int q = special_char_count(row);
    return (reference_width - p * std::min(centred_cells, m)) / 2 + p / 2 - band.width / 2 + (p / 4) * q;
}

void layout_row(const std::string& row, int row_number, double start, const grid_band& band, row_cursor& cur,
                std::vector<grid_item>& out) {
    const double p = band.cell_pitch;
    const double y = band.row_pitch * row_number - band.height / 2;
    const auto chars = kx::utf8_chars(row);
    int braces = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string& ch = chars[i];
        const int j = static_cast<int>(i) + 1;
        const double x = start + p * (j - 1 - braces) - (p / 2) * cur.half_steps;
        if (ch.size() == 1 && kx::is_blank(ch[0])) continue;
        if (ch == "(" || ch == ")") {
            cur.open_brace = ch == "(";
            ++braces;
            continue;
        }
        if (is_cell_letter(ch, band)) {
            if (cur.open_brace) {
                out.push_back({grid_item::fixed, 0, ch, x, y, 0});
            } else {
                double cx = band.right_to_left ? start - p * (j - 1) : x;
                out.push_back({grid_item::cell, cur.next_cell++, ch, cx, y, 0});
            }
            continue;
        }
        out.push_back({grid_item::fixed, 0, ch, x - p / 4, y, ch == "'" ? band.row_pitch : 0});
        bool after_letter = i > 0 && is_cell_letter(chars[i - 1], band);
        cur.half_steps += after_letter ? 1 : 2;
    }
}

}  // namespace

std::vector<grid_item> layout_answer_grid(const std::vector<std::string>& rows, const grid_band& band) {
    std::vector<grid_item> out;
    row_cursor cur;
    const size_t count = std::min<size_t>(rows.size(), 2);
    for (size_t k = 0; k < count; ++k) {
        const std::string& row = rows[k];
        if (row.empty()) continue;
        double start = row_start(kx::utf8_chars(row), row, band);
        // A second row follows the half steps of the first, so both rows line up on the
        // same cell columns after a punctuation mark.
        if (k == 1 && !band.right_to_left && special_char_count(rows[0]) > 0)
            start += (band.cell_pitch / 2) * cur.half_steps;
        layout_row(row, static_cast<int>(k) + 1, start, band, cur, out);
    }
    return out;
}

}  // namespace game
