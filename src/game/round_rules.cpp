/*
 * Holds the table of what each game type fixes and the functions that make a round out of an
 * answer text. An answer is stripped to what the player types, those letters are dealt onto key
 * slots with fillers on the rest, and the answer is split into two grid rows. rows_fit and
 * grid_cells then measure such rows, so a caller can compare the cells with the typed answer. Row
 * widths count UTF-8 characters, not bytes.
 */
#include "game/round_rules.h"

#include "kobaltix/core/mod_random.h"
#include "kobaltix/core/utf8_text.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

// Draws for a free key slot before the letter takes the lowest free slot instead.
constexpr int slot_draws = 300;

int64_t char_length(std::string_view text) { return static_cast<int64_t>(kx::utf8_length(text)); }

// The width a piece of an answer takes in the grid.
int64_t row_length(std::string_view text) { return char_length(replace_brace(text)); }

std::vector<std::string> split_at(std::string_view text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string_view::npos; from = at + 1)
        parts.emplace_back(text.substr(from, at - from));
    parts.emplace_back(text.substr(from));
    return parts;
}

std::string join(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i == from ? "" : " ") + words[i];
    return out;
}

using length_fn = int64_t (*)(std::string_view);

int64_t sum_lengths(const std::vector<std::string>& words, size_t from, size_t to, length_fn length) {
    int64_t n = 0;
    for (size_t i = from; i < to; ++i) n += length(words[i]);
    return n;
}

// Two, three or four words split into two rows at a word boundary, trying the splits in
// the order players found most natural; a split fits when each row's words (spaces not
// counted) are within the row width.
std::optional<answer_rows> word_layout(const std::vector<std::string>& words, int64_t g, length_fn length) {
    // Indexed by the word count; each number says how many words go on the first row. With a width
    // of 7, "ONE TWO THREE" tries 2 first: 6 letters and 5 letters fit, giving "ONE TWO" and
    // "THREE".
    static const std::vector<size_t> splits_by_count[] = {{}, {}, {1}, {2, 1}, {2, 1, 3}};
    if (words.size() < 2 || words.size() > 4) return std::nullopt;
    size_t n = words.size();
    for (size_t cut : splits_by_count[n]) {
        if (sum_lengths(words, 0, cut, length) <= g && sum_lengths(words, cut, n, length) <= g)
            return answer_rows{join(words, 0, cut), join(words, cut, n)};
    }
    return std::nullopt;
}

// A long answer cut after the row width. The cut position counts the parentheses in, so a
// parenthesised word on the first row does not push letters past its end.
answer_rows cut_layout(std::string_view answer, int64_t g) {
    // Without parentheses k is just the row width. For a width of 7, "STRAWBERRIES" has "E" at 7,
    // so the rows become "STRAWBE-" and "RRIES". The second row is not measured here; rows_fit
    // tells whether it is within the width.
    int64_t parens = char_length(answer) - row_length(answer);
    int64_t k = g + parens;
    std::string at = kx::utf8_sub(replace_brace(answer), k, k);
    // A blank at the cut makes an added hyphen needless: the first row ends before it and trimming
    // takes it off the second.
    if (at.size() == 1 && kx::is_blank(at[0]))
        return {kx::utf8_sub(answer, 1, k - 1), kx::trim_blanks(kx::utf8_sub(answer, k))};
    if (at == "-") return {kx::utf8_sub(answer, 1, k), kx::utf8_sub(answer, k)};
    return {kx::utf8_sub(answer, 1, k) + "-", kx::utf8_sub(answer, k + 1)};
}

}  // namespace

bool is_game_type(std::string_view gametype) {
    return std::find(game_types.begin(), game_types.end(), gametype) != game_types.end();
}

