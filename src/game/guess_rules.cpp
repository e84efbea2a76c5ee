/*
 * Works out how keys move between the key rows and the answer cells, and derives positions, texts
 * and the guide record from plain values, keeping no game state between calls. The caller owns the
 * key_assignment and the lists of revealed cells and removed keys; the hints read a round_view and
 * change those in place. Cells and slots count from 1 while the vectors behind them count from 0,
 * so letter_of and answer_at do the shift. Differences between game types come from
 * rules_for_game_type, asked anew at each call.
 */
#include "game/guess_rules.h"

#include "game/round_rules.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace game {

bool is_wide_type(std::string_view t) { return rules_for_game_type(t).wide; }
bool is_board_type(std::string_view t) { return rules_for_game_type(t).board_rounds; }

int key_assignment::key_in(int cell) const {
    auto it = grid_source.find(cell);
    return it == grid_source.end() ? 0 : it->second;
}

// The cell must hold no other key by now: put does not free an earlier one, whose key_dest entry
// would keep it occupied.
void key_assignment::put(int cell, int slot) {
    grid_source[cell] = slot;
    key_dest[slot] = cell;
}

void key_assignment::take_out(int cell) {
    // Read before the erase, which would lose the slot. A revealed cell recorded with 0 loses its
    // entry too, but has no key to free.
    int slot = key_in(cell);
    grid_source.erase(cell);
    if (slot > 0) key_dest.erase(slot);
}

