/*
 * Turns the two records of a round into JSON and back. A round record is written as its extra
 * fields with its own fields laid over them, and reading sorts the two apart again by a fixed list
 * of names. Reading is forgiving: a value of the wrong kind becomes a default or is skipped. Both
 * directions number the key slots from 1, while the vector behind them starts at 0.
 */
#include "game/round_record.h"

#include "kobaltix/core/values.h"

#include <set>

namespace game {

namespace {

// An empty value writes no field at all, and optional_int reads the absent field back as empty.
void put_optional(nlohmann::json& out, const char* name, const std::optional<int>& v) {
    if (v) out[name] = *v;
}

// An item that does not read as an integer is dropped, so the result can be shorter than the
// stored list.
std::vector<int> int_list(const nlohmann::json& v) {
    std::vector<int> out;
    if (!v.is_array()) return out;
    for (const auto& item : v)
        if (auto n = kx::to_integer(item)) out.push_back(static_cast<int>(*n));
    return out;
}

std::optional<int> optional_int(const nlohmann::json& v) {
    auto n = kx::to_integer(v);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// The fields a round record names itself, in its JSON form.
const std::set<std::string> record_fields = {
    "id", "stageid", "answer", "answernospace", "imageFile", "imageFileNormal", "imageFileZoom",
    "defaultAnswer", "flag", "boards_count", "boards_flip_count", "keys", "answerLayout", "jsninfo"};

}  // namespace

// The static empty string lets a slot outside the keys return a reference too: with 14 keys, slots
// 0 and 15 both give it, while slot 14 gives keys[13].
const std::string& round_record::key(int slot) const {
    static const std::string none;
    return slot >= 1 && slot <= key_count() ? keys[static_cast<size_t>(slot - 1)] : none;
}

const nlohmann::json& round_record::info(const std::string& name) const { return kx::field(jsninfo, name); }

// A null stored in the extra fields counts as absent and falls through to the table entry.
const nlohmann::json& round_record::entry_field(const std::string& name) const {
    const auto& own = kx::field(extra, name);
    return own.is_null() ? info(name) : own;
}

nlohmann::json round_record::to_json() const {
    // Starting from the extra fields and updating over them makes the record's own value win where
    // both have a name.
    nlohmann::json out = extra.is_object() ? extra : nlohmann::json::object();
    out.update({{"id", id},
                {"answer", answer},
                {"answernospace", answernospace},
                {"imageFile", imageFile},
                {"defaultAnswer", defaultAnswer},
                {"flag", flag},
                {"answerLayout", {answerLayout[0], answerLayout[1]}},
                {"jsninfo", jsninfo}});
    if (stageid) out["stageid"] = stageid;
    if (!imageFileNormal.empty()) out["imageFileNormal"] = imageFileNormal;
    if (!imageFileZoom.empty()) out["imageFileZoom"] = imageFileZoom;
    put_optional(out, "boards_count", boards_count);
    put_optional(out, "boards_flip_count", boards_flip_count);
    nlohmann::json slots = nlohmann::json::object();
    for (int k = 1; k <= key_count(); ++k) slots[std::to_string(k)] = key(k);
    out["keys"] = std::move(slots);
    return out;
}

round_record round_record::from_json(const nlohmann::json& stored) {
    round_record r;
    if (!stored.is_object()) return r;
    auto text = [&](const char* name) { return kx::text_or(kx::field(stored, name)); };
    r.id = optional_int(kx::field(stored, "id")).value_or(0);
    r.stageid = optional_int(kx::field(stored, "stageid")).value_or(0);
    r.answer = text("answer");
    r.answernospace = text("answernospace");
    r.imageFile = text("imageFile");
    r.imageFileNormal = text("imageFileNormal");
    r.imageFileZoom = text("imageFileZoom");
    r.defaultAnswer = text("defaultAnswer");
    r.flag = text("flag");
    r.boards_count = optional_int(kx::field(stored, "boards_count"));
    r.boards_flip_count = optional_int(kx::field(stored, "boards_flip_count"));
    const auto& slots = kx::field(stored, "keys");
    // Reading stops at the first missing number, so slots "1", "2" and "4" give two keys; closing
    // the gap instead would put a later letter on the wrong slot.
    for (int k = 1; slots.is_object() && slots.contains(std::to_string(k)); ++k)
        r.keys.push_back(kx::text_or(slots[std::to_string(k)]));
    const auto& rows = kx::field(stored, "answerLayout");
    for (size_t i = 0; i < r.answerLayout.size() && rows.is_array() && i < rows.size(); ++i)
        r.answerLayout[i] = kx::text_or(rows[i]);
    if (const auto& info = kx::field(stored, "jsninfo"); info.is_object()) r.jsninfo = info;
    // record_fields must hold each name that to_json writes itself; one missing from it would come
    // back in the extra fields as well.
    for (const auto& [name, value] : stored.items())
        if (!record_fields.count(name)) r.extra[name] = value;
    return r;
}

nlohmann::json round_data::to_json() const {
    nlohmann::json out = {{"keys_remove", keys_remove}, {"grid_reveal", grid_reveal}, {"flip_boards", flip_boards}};
    put_optional(out, "levelid", levelid);
    put_optional(out, "flip_boards_count", flip_boards_count);
    return out;
}

round_data round_data::from_json(const nlohmann::json& stored) {
    round_data d;
    d.levelid = optional_int(kx::field(stored, "levelid"));
    d.keys_remove = int_list(kx::field(stored, "keys_remove"));
    d.grid_reveal = int_list(kx::field(stored, "grid_reveal"));
    const auto& boards = kx::field(stored, "flip_boards");
    if (boards.is_array())
        for (const auto& b : boards)
            if (auto t = kx::to_text(b)) d.flip_boards.push_back(*t);
    d.flip_boards_count = optional_int(kx::field(stored, "flip_boards_count"));
    return d;
}

}  // namespace game
