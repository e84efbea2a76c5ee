#pragma once
// The rules that turn a level's answer text into a playable round: what the player types,
// which letter stands on which key, and how the answer splits into the grid's two rows.
// Pure functions, so the game-state manager and the content checker agree on every round
// and a test can pin each rule down without a running game.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

inline constexpr std::string_view latin_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

inline constexpr std::array<std::string_view, 8> game_types = {"normal", "boards", "brazzel", "zoomin",
                                                               "mirror", "riddle", "emoji",  "tandrelo"};
bool is_game_type(std::string_view gametype);

// What a game type fixes about its rounds.
struct game_type_rules {
    int key_count = 14;  // letter keys, and so the most cells an answer grid has
    int grid_col = 7;    // the longest answer row, parentheses not counted
    bool mirror_picture = false;  // "mirror": the plain picture beside the mirrored one
    bool zoom_picture = false;    // "zoomin": the whole picture beside the zoomed detail
    bool board_rounds = false;    // "boards", "brazzel": every regular round is played under boards
    bool tutorial_per_stage = false;  // "tandrelo": each stage's guide round has its own steps
};
game_type_rules rules_for_game_type(std::string_view gametype);

// The resource name of the steps of a stage's guide round, the stage id given as text:
// "dat/tutorial.jsn", unless the game type keeps one file per stage.
std::string tutorial_file(const game_type_rules& rules, std::string_view stage_id);

// The stage's picture name as the menus derive it from its title: lower case, no spaces.
std::string pack_name(std::string_view title);
// The resource names of the pictures the menus and pack popups show for a stage.
std::vector<std::string> pack_pictures(std::string_view gametype, std::string_view stage_title);

// The key alphabet from the app parameter `guess_letters`. The server may send the
// parameter empty; dealing filler keys from an empty alphabet would leave keys blank, so an
// empty (or missing, or non-text) value gives A to Z.
std::string key_letters(const nlohmann::json& guess_letters);
// The extra letters from the app parameter `choice_letters`; "" when unset.
std::string choice_letters_of(const nlohmann::json& choice_letters);

// ASCII classes; a byte of a multi-byte character is none of them.
bool is_ascii_punct(char c);
bool is_ascii_letter(char c);

// The text without its "(" and ")" characters.
std::string replace_brace(std::string_view text);
// What the player types: the answer without each "(" + ASCII letters + ")" group, then
// without every ASCII space and punctuation character.
std::string answer_no_space(std::string_view answer);
// What the player types in a guide round: its title, letters and single spaces, without
// the spaces.
std::string guide_answer_no_space(std::string_view title);
// The number of ASCII punctuation characters other than "(" and ")".
int special_char_count(std::string_view text);
// Whether the text holds this one character (a UTF-8 character, compared whole).
bool holds_char(std::string_view text, std::string_view ch);

// The alphabet of the filler keys: the letters, followed by the extra letters when the
// typed answer holds any of them.
std::string filler_alphabet(std::string_view answernospace, std::string_view letters, std::string_view choice);

// Key slot k (from 1) holds keys[k - 1], one character each; "" only when the alphabet is
// empty. Dealt from a generator seeded with the level id, so a level always gets the same
// keys and stored key slots stay valid across runs.
std::vector<std::string> deal_keys(int64_t level_id, std::string_view answernospace, int key_count,
                                   std::string_view alphabet);

// The two rows of the answer as the grid shows them; the second is "" for a one-row answer.
using answer_rows = std::array<std::string, 2>;
answer_rows layout_answer(std::string_view answer, int grid_col);

// The rows of a guide round, which the guide's tutorial was written against: a single word
// is never split at a hyphen, parentheses count, and a long title is cut at the row width.
answer_rows layout_guide_answer(std::string_view title, int grid_col);

// Whether each row is within the row width, parentheses not counted. A hyphen that ends a
// row marks where a long word was cut and takes only half a cell.
bool rows_fit(const answer_rows& rows, int grid_col);

// The characters that take answer cells, row by row, as the grid places them: letters of
// the alphabet outside parentheses ("." never counts). For a sound round this is exactly
// the typed answer.
std::string grid_cells(const answer_rows& rows, std::string_view letters);

}  // namespace game
