#pragma once
// The guess scene's rules that need no display: which key fills which cell and what each
// hint does to that, the colours of the cells, where boards and keys go, the zoom, the
// header texts, the guide round's record and the level-up decision. Kept pure so that each
// rule can be pinned by a table of cases.
#include "game/round_record.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Game types whose pictures sit under boards or are zoomed: they share keys, colours and
// the taller grid rows.
bool is_wide_type(std::string_view gametype);   // game_type_rules::wide
bool is_board_type(std::string_view gametype);  // game_type_rules::board_rounds

// ---- Which key fills which cell
struct key_assignment {
    // cell (from 1) -> key slot; 0: a revealed cell for whose letter no key was found
    std::map<int, int> grid_source;
    // key slot -> cell; 0: taken out of the grid by the remove hint
    std::map<int, int> key_dest;

    int key_in(int cell) const;  // 0 when empty
    bool is_free(int slot) const { return !key_dest.count(slot); }
    void put(int cell, int slot);
    // Empties the cell and frees its key.
    void take_out(int cell);
};

// What the hints read of a round.
struct round_view {
    const std::vector<std::string>& keys;    // slot k at k - 1
    const std::vector<std::string>& answer;  // the typed answer, one character each
};

// The letters of the filled cells in cell order.
std::string input_text(const key_assignment& a, const round_view& r);
// Every cell filled, and not with the answer.
bool is_wrong_answer(const key_assignment& a, const round_view& r);

// Revealed cells come back at a round load: each takes the lowest free key of its letter.
key_assignment restore_revealed(const round_view& r, const std::vector<int>& grid_reveal);

// Cells the reveal hint may fill: not revealed yet, and empty or holding a wrong letter.
std::vector<int> reveal_candidates(const key_assignment& a, const round_view& r, const std::vector<int>& grid_reveal);
// Reveals cell p: its key comes from the free keys, else from a cell holding it wrongly.
// Appends p to grid_reveal.
void reveal_cell(int p, key_assignment& a, const round_view& r, std::vector<int>& grid_reveal,
                 const std::vector<int>& keys_remove);

// The remove hint: the first press takes half of the surplus keys, later presses the rest;
// keys the answer needs stay, and keys in wrong cells go only after the free ones.
void remove_keys(key_assignment& a, const round_view& r, std::vector<int>& keys_remove);
// Whether every surplus key is gone, so the remove button is dimmed.
bool nothing_left_to_remove(const round_view& r, const std::vector<int>& keys_remove);

// The skip: wrong letters go back, and free keys fill every empty cell rightly.
void fill_answer(key_assignment& a, const round_view& r, const std::vector<int>& keys_remove);

// ---- Colours, 0 to 255
struct rgb {
    int r = 255, g = 255, b = 255;
    bool operator==(const rgb&) const = default;
};
enum class cell_state { normal, revealed, wrong };
rgb cell_letter_colour(cell_state state, std::string_view gametype, bool dark_design);

// ---- Geometry
// Short screens shrink the picture of board and zoom rounds.
struct picture_fit {
    double scale = 1;
    double lift = 0;  // moved up by
};
picture_fit picture_fit_for(double content_height);
// How much higher the grid band sits than loaded.
double grid_band_lift(std::string_view gametype, double content_height, bool guide_round);
double grid_row_pitch(std::string_view gametype, const nlohmann::json& grid_cell_y);

// The y of a key button: the lower row just above the banner, the upper row as far above
// it as the layout puts slot 9 from slot 1.
double key_row_y(int slot, int key_count, double content_height, double banner_height, double key_height,
                 double slot1_y, double slot9_y);

struct board_place {
    int column = 1;  // 1 to g
    int row = 0;     // 0 to g - 1
    double x = 0, y = 0;
};
// Board n (from 1) of a g by g grid of w by h pictures, numbered row by row from the top left.
board_place place_board(int n, int g, double w, double h);
// When a board falls at the end of a round: the middle ones first, the corners last.
int64_t board_fall_delay(int g, int column, int row);
// Free flips one more-flips hint grants.
int more_flips(int boards_count, int flipped, int flips_left, int flips_per_round);

struct zoom_view {
    double scale = 1, x = 0, y = 0;
};
// The picture group that shows the square of side s at (x, y) across an area of width A.
zoom_view zoom_in(double area_width, double s, double x, double y);
// The whole picture, unscaled and centred in the area.
zoom_view zoom_out(double area_width, double area_height, double picture_width, double picture_height);

// ---- Header
std::string title_text(std::string_view gametype, int position, const std::string& short_title, int level_count);
// The credit line, cut after 60 bytes when its label is too wide.
std::string licence_text(const std::string& text, double label_width);

// Count labels: "+" and a little higher when the counter is empty.
struct count_label {
    std::string text;
    double lift = 0;
};
count_label count_label_for(std::optional<int64_t> counter, std::string_view gametype);

// ---- Guide round
// The guide record of stage `stage` from its entry in "dat/guide.jsn". `draw(n)` gives a
// whole number from 1 to n; it is called once per key slot.
round_record make_guide_record(const nlohmann::json& entry, int stage, std::string_view gametype, int key_count,
                               int grid_col, std::string_view alphabet, const std::function<int(int)>& draw);

// ---- After a solved round
struct level_up_inputs {
    bool console_switch = false;
    std::optional<int> next_id;  // the stage's current round now; none: no round
    int last_id = 0;             // the stage's last level id
    int solved_id = 0;
    nlohmann::json solved_level;  // `level` of the solved round's table entry
    nlohmann::json next_level;    // `level` of the next round's table entry
};
bool level_change_due(const level_up_inputs& in);
// The popup to open, or "" for none.
std::string level_up_popup(std::string_view gametype, const level_up_inputs& in);

}  // namespace game