namespace {

// The board and zoom games: 16 keys in rows of 8, light letters on a dark band with taller
// rows, the key sound "tap", and the menus slide to settings and to play.
constexpr game_type_rules wide(game_type_rules r) {
    // These assignments run after the table row's own initialisers and replace them, so a row
    // wrapped in wide cannot choose another value for one of these fields.
    r.key_count = 16;
    r.grid_col = 8;
    r.wide = true;
    r.grid_row_pitch = 80;
    r.key_sound = "tap";
    r.settings_change = {"scn_info", "fromLeft", 200};
    r.settings_back = {"scn_mainmenu", "fromRight", 200};
    r.start_change = {"scn_guess", "fromRight", 200};
    return r;
}

// The board games: every regular round under boards, the framed picture shrunk on short screens.
constexpr game_type_rules under_boards(game_type_rules r) {
    r = wide(r);
    r.board_rounds = true;
    r.fitted_picture = "spr_image";
    r.share_picture_group = true;
    return r;
}

// One row per game type, in the order of game_types.
const game_type_rules game_type_table[] = {
    {.name = "normal",
     .art = pack_art::level_groups,
     .menu_round_line = true,
     .direct_hints = true,
     .share_picture_group = true,
     .share_chooser_on_apple = true,
     .stage_end_popup = "pop_levelup",
     .level_up_every_level = true,
     .level_rewards = true,
     .climbs_once = true,
     .levelup_continue = {"scn_guess", "fade", 200}},
    under_boards({.name = "boards",
                  .start_checks_stage_end = true,
                  .guess_back = {"scn_mainmenu", "fromLeft", 200},
                  .title = title_style::level_number,
                  .stage_end_popup = "pop_congratulation"}),
    under_boards({.name = "brazzel",
                  .art = pack_art::packs,
                  .packs_list = true,
                  .guess_back = {"scn_packs", "fromLeft", 200},
                  .title = title_style::pack_position,
                  .stage_end_popup = "pop_levelup",
                  .pack_rewards = true,
                  .levelup_continue = {"scn_packs", "fromLeft", 200},
                  .levelup_picture_fits = true,
                  .levelup_back = {"scn_packs", "fromLeft", 200}}),
    wide({.name = "zoomin",
          .zoom_picture = true,
          .fitted_picture = "grp_imagearea",
          .complete_picture = "imageFileZoom",
          .start_checks_stage_end = true,
          .stage_end_popup = "pop_congratulation"}),
    {.name = "mirror",
     .mirror_picture = true,
     .complete_picture = "imageFileNormal",
     .title = title_style::level_number,
     .stage_end_popup = "pop_congratulation"},
    {.name = "riddle", .vertical_hints = true, .riddle_card = true},
    {.name = "emoji", .vertical_hints = true, .dimmed_remove_alpha = 0.4, .empty_count_lift = 4},
    {.name = "tandrelo",
     .art = pack_art::stages,
     .tutorial_per_stage = true,
     .menu_pack_grid = true,
     .stage_end_popup = "pop_levelup",
     .pack_rewards = true,
     .levelup_back = {"scn_mainmenu", "fromLeft", 200}},
};
// Catches a game type added to one list and not to the other. It compares the counts alone;
// matching names have to be kept by hand.
static_assert(std::size(game_type_table) == game_types.size());

}  // namespace

// The reference stays valid for the whole run, for an unknown type too: the defaults are a static
// object with an empty name.
const game_type_rules& rules_for_game_type(std::string_view gametype) {
    for (const auto& rules : game_type_table)
        if (rules.name == gametype) return rules;
    static const game_type_rules unknown;
    return unknown;
}

std::string tutorial_file(const game_type_rules& rules, std::string_view stage_id) {
    return rules.tutorial_per_stage ? "dat/tutorial" + std::string(stage_id) + ".jsn" : "dat/tutorial.jsn";
}

// "Ice Cream" gives "icecream". The result becomes part of picture file names, so a change here
// needs the picture files renamed with it.
std::string pack_name(std::string_view title) {
    std::string name;
    for (char c : title)
        if (!kx::is_blank(c)) name += c;
    return kx::ascii_lower(std::move(name));
}

