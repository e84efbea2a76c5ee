#pragma once
// The two records of a round: what the round is (answer, pictures, keys, rows), built once
// per level from the level tables, and how far the player got in it (removed keys,
// revealed cells, flipped boards), stored per stage so a round resumes where it was left.
#include "game/round_rules.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game {

struct round_record {
    int id = 0;       // the level id; 1 for a guide round
    int stageid = 0;  // 0 for a guide round, which is no level of the tables
    std::string answer;         // the level's title, as shown
    std::string answernospace;  // what the player types
    std::string imageFile;
    std::string imageFileNormal;  // "mirror" only
    std::string imageFileZoom;    // "zoomin" only
    std::string defaultAnswer;
    std::string flag;
    std::optional<int> boards_count, boards_flip_count;
    std::vector<std::string> keys;  // key slot k (from 1) at k - 1, one character each
    answer_rows answerLayout;
    // The level's table entry (quiz type, level group, licence, zoom square, ...).
    nlohmann::json jsninfo = nlohmann::json::object();
    // A guide round is a copy of its guide entry: the entry's fields that the record does
    // not name itself (its riddle, its level, a description, ...) travel with it.
    nlohmann::json extra = nlohmann::json::object();

    int key_count() const { return static_cast<int>(keys.size()); }
    // The letter of key slot k (from 1); "" outside the keys.
    const std::string& key(int slot) const;
    // A field of the table entry; null when absent.
    const nlohmann::json& info(const std::string& name) const;
    // A field of the round's own entry: the guide entry's, else the table entry's.
    const nlohmann::json& entry_field(const std::string& name) const;

    // The record as the dialogs and share texts take it: the extra fields, then the
    // record's own over them, the keys as an object from slot (as text) to letter, the rows
    // as a list of two texts.
    nlohmann::json to_json() const;
    // The record again from that form (the round-complete popup's guide round); fields it
    // does not name become the extra fields.
    static round_record from_json(const nlohmann::json& stored);
};

// The round in play of one stage, as the guess scene leaves it.
struct round_data {
    std::optional<int> levelid;     // the level it belongs to
    std::vector<int> keys_remove;   // key slots taken away by hints
    std::vector<int> grid_reveal;   // answer cells (from 1) filled by hints
    std::vector<std::string> flip_boards;  // "boards_<n>" of each flipped board
    std::optional<int> flip_boards_count;  // free flips left, once a board was flipped

    bool operator==(const round_data&) const = default;

    nlohmann::json to_json() const;
    // Lenient: numbers may be stored as text, a missing list reads as empty.
    static round_data from_json(const nlohmann::json& stored);
};

}  // namespace game
