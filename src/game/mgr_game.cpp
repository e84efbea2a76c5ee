/*
 * Turns levels into playable rounds, keeps the player's progress per stage, and feeds the rounds
 * to reminders, the beat percentage and sharing. init() has to run before rounds are built, since
 * the game type, key count and alphabets it reads shape the records. A solved round goes through
 * do_level_books, which moves the stage's stored level on; getCurRoundObj reads that level and
 * holds its record in _cur_round, and loadCurRoundData ties the saved state to the held record.
 * Current levels, round states and unlocked stages are loaded once into optionals, changed in
 * memory and written back whole.
 */
#include "game/mgr_game.h"

#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

namespace game {

namespace {

constexpr const char* beat_table_file = "dat/percent.jsn";

std::string stage_key(int stageid) { return std::to_string(stageid); }

// No value means the input is no integer. That stays apart from 0, which is a real stage id: guide
// rounds have it.
std::optional<int> to_id(const nlohmann::json& v) {
    auto n = kx::to_integer(v);
    return n ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

// Level groups are compared as numbers where they are numbers, so 3 and "3" are one group.
std::string group_key(const nlohmann::json& level) {
    if (auto n = kx::to_number(level)) return kx::number_text(*n);
    return kx::text_or(level);
}

}  // namespace

mgr_game::mgr_game(kx::registry& reg) : _reg(reg) {}

// The entry script builds this module before the framework, so the framework's modules are
// reached on first use rather than at construction.
kx::kobaltix_public& mgr_game::kobaltix() {
    // The cached pointer is borrowed, so the module has to outlive this manager.
    if (!_kobaltix) _kobaltix = &_reg.get<kx::kobaltix_public>(kx::facade_module);
    return *_kobaltix;
}

kx::mgr_level& mgr_game::levels() {
    if (!_levels) _levels = &_reg.get<kx::mgr_level>();
    return *_levels;
}

kx::mod_utils& mgr_game::utils() { return _reg.get<kx::mod_utils>(); }

kx::mgr_res& mgr_game::res() {
    if (!_res) _res = &_reg.get<kx::mgr_res>();
    return *_res;
}

// The game type is read first because the rules are chosen by it; fill_round, do_level_books and
// getCurRoundObj look the rules up from the same member later. The alphabets pass through
// key_letters and choice_letters_of, so the members hold the prepared letters and not the raw
// parameters.
void mgr_game::init() {
    auto& fw = kobaltix();
    gametype = kx::text_or(fw.get_app_info("gametype"));
    const auto& rules = rules_for_game_type(gametype);
    key_count = rules.key_count;
    grid_col = rules.grid_col;
    letters = key_letters(fw.get_app_params("guess_letters"));
    choice_letters = choice_letters_of(fw.get_app_params("choice_letters"));
    gamedata["percent"] = res().readObjfromFile(beat_table_file);
}

// ---- Rounds

std::string mgr_game::getLetters(std::string_view answer) const {
    return filler_alphabet(answer, letters, choice_letters);
}

// The values are rebuilt on the record the level already holds, so a caller that kept the pointer
// from an earlier call sees the refilled round too.
std::shared_ptr<round_record> mgr_game::get_level_info(int levelid) {
    kx::level_info* level = levels().get_level_info(levelid);
    if (!level || !level->has_jsninfo()) return nullptr;
    std::shared_ptr<round_record> round;
    // The pointer form of any_cast gives null instead of throwing when the slot is empty or holds
    // another type; a new record is then made.
    if (auto* held = std::any_cast<std::shared_ptr<round_record>>(&level->round)) round = *held;
    if (!round) {
        round = std::make_shared<round_record>();
        level->round = round;
    }
    fill_round(*round, level->id, level->stageid, level->jsninfo, level->title);
    return round;
}

// The order matters: deal_keys and getLetters need answernospace, and layout_answer needs the
// answer. key_count and grid_col must already be the ones init() set.
void mgr_game::fill_round(round_record& round, int levelid, int stageid, const nlohmann::json& jsninfo,
                          const std::string& title) const {
    const auto& rules = rules_for_game_type(gametype);
    std::string ftype = kx::text_or(kx::field(jsninfo, "ftype"));
    std::string picture = "level/" + std::to_string(levelid);
    round.id = levelid;
    round.stageid = stageid;
    round.answer = title;
    round.answernospace = answer_no_space(title);
    // ftype is appended as it stands, so it has to bring its own dot: level 12 with ".jpg" gives
    // level/12.jpg, and for the other two pictures level/12_n.jpg and level/12_z.jpg. An empty
    // name marks a picture the game type does not use.
    round.imageFile = picture + ftype;
    round.imageFileNormal = rules.mirror_picture ? picture + "_n" + ftype : "";
    round.imageFileZoom = rules.zoom_picture ? picture + "_z" + ftype : "";
    round.defaultAnswer = kx::text_or(kx::field(jsninfo, "default_answer"));
    round.flag = kx::text_or(kx::field(jsninfo, "flag"));
    // A field that is no integer leaves the count empty rather than 0, so a reader can tell the
    // two apart.
    round.boards_count = to_id(kx::field(jsninfo, "boards_count"));
    round.boards_flip_count = to_id(kx::field(jsninfo, "boards_flip_count"));
    round.keys = deal_keys(levelid, round.answernospace, key_count, getLetters(round.answernospace));
    round.answerLayout = layout_answer(round.answer, grid_col);
    // A round filled again keeps its copy when the entry is the same: comparing allocates nothing.
    if (round.jsninfo != jsninfo) round.jsninfo = jsninfo;
}

// ---- Stages

std::map<int, kx::stage_info> mgr_game::get_stage_list() {
    std::map<int, kx::stage_info> list;
    // A stage id without info is left out, and the map brings the rest into ascending order
    // whatever order the manager lists them in.
    for (int id : levels().get_stage_ids())
        if (auto info = levels().get_stage_info(id)) list.emplace(id, std::move(*info));
    return list;
}

// The tables list a stage's levels ascending already; sorting the manager's own list keeps
// first and last right for tables that do not.
std::vector<int>* mgr_game::sorted_levelids(int stageid) {
    // The result points into the level manager's own list and is borrowed. An unknown stage and
    // one without levels both give nullptr, which is what lets the callers use front() and back()
    // directly.
    auto* ids = levels().get_stage_levelids(stageid);
    if (!ids || ids->empty()) return nullptr;
    std::sort(ids->begin(), ids->end());
    return ids;
}

std::optional<int> mgr_game::get_stage_first_levelid(int stageid) {
    auto* ids = sorted_levelids(stageid);
    return ids ? std::optional<int>(ids->front()) : std::nullopt;
}

std::optional<int> mgr_game::get_stage_last_levelid(int stageid) {
    auto* ids = sorted_levelids(stageid);
    return ids ? std::optional<int>(ids->back()) : std::nullopt;
}

// The stored level can be the one past the stage's last, so a caller has to compare it with
// get_stage_last_levelid before playing it, as getCurRoundObj does.
std::optional<int> mgr_game::get_levelid_in_stage(int stageid) {
    auto& cur = cur_levelids();
    if (auto it = cur.find(stageid); it != cur.end()) return it->second;
    return get_stage_first_levelid(stageid);
}

void mgr_game::do_level_books(int stageid, int levelid) {
    auto& lv = levels();
    int last = get_stage_last_levelid(stageid).value_or(levelid);
    lv.set_level_clear(levelid, 0);
    const kx::level_info* info = lv.get_level_info(levelid);
    // The linked next level counts only while it lies within the stage; otherwise last + 1 marks
    // the stage as finished. With levels 11 to 20, solving 14 moves to 15, and solving 20 moves to
    // 21 even if the link names level 35.
    int next = info && info->next_levelid && *info->next_levelid <= last ? *info->next_levelid : last + 1;
    if (rules().pack_rewards) {
        // Only a mark beyond the whole game's level count wraps here: with 40 levels in total, a
        // pack ending at 40 goes from 41 to its first level. A pack ending at 20 keeps 21 until
        // getCurRoundObj sends it back.
        if (next > lv.get_total_level_count()) next = get_stage_first_levelid(stageid).value_or(next);
        // A pack already recorded as cleared owes no second popup when it is played to its end
        // again.
        if (levelid == last && !is_stage_cleard(stageid)) set_pack_should_showlevelup(stageid);
    }
    set_cur_levelid_of_stage(stageid, next);
}

// The level is not checked here. It has to be one of the stage's own or the one past its last,
// because cur_levelids() drops anything else when a later run reads it back.
void mgr_game::set_cur_levelid_of_stage(int stageid, int levelid) {
    cur_levelids()[stageid] = levelid;
    store_cur_levelids();
}

// Gives nullptr for a stage without levels, for a finished stage of a game type that climbs once,
// and for a level without a table entry. The first two leave _cur_round as it was; the third sets
// it to nullptr.
std::shared_ptr<round_record> mgr_game::getCurRoundObj(int stageid) {
    auto last = get_stage_last_levelid(stageid);
    auto cur = get_levelid_in_stage(stageid);
    if (!last || !cur) return nullptr;
    if (*last < *cur) {
        // "normal" climbs its levels once: past the last one the game is done, and only the
        // settings screen's restart sends the stage back. Packs and picture stages repeat.
        if (rules().climbs_once) return nullptr;
        // This has a value because a last level was found above, so the stage is not empty. The
        // new place is stored too, which removes the finished mark.
        cur = get_stage_first_levelid(stageid);
        set_cur_levelid_of_stage(stageid, *cur);
    }
    // A held round is returned as it is, without fill_round, so its keys and rows are not built
    // again while the stage stays at the level.
    if (_cur_round && _cur_round->id == *cur) return _cur_round;
    _cur_round = get_level_info(*cur);
    return _cur_round;
}

// Works on whatever round _cur_round holds, so getCurRoundObj has to be called first for the same
// stage; otherwise the state is tied to another stage's level.
round_data mgr_game::loadCurRoundData(int stageid) {
    auto& datas = round_datas();
    round_data state;
    if (auto it = datas.find(stageid); it != datas.end()) state = it->second;
    if (_cur_round) {
        // A state saved at level 7 is discarded when level 8 is held, so progress does not carry
        // over between levels. A state without a level is kept and takes the held round's id.
        if (state.levelid && *state.levelid != _cur_round->id) state = round_data{};
        state.levelid = _cur_round->id;
    }
    datas[stageid] = state;
    store_round_datas();
    return state;
}

// An empty optional erases the stage's entry, and the next loadCurRoundData starts from a default
// state.
void mgr_game::saveCurRoundData(int stageid, const std::optional<round_data>& state) {
    auto& datas = round_datas();
    if (state)
        datas[stageid] = *state;
    else
        datas.erase(stageid);
    store_round_datas();
}

// A stage without levels keeps its stored place but still loses its round state.
void mgr_game::reset_stage(int stageid) {
    if (auto first = get_stage_first_levelid(stageid)) set_cur_levelid_of_stage(stageid, *first);
    saveCurRoundData(stageid, std::nullopt);
}

const std::map<std::string, std::vector<int>>& mgr_game::level_groups(int stageid) {
    // The tables do not change during a run, so a stage is grouped once.
    if (auto it = _level_list.find(stageid); it != _level_list.end()) return it->second;
    // The entry is created before it is filled, so a stage without levels is remembered as empty
    // too. Later insertions into a std::map leave this reference valid, so it can be returned.
    auto& groups = _level_list[stageid];
    if (auto* ids = levels().get_stage_levelids(stageid)) {
        for (int id : *ids)
            if (auto* level = levels().get_level_info(id)) groups[group_key(kx::field(level->jsninfo, "level"))].push_back(id);
    }
    // std::unique removes only neighbouring duplicates, hence the sort first. A level listed twice
    // would otherwise raise the group's size and shift the positions after it.
    for (auto& [key, ids] : groups) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    }
    return groups;
}

// Positions count from 1: level 7 in a group of 4, 7 and 9 is at 2 of 3. A known level that is not
// in this stage's groups gives nullopt, while an unknown id in a stage with 5 groups gives
// position 6 without a count.
std::optional<round_position> mgr_game::getRoundOfLevel(int stageid, int levelid) {
    const auto& groups = level_groups(stageid);
    kx::level_info* level = levels().get_level_info(levelid);
    if (!level) return round_position{static_cast<int>(groups.size()) + 1, std::nullopt};
    auto group = groups.find(group_key(kx::field(level->jsninfo, "level")));
    if (group == groups.end()) return std::nullopt;
    const auto& ids = group->second;
    auto at = std::find(ids.begin(), ids.end(), levelid);
    if (at == ids.end()) return std::nullopt;
    return round_position{static_cast<int>(at - ids.begin()) + 1, static_cast<int>(ids.size())};
}

// ---- Packs

const std::vector<int>& mgr_game::get_unlocked_stages() {
    if (!_unlocked) load_stages_status(true);
    return *_unlocked;
}

void mgr_game::set_unlocked_stages(int stageid) {
    if (!_unlocked) load_stages_status(false);
    _unlocked->push_back(stageid);
    store_stages_status();
}

// Nothing is cached, so each call sees the value as stored now. A value that is no list counts as
// empty, and an entry to_text cannot convert is passed over.
std::vector<std::string> mgr_game::get_stage_cleard() {
    std::vector<std::string> cleared;
    auto stored = kobaltix().get_app_value("stage_cleard");
    if (stored.is_array())
        for (const auto& id : stored)
            if (auto t = kx::to_text(id)) cleared.push_back(*t);
    return cleared;
}

// The list is rebuilt from get_stage_cleard and written back whole, so entries passed over there
// are dropped. The id is appended as text, the form is_stage_cleard compares.
void mgr_game::set_stage_cleard(int stageid) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& id : get_stage_cleard()) list.push_back(id);
    list.push_back(stage_key(stageid));
    kobaltix().set_app_value("stage_cleard", std::move(list));
}