std::vector<std::string> pack_pictures(std::string_view gametype, std::string_view stage_title) {
    std::string name = pack_name(stage_title);
    // The pack grid shows a tile, the pack popup a big one and the unlock offer its own.
    switch (rules_for_game_type(gametype).art) {
        case pack_art::stages:
            return {"images/stage/spr_" + name + ".png", "images/stage/spr_" + name + "_big.png",
                    "images/stage/spr_" + name + "_buy.png"};
        case pack_art::packs:
            return {"images/packs/spr_" + name + ".png", "images/packs/spr_" + name + "_big.jpg"};
        // Only packs and level groups end in the level-up popup, which shows the big picture.
        case pack_art::level_groups:
            return {"images/packs/spr_" + name + "_big.jpg"};
        case pack_art::none:
            break;
    }
    return {};
}

// Each art value except stages takes the packs path, so there is a name even for a type where
// pack_pictures lists nothing.
std::string level_up_picture(const game_type_rules& rules, std::string_view stage_title) {
    std::string name = pack_name(stage_title);
    return rules.art == pack_art::stages ? "images/stage/spr_" + name + "_big.png"
                                         : "images/packs/spr_" + name + "_big.jpg";
}

std::string key_letters(const nlohmann::json& guess_letters) {
    // is_string has to be tested first, as get_ref throws on a value of another type.
    if (guess_letters.is_string() && !guess_letters.get_ref<const std::string&>().empty())
        return guess_letters.get<std::string>();
    return std::string(latin_letters);
}

std::string choice_letters_of(const nlohmann::json& choice_letters) {
    return choice_letters.is_string() ? choice_letters.get<std::string>() : std::string();
}


bool is_ascii_punct(char c) {
    // The four ranges are the ASCII punctuation around the digits, the capitals and the small
    // letters. A byte of a multi-byte character is negative or above "~", depending on whether
    // char is signed, and falls outside either way.
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string replace_brace(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '(' && c != ')') out += c;
    return out;
}

// "ICE (COLD) TEA" gives "ICETEA". A group needs at least one letter and nothing but letters:
// "(7UP)" is no group, so its parentheses go in the second pass as punctuation and "7UP" stays.
std::string answer_no_space(std::string_view answer) {
    std::string without_groups;
    for (size_t i = 0; i < answer.size(); ++i) {
        if (answer[i] == '(') {
            size_t j = i + 1;
            while (j < answer.size() && is_ascii_letter(answer[j])) ++j;
            if (j > i + 1 && j < answer.size() && answer[j] == ')') {
                i = j;
                continue;
            }
        }
        without_groups += answer[i];
    }
    std::string typed;
    for (char c : without_groups)
        if (!kx::is_blank(c) && !is_ascii_punct(c)) typed += c;
    return typed;
}

std::string guide_answer_no_space(std::string_view title) {
    std::string typed;
    for (char c : title)
        if (c != ' ') typed += c;
    return typed;
}

int special_char_count(std::string_view text) {
    int n = 0;
    for (char c : text)
        if (is_ascii_punct(c) && c != '(' && c != ')') ++n;
    return n;
}

bool holds_char(std::string_view text, std::string_view ch) {
    if (ch.empty()) return false;
    for (const auto& c : kx::utf8_chars(text))
        if (c == ch) return true;
    return false;
}

// One typed letter found in choice is enough to add the whole of choice, once, after the letters.
// The order matters: deal_keys picks fillers by position, so a reordered alphabet deals other
// keys.
std::string filler_alphabet(std::string_view answernospace, std::string_view letters, std::string_view choice) {
    for (const auto& c : kx::utf8_chars(answernospace))
        if (holds_char(choice, c)) return std::string(letters) + std::string(choice);
    return std::string(letters);
}