namespace {

// A slot outside the round, 0 included, gives a shared empty string, so the returned reference
// stays valid.
const std::string& letter_of(const round_view& r, int slot) {
    static const std::string none;
    return slot >= 1 && slot <= static_cast<int>(r.keys.size()) ? r.keys[slot - 1] : none;
}

const std::string& answer_at(const round_view& r, int cell) {
    static const std::string none;
    return cell >= 1 && cell <= static_cast<int>(r.answer.size()) ? r.answer[cell - 1] : none;
}

bool holds(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

int cells(const round_view& r) { return static_cast<int>(r.answer.size()); }
int slots(const round_view& r) { return static_cast<int>(r.keys.size()); }

// Compares letters, not slots: when a letter is on several keys, whichever of them fills the cell
// counts as right.
bool holds_right_letter(const key_assignment& a, const round_view& r, int cell) {
    int k = a.key_in(cell);
    return k > 0 && letter_of(r, k) == answer_at(r, cell);
}

// The lowest free key of the letter that no hint took away.
int free_key_for(const key_assignment& a, const round_view& r, const std::string& ch,
                 const std::vector<int>& keys_remove) {
    // Both tests are needed: a key removed while unused has no key_dest entry and still looks
    // free, so only keys_remove rules it out.
    for (int k = 1; k <= slots(r); ++k)
        if (letter_of(r, k) == ch && a.is_free(k) && !holds(keys_remove, k)) return k;
    return 0;
}

}  // namespace

std::string input_text(const key_assignment& a, const round_view& r) {
    std::string out;
    for (int i = 1; i <= cells(r); ++i)
        if (int k = a.key_in(i); k > 0) out += letter_of(r, k);
    return out;
}

bool is_wrong_answer(const key_assignment& a, const round_view& r) {
    std::string typed = input_text(a, r);
    std::string answer;
    for (const auto& c : r.answer) answer += c;
    // input_text skips empty cells, so with one character per key the lengths agree only when the
    // grid is full. Lengths are in characters because a letter may take several bytes.
    return kx::utf8_length(typed) == r.answer.size() && typed != answer;
}

key_assignment restore_revealed(const round_view& r, const std::vector<int>& grid_reveal) {
    key_assignment a;
    for (int p : grid_reveal) {
        int k = free_key_for(a, r, answer_at(r, p), {});
        // Written directly rather than through put, which would record a slot 0 in key_dest when
        // no key matches. The cell is entered even then, with 0. Taking the key at once makes a
        // repeated letter use the next one: with A on slots 2 and 5, the first revealed A gets 2
        // and the second 5.
        a.grid_source[p] = k;
        if (k > 0) a.key_dest[k] = p;
    }
    return a;
}

std::vector<int> reveal_candidates(const key_assignment& a, const round_view& r, const std::vector<int>& grid_reveal) {
    std::vector<int> out;
    for (int p = 1; p <= cells(r); ++p)
        if (!holds(grid_reveal, p) && !holds_right_letter(a, r, p)) out.push_back(p);
    return out;
}

void reveal_cell(int p, key_assignment& a, const round_view& r, std::vector<int>& grid_reveal,
                 const std::vector<int>& keys_remove) {
    const std::string& ch = answer_at(r, p);
    // Clears the cell first, so that its old key becomes free and put finds the cell empty.
    a.take_out(p);
    int k = free_key_for(a, r, ch, keys_remove);
    if (k == 0) {
        // The letter sits in a cell that wants another one: the highest such key moves.
        for (int s = slots(r); s >= 1 && k == 0; --s) {
            auto dest = a.key_dest.find(s);
            if (letter_of(r, s) != ch || holds(keys_remove, s) || dest == a.key_dest.end() || dest->second <= 0)
                continue;
            // A key that already serves its letter elsewhere stays; moving it would only open a
            // gap in another cell.
            if (answer_at(r, dest->second) == ch) continue;
            k = s;
            // This erases the key_dest entry that dest points to, so dest must not be used
            // afterwards. The loop then ends because k is set.
            a.take_out(dest->second);
        }
    }
    if (k > 0) a.put(p, k);
    else a.grid_source[p] = 0;
    grid_reveal.push_back(p);
}

bool nothing_left_to_remove(const round_view& r, const std::vector<int>& keys_remove) {
    return static_cast<int>(keys_remove.size()) >= slots(r) - cells(r);
}

// Marks what each key is doing, reserves one key for each cell still lacking its letter, then
// takes n of the others. Say the answer is C A T, the keys are C A T X Y Z and X sits in cell 1:
// the surplus is 3, so the first press takes 3 / 2 = 1 key, Y. The second takes 3 - 1 = 2: Z, then
// X, which empties cell 1.
void remove_keys(key_assignment& a, const round_view& r, std::vector<int>& keys_remove) {
    const int surplus = slots(r) - cells(r);
    int n = keys_remove.empty() ? surplus / 2 : surplus - static_cast<int>(keys_remove.size());
    // A surplus of 1 halves to 0, yet the press should still take a key. A negative n leaves both
    // removal loops idle.
    if (n == 0) n = 1;
    enum mark { none, placed_right, placed_wrong, needed };
    std::vector<mark> marks(static_cast<size_t>(slots(r)) + 1, none);
    for (auto [cell, k] : a.grid_source)
        if (k > 0 && k <= slots(r)) marks[k] = letter_of(r, k) == answer_at(r, cell) ? placed_right : placed_wrong;
    // Changing the mark uses the key up, so an answer with the same letter twice reserves two
    // different keys.
    auto reserve = [&](const std::string& ch, mark from) {
        for (int k = 1; k <= slots(r); ++k)
            if (letter_of(r, k) == ch && marks[k] == from && !holds(keys_remove, k)) {
                marks[k] = needed;
                return true;
            }
        return false;
    };
    // An unused key is reserved before one in a wrong cell, which leaves the misplaced key open to
    // removal. If neither exists, the cell reserves nothing.
    for (int i = 1; i <= cells(r); ++i)
        if (!holds_right_letter(a, r, i) && !reserve(answer_at(r, i), none)) reserve(answer_at(r, i), placed_wrong);
    int taken = 0;
    for (int k = 1; k <= slots(r) && taken < n; ++k)
        if (!holds(keys_remove, k) && marks[k] == none) keys_remove.push_back(k), ++taken;
    for (int k = 1; k <= slots(r) && taken < n; ++k) {
        if (holds(keys_remove, k) || marks[k] != placed_wrong) continue;
        auto dest = a.key_dest.find(k);
        // The cell is emptied before key_dest is set to 0, since dest reads that same entry.
        if (dest != a.key_dest.end() && dest->second > 0) a.grid_source.erase(dest->second);
        // Set to 0 rather than erased, so is_free keeps reporting the key as unavailable.
        a.key_dest[k] = 0;
        keys_remove.push_back(k);
        ++taken;
    }
}

void fill_answer(key_assignment& a, const round_view& r, const std::vector<int>& keys_remove) {
    // Every wrong key is freed before any cell is filled. With answer A B typed as B A, a single
    // pass would find no free A for cell 1, as it still sits in cell 2. Right letters stay where
    // they are.
    for (int i = 1; i <= cells(r); ++i)
        if (a.key_in(i) > 0 && !holds_right_letter(a, r, i)) a.take_out(i);
    for (int i = 1; i <= cells(r); ++i) {
        if (a.key_in(i) > 0) continue;
        if (int k = free_key_for(a, r, answer_at(r, i), keys_remove); k > 0) a.put(i, k);
    }
}

rgb cell_letter_colour(cell_state state, std::string_view gametype, bool dark_design) {
    const bool wide = is_wide_type(gametype);
    switch (state) {
        case cell_state::revealed:
            // The dark design is tested first, so here it overrides the wide type's colour; wrong
            // letters ignore it.
            if (dark_design) return {178, 166, 152};
            return wide ? rgb{255, 255, 255} : rgb{29, 29, 29};
        case cell_state::wrong:
            return wide ? rgb{253, 229, 57} : rgb{255, 0, 0};
        case cell_state::normal:
            break;
    }
    return {255, 255, 255};
}

picture_fit picture_fit_for(double h) {
    picture_fit f;
    // A height of 1024 gives scale 0.9 and lift 10, 960 gives 0.8 and 10, and 1136 keeps the
    // defaults.
    if (h > 1000 && h <= 1024) f.scale = 0.9;
    else if (h < 1000) f.scale = 0.8;
    if (h <= 1024) f.lift = 10;
    return f;
}

double grid_band_lift(std::string_view gametype, double h, bool guide_round) {
    // The two adjustments add up: a guide round of a wide type at height 960 gets -60 + 25 = -35,
    // so the band ends up lower than loaded.
    double lift = guide_round ? -60 : 0;
    if (is_wide_type(gametype)) {
        if (h > 1000 && h <= 1024) lift += 20;
        else if (h < 1000) lift += 25;
    }
    return lift;
}

double grid_row_pitch(std::string_view gametype, const nlohmann::json& grid_cell_y) {
    // A number in the layout wins over the game type's own pitch.
    if (auto v = kx::to_number(grid_cell_y)) return *v;
    return rules_for_game_type(gametype).grid_row_pitch;
}

double key_row_y(int slot, int key_count, double h, double banner, double key_h, double y1, double y9) {
    double lower = h - banner - key_h;
    // With 16 keys, slots 1 to 8 form the upper row and 9 to 16 the lower. Only the difference
    // between y9 and y1 counts, not where the layout put them.
    return slot <= key_count / 2 ? lower - (y9 - y1) : lower;
}

board_place place_board(int n, int g, double w, double h) {
    board_place b;
    // Also keeps the modulo below from dividing by zero.
    if (g <= 0) return b;
    b.column = n % g == 0 ? g : n % g;
    // In the last column n / g is already one row too far. For n = 6 and g = 3 the column is 3 and
    // the row 2 - 1 = 1, so the centre lies at 2.5 w, 1.5 h.
    b.row = n / g - (b.column == g ? 1 : 0);
    b.x = b.column * w - w / 2;
    b.y = b.row * h + h / 2;
    return b;
}

int64_t board_fall_delay(int g, int column, int row) {
    double half = g / 2.0;
    return static_cast<int64_t>(std::lround(100 * std::fabs(half - row) + 100 * std::fabs(half - column)));
}

int more_flips(int boards_count, int flipped, int flips_left, int flips_per_round) {
    // Grants no more than the boards not yet covered: with 9 boards, 4 flipped, 3 flips left and 5
    // per round, it gives min(2, 5) = 2.
    return std::min(boards_count - flipped - flips_left, flips_per_round);
}

zoom_view zoom_in(double a, double s, double x, double y) {
    if (s <= 0) return {};
    double z = a / s;
    // The offset is scaled as well, because the square's corner moves with the enlarged picture.
    // For a = 600, s = 200 and a corner at (50, 100), the scale is 3 and the offset (-150, -300).
    return {z, -x * z, -y * z};
}

zoom_view zoom_out(double a, double ah, double iw, double ih) { return {1, (a - iw) / 2, (ah - ih) / 2}; }

std::string title_text(std::string_view gametype, int position, const std::string& short_title, int level_count) {
    std::string p = std::to_string(position);
    switch (rules_for_game_type(gametype).title) {
        case title_style::level_number:
            return "LEVEL " + p;
        case title_style::pack_position:
            return short_title + " " + p;
        case title_style::position_of_count:
            break;
    }
    return short_title + " " + p + "/" + std::to_string(level_count);
}

std::string licence_text(const std::string& text, double label_width) {
    constexpr size_t longest = 60;
    // size() counts bytes, so text in a multi-byte script reaches the limit with fewer characters.
    if (label_width <= 390 || text.size() < longest) return text;
    // Never half a character: the cut keeps whole UTF-8 characters within the 60 bytes.
    return text.substr(0, kx::utf8_prefix_bytes(text, longest)) + "...";
}

count_label count_label_for(std::optional<int64_t> counter, std::string_view gametype) {
    // A missing, zero or negative counter all show "+", so the counter is known to hold a value
    // below.
    if (counter.value_or(0) <= 0) return {"+", rules_for_game_type(gametype).empty_count_lift};
    return {std::to_string(*counter), 0};
}

round_record make_guide_record(const nlohmann::json& entry, int stage, std::string_view gametype, int key_count,
                               int grid_col, std::string_view alphabet, const std::function<int(int)>& draw) {
    round_record r;
    r.id = 1;
    r.stageid = 0;
    r.answer = kx::text_or(kx::field(entry, "title"));
    r.answernospace = guide_answer_no_space(r.answer);
    const std::string ftype = kx::text_or(kx::field(entry, "ftype"));
    const std::string base = "level/guide/" + std::to_string(stage);
    r.imageFile = base + ftype;
    const auto& rules = rules_for_game_type(gametype);
    if (rules.mirror_picture) r.imageFileNormal = base + "_n" + ftype;
    if (rules.zoom_picture) r.imageFileZoom = base + "_z" + ftype;
    // Falls back to an empty object, so the named writes below have an object to go into.
    r.jsninfo = entry.contains("jsninfo") && entry["jsninfo"].is_object() ? entry["jsninfo"] : nlohmann::json::object();
    if (entry.is_object()) r.extra = entry;
    r.extra.erase("jsninfo");
    for (const char* name : {"boards_count", "boards_flip_count"}) {
        auto v = kx::to_integer(kx::field(entry, name));
        if (!v) continue;
        (std::string(name) == "boards_count" ? r.boards_count : r.boards_flip_count) = static_cast<int>(*v);
        // The converted integer replaces whatever jsninfo held under that name, keeping it in step
        // with the record's field.
        r.jsninfo[name] = *v;
    }
    for (const char* name : {"license", "quiz_type", "s", "x", "y", "level"})
        if (entry.is_object() && entry.contains(name)) r.jsninfo[name] = entry[name];
    const auto letters = kx::utf8_chars(r.answernospace);
    const auto fillers = kx::utf8_chars(alphabet);
    r.keys.assign(static_cast<size_t>(std::max(key_count, 0)), "");
    for (int k = 1; k <= key_count; ++k) {
        // Drawn even for slots that take an answer letter, so the number of draws does not depend
        // on the answer's length. An empty alphabet draws nothing.
        int pos = fillers.empty() ? 0 : draw(static_cast<int>(fillers.size()));
        // The answer's letters fill the first slots in order, unshuffled: CAT with 5 keys gives C,
        // A, T and two fillers. With fewer keys than letters, the remaining letters get no key.
        if (k <= static_cast<int>(letters.size())) r.keys[k - 1] = letters[k - 1];
        else if (pos >= 1 && pos <= static_cast<int>(fillers.size())) r.keys[k - 1] = fillers[pos - 1];
    }
    r.answerLayout = layout_guide_answer(r.answer, grid_col);
    return r;
}

namespace {

bool same_level(const nlohmann::json& a, const nlohmann::json& b) {
    auto x = kx::to_number(a), y = kx::to_number(b);
    // Two entries without a numeric level count as the same level; a number on one side only
    // counts as a change.
    if (!x && !y) return true;
    return x && y && *x == *y;
}

}  // namespace

bool level_change_due(const level_up_inputs& in) {
    // Must come before the comparison below, which dereferences next_id.
    if (in.console_switch || !in.next_id) return true;
    if (*in.next_id > in.last_id) return true;
    return !same_level(in.solved_level, in.next_level);
}

std::string level_up_popup(std::string_view gametype, const level_up_inputs& in) {
    if (!level_change_due(in)) return "";
    const bool stage_end = in.solved_id >= in.last_id;
    const auto& rules = rules_for_game_type(gametype);
    // A due change alone is not enough: before the stage's last level, only types with
    // level_up_every_level open the popup, and it is the same one as at the stage end.
    return std::string(stage_end || rules.level_up_every_level ? rules.stage_end_popup : "");
}

}  // namespace game