bool mgr_game::is_stage_cleard(int stageid) {
    auto cleared = get_stage_cleard();
    return std::find(cleared.begin(), cleared.end(), stage_key(stageid)) != cleared.end();
}

// The presence of the key is the flag; the 1 stored under it is not looked at.
bool mgr_game::get_pack_should_showlevelup(int stageid) {
    auto owed = kobaltix().get_app_value("should_show_levelup");
    return owed.is_object() && owed.contains(stage_key(stageid));
}

void mgr_game::set_pack_should_showlevelup(int stageid) {
    auto owed = kobaltix().get_app_value("should_show_levelup");
    if (!owed.is_object()) owed = nlohmann::json::object();
    owed[stage_key(stageid)] = 1;
    kobaltix().set_app_value("should_show_levelup", std::move(owed));
}

void mgr_game::clear_pack_should_showlevelup(int stageid) {
    auto owed = kobaltix().get_app_value("should_show_levelup");
    if (!owed.is_object()) return;
    owed.erase(stage_key(stageid));
    kobaltix().set_app_value("should_show_levelup", std::move(owed));
}

// ---- Stored values

std::map<int, int>& mgr_game::cur_levelids() {
    if (_cur_levelids) return *_cur_levelids;
    // The map exists before it is filled, which marks it as loaded. From here on the copy in
    // memory counts, and the app value is only compared and overwritten.
    _cur_levelids.emplace();
    auto stored = kobaltix().get_app_value("cur_levelids");
    if (stored.is_object())
        for (const auto& [key, value] : stored.items()) {
            auto stage = to_id(key);
            auto level = kx::to_integer(value);
            // The level is tested at 64 bits and narrowed only once it has passed, so a huge
            // number cannot wrap into a valid id. A refused stage falls back to its first level in
            // get_levelid_in_stage.
            if (stage && level && is_place_of_stage(*stage, *level)) (*_cur_levelids)[*stage] = static_cast<int>(*level);
            else _reg.get<kx::log>().error("mgr_game: a stored current level that is no level of its stage is passed over", key, value);
        }
    return *_cur_levelids;
}