// The answer's letters are placed first, then fillers take the slots still free. The number and
// order of the draws decide the result, so an added, dropped or moved draw changes the keys a
// level gets and leaves stored slots pointing at other letters.
std::vector<std::string> deal_keys(int64_t level_id, std::string_view answernospace, int key_count,
                                   std::string_view alphabet) {
    kx::random_generator gen = kx::mod_random::new_random_obj(level_id);
    // A negative count becomes zero slots; cast straight to size_t it would ask for a huge vector.
    std::vector<std::string> slots(static_cast<size_t>(std::max(key_count, 0)));
    std::vector<bool> taken(slots.size(), false);
    auto place = [&](size_t s, const std::string& ch) {
        if (taken[s]) return false;
        taken[s] = true;
        slots[s] = ch;
        return true;
    };
    for (const auto& ch : kx::utf8_chars(answernospace)) {
        if (slots.empty()) break;
        bool placed = false;
        for (int draw = 0; draw < slot_draws && !placed; ++draw)
            placed = place(static_cast<size_t>(gen.random(1, key_count) - 1), ch);
        // This fallback gives the letter a key as long as one is free. With all of them taken the
        // letter is dropped: 15 letters on 14 keys leave the last one out.
        for (size_t s = 0; s < slots.size() && !placed; ++s) placed = place(s, ch);
    }
    // One draw for every slot, filled or not: the sequence, and so every filler, depends
    // only on the level id and the answer.
    auto fillers = kx::utf8_chars(alphabet);
    for (size_t s = 0; s < slots.size(); ++s) {
        if (fillers.empty()) break;
        auto pos = gen.random(1, static_cast<int64_t>(fillers.size()));
        if (!taken[s]) slots[s] = fillers[static_cast<size_t>(pos - 1)];
    }
    return slots;
}

// The word split is tried before the single row, so "ICE TEA" takes two rows although it would fit
// into one of 7.
answer_rows layout_answer(std::string_view answer, int grid_col) {
    const int64_t g = grid_col;
    auto words = split_at(answer, ' ');
    if (words.size() == 1) {
        auto pieces = split_at(words[0], '-');
        // The hyphen stays with the first piece and counts in its width: "SPIDER-MAN" gives
        // "SPIDER-" and "MAN", 7 and 3 characters. If the first piece is too wide, word_layout
        // finds no split and the whole answer goes on to cut_layout.
        if (pieces.size() == 2 && row_length(pieces[1]) <= g) words = {pieces[0] + "-", pieces[1]};
    }
    if (auto rows = word_layout(words, g, row_length)) return *rows;
    if (row_length(answer) <= g) return {std::string(answer), ""};
    return cut_layout(answer, g);
}

answer_rows layout_guide_answer(std::string_view title, int grid_col) {
    const int64_t g = grid_col;
    auto words = split_at(title, ' ');
    if (auto rows = word_layout(words, g, char_length)) return *rows;
    // With single spaces and a width of 7 or 8, a title that gets here is one word: two to four
    // words within the width were already split, and five take at least nine characters. So
    // words[0] is the whole title.
    if (char_length(title) <= g) return {words[0], ""};
    // The character at the row width decides: a space there is dropped and ends the row, anything
    // else stays on the row and a hyphen is added. The second row starts after it either way.
    std::string at = kx::utf8_sub(title, g, g);
    std::string first = at == " " ? kx::utf8_sub(title, 1, g - 1) : kx::utf8_sub(title, 1, g) + "-";
    return {first, kx::utf8_sub(title, g + 1)};
}

bool rows_fit(const answer_rows& rows, int grid_col) {
    for (std::string_view row : rows) {
        // A cut row such as "STRAWBE-" is measured as 7. A hyphen elsewhere in the row counts as a
        // full character.
        if (row.ends_with('-')) row.remove_suffix(1);
        if (row_length(row) > grid_col) return false;
    }
    return true;
}

std::string grid_cells(const answer_rows& rows, std::string_view letters) {
    std::string cells;
    // Kept across both rows, so a group cut at the end of the first row stays out on the second
    // too.
    bool in_parens = false;
    for (const auto& row : rows) {
        for (const auto& c : kx::utf8_chars(row)) {
            if (c == "(") in_parens = true;
            else if (c == ")") in_parens = false;
            else if (c != "." && !in_parens && holds_char(letters, c)) cells += c;
        }
    }
    return cells;
}

}  // namespace game
