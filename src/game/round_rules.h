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

// A change of screen: to which scene, with which effect, over how many ms. No scene: none.
struct scene_change {
    std::string_view scene;
    std::string_view effect;
    int64_t time = 0;
    bool operator==(const scene_change&) const = default;
};

// How the guess scene's title names the round.
enum class title_style {
    position_of_count,  // "Food 3/20"
    level_number,       // "LEVEL 3"
    pack_position,      // "Food 3"
};

// Which stage pictures the menus and the level-up popup show.
enum class pack_art {
    none,
    level_groups,  // "normal": only the level-up popup's big picture
    packs,         // "brazzel": the packs list's tile and the big picture
    stages,        // "tandrelo": the pack grid's tile, the big one and the unlock offer's
};

// What a game type fixes about its rounds and its screens: the one place where the game
// types differ, so no screen compares the game type's name. An unknown game type gets
// the defaults.
struct game_type_rules {
    std::string_view name;
    int key_count = 14;  // letter keys, and so the most cells an answer grid has
    int grid_col = 7;    // the longest answer row, parentheses not counted
    // Board and zoom games: light letters on a dark band, taller grid rows, the key sound
    // "tap", the band lifted on short screens.
    bool wide = false;
    double grid_row_pitch = 65;  // when the app parameter gridCellY gives none
    std::string_view key_sound = "key";

    // ---- Pictures
    bool mirror_picture = false;  // "mirror": the plain picture beside the mirrored one
    bool zoom_picture = false;    // "zoomin": the whole picture beside the zoomed detail
    bool board_rounds = false;    // "boards", "brazzel": every regular round is played under boards
    // The layout node scaled down on short screens, in the guess scene and the complete popup.
    std::string_view fitted_picture;
    // The round record's field the complete popup shows.
    std::string_view complete_picture = "imageFile";
    pack_art art = pack_art::none;
    bool tutorial_per_stage = false;  // "tandrelo": each stage's guide round has its own steps

    // ---- Menus
    bool menu_pack_grid = false;   // "tandrelo": the main menu lists the packs
    bool menu_round_line = false;  // "normal": the main menu shows the round and the all-done panel
    bool packs_list = false;       // "brazzel": the packs list stands between the menu and play
    scene_change settings_change = {"scn_info", "fade", 50};
    scene_change settings_back = {"scn_mainmenu", "fade", 200};
    scene_change start_change = {"scn_guess", "fade", 50};
    // "boards", "zoomin": start with every round played opens the stage-complete popup.
    bool start_checks_stage_end = false;

    // ---- Play
    // Back from the guess scene (a guide round of a packs-list game goes to the main menu).
    scene_change guess_back = {"scn_mainmenu", "fade", 200};
    title_style title = title_style::position_of_count;
    // "normal": a hint with a count left is used at once, none left offers the shop.
    bool direct_hints = false;
    bool vertical_hints = false;   // "riddle", "emoji": the hint buttons stand in a column
    double dimmed_remove_alpha = 0.5;
    double empty_count_lift = 2;   // how much higher a count label's "+" stands
    bool riddle_card = false;      // "riddle": the round's text and the complete card are its riddle
    // Sharing a round: the picture group (boards and all) rather than the bare picture.
    bool share_picture_group = false;
    // "normal" on Apple devices: the share chooser instead of Facebook.
    bool share_chooser_on_apple = false;

    // ---- The end of a level group and of a stage
    // What the stage's end opens: "pop_congratulation", "pop_levelup" or "" (nothing).
    std::string_view stage_end_popup;
    // "normal": the level-up popup follows every change of level group, not only the stage's end.
    bool level_up_every_level = false;
    // "normal": the level-up popup pays hints and moves the level on; the guess scene
    // loads the next round once it closes. Elsewhere it pays the pack reward once.
    bool level_rewards = false;
    // "tandrelo", "brazzel": a finished pack owes its level-up popup, and play starts the
    // pack again.
    bool pack_rewards = false;
    // "normal": past the last level the game is done; other stages start again.
    bool climbs_once = false;
    scene_change levelup_continue = {"scn_mainmenu", "fade", 200};
    // "brazzel": the level-up popup's big picture shrinks on the squarer screens.
    bool levelup_picture_fits = false;
    scene_change levelup_back;  // none: the back key only closes the popup
};
// The rules of the game type; the defaults for an unknown one.
const game_type_rules& rules_for_game_type(std::string_view gametype);

// The resource name of the steps of a stage's guide round, the stage id given as text:
// "dat/tutorial.jsn", unless the game type keeps one file per stage.
std::string tutorial_file(const game_type_rules& rules, std::string_view stage_id);

// The stage's picture name as the menus derive it from its title: lower case, no spaces.
std::string pack_name(std::string_view title);
// The resource names of the pictures the menus and pack popups show for a stage.
std::vector<std::string> pack_pictures(std::string_view gametype, std::string_view stage_title);
// The big picture of the level-up popup.
std::string level_up_picture(const game_type_rules& rules, std::string_view stage_title);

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