bool mgr_game::is_place_of_stage(int stageid, int64_t levelid) {
    // A stage's own levels, or the one past its last: where a finished stage stands.
    auto* ids = _reg.get<kx::mgr_level>().get_stage_levelids(stageid);
    if (!ids || ids->empty()) return false;
    auto last = get_stage_last_levelid(stageid);
    // For a stage with levels 5, 6 and 8, the ids 5, 6, 8 and 9 pass and 7 does not.
    return std::find(ids->begin(), ids->end(), levelid) != ids->end() || (last && levelid == *last + 1);
}

// The app value is one object for all stages, so the whole map is written. Stage ids become text
// because json object keys are strings.
void mgr_game::store_cur_levelids() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [stage, level] : cur_levelids()) out[stage_key(stage)] = level;
    store_if_changed("cur_levelids", std::move(out));
}

// Every round load stores where the player stands, mostly unchanged: a save that writes
// nothing new is left out (each one is a file written and synced).
void mgr_game::store_if_changed(const std::string& key, nlohmann::json value) {
    if (kobaltix().get_app_value(key) != value) kobaltix().set_app_value(key, std::move(value));
}

// Loaded once like the current levels, but an entry with a key that is no integer or a value that
// is no object is skipped without a log line.
std::map<int, round_data>& mgr_game::round_datas() {
    if (_round_datas) return *_round_datas;
    _round_datas.emplace();
    auto stored = kobaltix().get_app_value("roundData");
    if (stored.is_object())
        for (const auto& [key, value] : stored.items())
            if (auto stage = to_id(key); stage && value.is_object()) (*_round_datas)[*stage] = round_data::from_json(value);
    return *_round_datas;
}

void mgr_game::store_round_datas() {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [stage, state] : round_datas()) out[stage_key(stage)] = state.to_json();
    store_if_changed("roundData", std::move(out));
}

// from_tables decides what happens when no object is stored: true fills the list from the tables
// and stores it, false leaves it empty.
void mgr_game::load_stages_status(bool from_tables) {
    _unlocked.emplace();
    auto stored = kobaltix().get_app_value("stages_status");
    if (stored.is_object()) {
        const auto& list = kx::field(stored, "unlocked");
        if (list.is_array())
            for (const auto& id : list)
                if (auto n = to_id(id)) _unlocked->push_back(*n);
        // A stored object ends the load even if its list is missing or empty, so the tables do not
        // open packs again over a stored state.
        return;
    }
    if (!from_tables) return;
    std::vector<int> ids = levels().get_stage_ids();
    // The list's order stands for the order of opening, so packs open from the start are put in by
    // ascending id.
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
        if (auto info = levels().get_stage_info(id); info && info->unlocked == 1) _unlocked->push_back(id);
    store_stages_status();
}

void mgr_game::store_stages_status() {
    // _unlocked has to be loaded before this call, as both callers see to. The nested braces build
    // an object with one key, not an array.
    kobaltix().set_app_value("stages_status", {{"unlocked", *_unlocked}});
}

// ---- Reminders

void mgr_game::makeNotification(const round_record& round) {
    if (utils().is_simulator()) return;
    auto& fw = kobaltix();
    auto on = fw.get_app_value("notification");
    // The switch may be stored as a boolean or as a number, so both false and 0 turn the reminders
    // off.
    if (on == false || kx::to_number(on) == 0.0) return;
    auto& notes = _reg.engine().notifications();
    // Without this, the reminders of an earlier round would still fire beside the new ones.
    notes.cancel_all();
    // The answer waits twice this long: the two reminders come after 86400 and 172800 seconds, or
    // after 300 and 600 with the debug value set.
    int64_t delay = kx::is_set(fw.get_app_value("debugnotification")) ? short_reminder_s : reminder_s;
    auto& lang = _reg.get<kx::mgr_lang>();
    // Read once, so both delays count from the same moment.
    int64_t now = _reg.engine().now();
    notes.schedule(lang.getString("guessNotification", kx::utf8_sub(round.answernospace, 1, 1)), delay,
                   reminder_sound, now);
    notes.schedule(lang.getString("answerNotification", replace_brace(round.answer)), 2 * delay, reminder_sound, now);
}

// ---- Beat line

namespace {

// Entry i of the beat table, from 1. A table shorter than the levels need gives its
// nearest entry, and an empty one 0, so the line never shows a made-up figure.
double beat_entry(const nlohmann::json& table, int64_t i) {
    if (!table.is_array() || table.empty()) return 0;
    int64_t n = static_cast<int64_t>(table.size());
    // Clamping comes before the step to a zero-based index: in a table of 100, entry 0 reads index
    // 0 and entry 101 reads index 99.
    return kx::number_or(table[static_cast<size_t>(std::clamp<int64_t>(i, 1, n) - 1)]);
}

}  // namespace

// The table's fractions become a percentage. From x = 2 up the figure is drawn at random within
// the level's range, so two calls at the same level may differ.
double mgr_game::getBeat() {
    // Stage 1's round is looked up only for its level: the round in play stays the held one.
    auto held = _cur_round;
    auto round = getCurRoundObj(1);
    _cur_round = held;
    auto* ids = levels().get_stage_levelids(1);
    int64_t count = ids ? static_cast<int64_t>(ids->size()) : 0;
    int64_t x = (round ? round->id : count) - 1;
    const auto& table = gamedata["percent"];
    int64_t n = table.is_array() ? static_cast<int64_t>(table.size()) : 0;
    double value = 0;
    if (x == 0) {
        value = 0;
    } else if (x == count) {
        value = beat_entry(table, n);
    } else if (x == 1) {
        value = beat_entry(table, 1);
    } else {
        // The range runs between the midpoints to the entries before and after, so the ranges of
        // neighbouring levels meet without overlapping. Entries 0.30, 0.32 and 0.36 around x give
        // 0.31 to 0.34; k = 50 then gives 0.325, returned as 32.5.
        double lo = (beat_entry(table, x) + beat_entry(table, x - 1)) / 2;
        double hi = (beat_entry(table, x) + beat_entry(table, x + 1)) / 2;
        int k = std::uniform_int_distribution<int>(1, 100)(_reg.engine().rng());
        value = lo + (hi - lo) * k / 100;
    }
    // The nudge keeps a fraction such as 0.3742, stored as 0.37419999..., at 37.42.
    return std::floor(value * 10000 + 1e-7) / 100;
}

// ---- Round texts

namespace {

// The first "(" + ASCII letters + ")" of the answer and the punctuation right after it.
std::optional<std::string> clear_group(std::string_view answer) {
    // A failed candidate does not end the search: in "(4) (US)! x" the first group is passed over
    // for its digit, and the result is "(US)!".
    for (size_t open = answer.find('('); open != std::string_view::npos; open = answer.find('(', open + 1)) {
        size_t close = open + 1;
        while (close < answer.size() && is_ascii_letter(answer[close])) ++close;
        // Refuses an empty group, one that is not closed, and one with anything but ASCII letters
        // inside.
        if (close == open + 1 || close >= answer.size() || answer[close] != ')') continue;
        size_t end = close + 1;
        while (end < answer.size() && is_ascii_punct(answer[end])) ++end;
        return std::string(answer.substr(open, end - open));
    }
    return std::nullopt;
}

}  // namespace

// The group is taken from the plain answer, since its letters are already hidden in the masked
// text, and is then put over the masked parentheses. "AB(CD)!" is first masked as "_ _ (_ _ )!"
// and comes out as "_ _ CD!".
std::string mgr_game::masked_answer(std::string_view answer) {
    std::string masked;
    for (size_t at = 0; at < answer.size();) {
        // Steps by whole UTF-8 characters, so a multi-byte letter gives one blank and not one per
        // byte.
        size_t n = kx::utf8_char_size(answer, at);
        // A character beyond ASCII is one the player types, so it is hidden as a letter is.
        bool hidden = n > 1 || std::isalnum(static_cast<unsigned char>(answer[at]));
        masked += hidden ? std::string("_ ") : std::string(answer.substr(at, n));
        at += n;
    }
    auto group = clear_group(answer);
    if (!group) return masked;
    size_t open = masked.find('('), close = masked.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return masked;
    size_t end = close + 1;
    while (end < masked.size() && is_ascii_punct(masked[end])) ++end;
    masked.replace(open, end - open, *group);
    // This has to come last because the parentheses mark the place to replace. An answer without a
    // clear group returns earlier and keeps its own.
    std::erase_if(masked, [](char c) { return c == '(' || c == ')'; });
    return masked;
}

std::string mgr_game::getRoundText(const round_record& round) {
    if (rules().riddle_card) return kx::text_or(round.entry_field("riddle"));
    std::string keys;
    // Key slots count from 1, and each key but the first gets a space before it.
    for (int slot = 1; slot <= round.key_count(); ++slot) keys += (slot > 1 ? " " : "") + round.key(slot);
    auto& lang = _reg.get<kx::mgr_lang>();
    return lang.getString("round_text", masked_answer(round.answer), kx::utf8_length(round.answernospace), keys);
}

nlohmann::json mgr_game::share_round_params(const round_record& round) {
    nlohmann::json params = {{"fn", round.imageFile},
                             {"round_text", getRoundText(round)},
                             {"answer", round.answer},
                             {"letter_nums", kx::utf8_length(round.answernospace)},
                             {"app_name", kobaltix().get_app_info("target_name")}};
    // Only a guide round carries its level on the record; a regular round's table field
    // `level` is its level group, not a level.
    if (round.stageid == 0 && !round.entry_field("level").is_null()) params["level"] = round.entry_field("level");
    return params;
}

// An unknown level count is shared as 0. No image is passed, so share_round uses the picture named
// by the language texts.
void mgr_game::share_all_done(const std::string& scene_name, const std::string& service, int stageid) {
    nlohmann::json params = {{"allroundcount", levels().get_stage_level_count(stageid).value_or(0)},
                             {"app_name", kobaltix().get_app_info("target_name")}};
    share_round(scene_name, service, "alldone", params);
}

// ---- Sharing

namespace {

// The most specific existing key first: kind and service, then kind, then the general one.
nlohmann::json share_keys(const std::string& base, const std::string& kind, const std::string& service) {
    // Base "share_title" with kind "guess" and service "twitter" gives share_title_guess_twitter,
    // share_title_guess and share_title. The braces make a json array, whose order is the order of
    // preference.
    return {base + "_" + kind + "_" + service, base + "_" + kind, base};
}

}  // namespace

void mgr_game::share_round(const std::string& scene_name, const std::string& service, const std::string& kind,
                           const nlohmann::json& params, const platform::object_ptr& image) {
    auto& fw = kobaltix();
    std::string svc = service;
    // An empty service asks for the chooser, but without Twitter that step is skipped and Facebook
    // is used. This has to be settled before the texts are looked up, because the service is part
    // of their keys.
    if (svc.empty() && !fw.share_is_available("twitter")) svc = "facebook";
    auto& lang = _reg.get<kx::mgr_lang>();
    kx::share_options record{lang.getString(share_keys("share_image", kind, svc), params), platform::base_dir::resource,
                             lang.getString(share_keys("share_message", kind, svc), params),
                             lang.getString(share_keys("share_title", kind, svc), params), svc};
    // The chooser gets the plain placeholders and the kind instead of the record, since the
    // service is still open. Null placeholders turn into an object when the kind is set on them.
    if (svc.empty()) {
        kx::popup_options options;
        options.isModal = true;
        options.effect = "fromBottom";
        options.bgalpha = 0.5;
        options.params = params;
        // The chooser shares with the kind it was opened for.
        if (options.params.is_null() || options.params.is_object()) options.params["kind"] = kind;
        // The game may bring its own popup manager under the common name.
        if (auto* popups = _reg.bound_as<kx::mgr_popup>("mgr_popup")) popups->show("pop_share", options);
        return;
    }
    // Tested before the target, so a picture passed in skips the copying below on every target.
    if (image) {
        fw.share_msg_with_imageobj(scene_name, record, image);
        return;
    }
    if (utils().get_target() != "apple") {
        // Some stores cannot hand a resource picture to another app: a copy in the
        // temporary directory goes instead. A missing copy still lets the text go.
        auto& share = _reg.get<kx::mod_share>();
        share.copy_out_picture(record.img_file, platform::base_dir::resource, platform::base_dir::temporary);
        fw.share_msg(scene_name, {kx::mod_share::share_picture_name(record.img_file), platform::base_dir::temporary,
                                  record.message, "", svc});
        return;
    }
    fw.share_msg(scene_name, record);
}

}  // namespace game
