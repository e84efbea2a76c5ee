/*
 * Builds the stages and levels from three tables, lays the player's stored progress over them and
 * answers questions about the result. Progress lives twice: in _cfg, which the lookups read, and
 * in the JSON of _storage, which save hands to the data store; each change has to update both.
 * init comes first and rebuilds _cfg, linking stages and levels into chains in play order.
 * Finishing a level goes through set_level_clear, which reports to the game network and the
 * helper, records stars and clear flag, and unlocks the next level.
 */
#include "kobaltix/levels/mgr_level.h"

#include "kobaltix/levels/level_hooks.h"
#include "kobaltix/core/log.h"
#include "kobaltix/levels/mgr_levelhelper.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <limits>

namespace kx {

namespace {

const std::string stages_file = std::string(mgr_level::table_folder) + "stages.jsn";
const std::string levels_file = std::string(mgr_level::table_folder) + "levels.jsn";
const std::string params_file = std::string(mgr_level::table_folder) + "params.jsn";

// Keeps the stored progress from being written until the outermost change is done, so a
// change made of several smaller ones writes once.
class save_batch {
public:
    explicit save_batch(bool& busy) : _busy(busy), _was(busy) { _busy = true; }
    // Puts back the earlier value instead of false, so an inner batch cannot end an outer one: in
    // set_all_unlock the flag stays true after each set_stage_unlock. The destructor does not
    // save, so the code that opened the batch calls save once the scope is closed.
    ~save_batch() { _busy = _was; }
    save_batch(const save_batch&) = delete;
    save_batch& operator=(const save_batch&) = delete;

private:
    bool& _busy;
    bool _was;
};

// The level id a key of "levels.jsn" names: the key is the id as the id is printed
// ("7", never "07" or "7.0"), as only such a key is ever looked up.
std::optional<int> id_of_key(std::string_view key) {
    // Ten digits are enough for the largest int, 2147483647, and keep the int64_t sum below from
    // overflowing; "2147483648" passes this line and is turned away by the range check after the
    // loop.
    if (key.empty() || key.size() > 10 || key[0] == '0') return std::nullopt;
    int64_t id = 0;
    for (char c : key) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    if (id > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(id);
}

}  // namespace

// Working data for one init call. level_entries points into levels, so that object must not gain
// or lose keys once index_levels has run.
struct mgr_level::level_tables {
    nlohmann::json stages, levels, params;
    // The entries of "levels.jsn" by the id their key names, in id order; each is moved to
    // its level. Levels are loaded in id order, so the next one wanted is mostly the next here.
    std::vector<std::pair<int, nlohmann::json*>> level_entries;
    size_t next_entry = 0;
    // The level ids as they were loaded, in play order.
    std::vector<int> play_order;

    void index_levels() {
        level_entries.reserve(levels.size());
        // get_ref throws if levels is not an object, so read_tables has to succeed first. The sort
        // below moves the pairs and not the entries, which keeps the pointers good.
        for (auto& [key, entry] : levels.get_ref<nlohmann::json::object_t&>())
            if (auto id = id_of_key(key)) level_entries.emplace_back(*id, &entry);
        std::sort(level_entries.begin(), level_entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Tries the entry after the last one taken and falls back to a binary search. With entries 1,
    // 2, 3, 10 and 3 just taken, asking for 10 hits at once, while asking for 2 searches and sets
    // the cursor back to 3. An id without an entry gives null and leaves the cursor alone. Since
    // the entry is moved out, each id can be taken only once.
    nlohmann::json take_level_entry(int levelid) {
        size_t at = next_entry;
        if (at >= level_entries.size() || level_entries[at].first != levelid) {
            auto it = std::lower_bound(level_entries.begin(), level_entries.end(), levelid,
                                       [](const auto& entry, int id) { return entry.first < id; });
            if (it == level_entries.end() || it->first != levelid) return nullptr;
            at = static_cast<size_t>(it - level_entries.begin());
        }
        next_entry = at + 1;
        return std::move(*level_entries[at].second);
    }
};

mgr_level::mgr_level(registry& reg)
    : _reg(reg), _log(reg.get<log>()), _data(reg.get<mod_data>()),
      _res(reg.get<mgr_res>()) {}

mgr_levelhelper& mgr_level::helper() { return _reg.get<mgr_levelhelper>(); }

// ---- Loading

void mgr_level::init() {
    // Starting from an empty configuration lets a second init rebuild instead of add. Pointers to
    // stages or levels handed out earlier are dead after this line.
    _cfg = level_cfg{};
    _storage = _data.get(section, storage_key);
    if (!_storage.is_object()) _storage = nlohmann::json::object();
    if (auto stored = to_integer(field(_storage, "_level"))) _cfg.current_level = static_cast<int>(*stored);
    for (const char* list : {"stages", "levels"})
        if (!_storage[list].is_array()) _storage[list] = nlohmann::json::array();
    // The stray positions must be known before the tables load, because load_stage and load_level
    // already search the stored lists through find_stored.
    _stray_stages = stray_positions(_storage["stages"], "stageid");
    _stray_levels = stray_positions(_storage["levels"], "id");

    level_tables tables;
    // Leaving here keeps the stored progress in _storage as it was read, with no stages or levels
    // to play.
    if (!read_tables(tables)) return;
    tables.index_levels();
    load_stages(tables);
    for (const auto& entry : tables.params)
        if (auto name = to_text(field(entry, "name"))) _cfg.params[*name] = field(entry, "value");
    check_level_chain(tables.play_order);
    // Nothing is written here: until the first change every start rebuilds the same state.
}

// Goes on after a bad table so that one start logs every table at fault. The file check serves
// only the wording of the log.
bool mgr_level::read_tables(level_tables& tables) const {
    struct wanted {
        const std::string& name;
        nlohmann::json& into;
        bool list;
    };
    bool complete = true;
    for (const wanted& w : {wanted{stages_file, tables.stages, false}, wanted{levels_file, tables.levels, false},
                            wanted{params_file, tables.params, true}}) {
        w.into = _res.readObjfromFile(w.name);
        if (w.list ? w.into.is_array() : w.into.is_object()) continue;
        bool exists = _reg.get<mod_utils>().file_exists(_res.getFileName(w.name));
        _log.error("mgr_level  level table missing or unreadable, no stages or levels loaded", w.name,
                   exists ? "unreadable" : "missing");
        complete = false;
    }
    return complete;
}

void mgr_level::load_stages(level_tables& tables) {
    // The keys give the play order, "1" up to the stage count. A gap or a stray key is a
    // broken table: say so, and still play the stages that are there, in key order.
    std::map<int64_t, std::string> order;
    // The JSON object yields its keys as text, with "10" before "2"; the map keyed by number
    // restores the play order. A key counts only when its number prints back to the same text, so
    // "07" is not taken for 7.
    for (const auto& [key, entry] : tables.stages.items()) {
        auto n = to_integer(nlohmann::json(key));
        if (n && *n >= 1 && number_text(static_cast<double>(*n)) == key) order[*n] = key;
        else _log.error("mgr_level  stage key is no play position, skipped", stages_file, key);
    }
    int64_t expected = 1;
    for (const auto& [n, key] : order) {
        // With keys 1, 2 and 5, expected is 3 when n is 5, and the log names 3 to 4 as missing.
        if (n != expected)
            _log.error("mgr_level  stage table has a gap in its keys", stages_file, "missing from", expected, "to", n - 1);
        expected = n + 1;
    }
    std::optional<int> prev_stage;
    level_info* prev_level = nullptr;
    for (const auto& [n, key] : order) load_stage(tables.stages[key], key, tables, prev_stage, prev_level);
}

// prev_stage and prev_level carry over from one call to the next, so the last level of a stage
// links to the first level of the following one. A stage skipped here touches neither, and the
// chain closes over it.
void mgr_level::load_stage(const nlohmann::json& entry, const std::string& order_key, level_tables& tables,
                           std::optional<int>& prev_stage, level_info*& prev_level) {
    auto id = to_integer(field(entry, "stageid"));
    if (!id || *id < 1) {
        _log.error("mgr_level  stage without a valid stageid, skipped", stages_file, order_key);
        return;
    }
    int stageid = static_cast<int>(*id);
    if (_cfg.stages.count(stageid)) {
        _log.error("mgr_level  stage id listed twice, skipped", stages_file, order_key, stageid);
        return;
    }
    stage_info& stage = _cfg.stages[stageid];
    stage.id = stageid;
    stage.levelids = expand_levels(field(entry, "levels"), order_key);
    if (prev_stage) {
        _cfg.stages[*prev_stage].next_stageid = stageid;
        stage.prev_stageid = *prev_stage;
    }
    prev_stage = stageid;
    int table_unlocked = static_cast<int>(integer_or(field(entry, "unlocked"), 0));
    stage.title = text_or(field(entry, "title"));
    stage.levelcount = static_cast<int>(stage.levelids.size());
    stage.jsninfo = entry;

    // A stage without stored progress gets an entry with the table's unlocked flag. From then on
    // the stored flag wins, so a later change of the table does not reach a player whose progress
    // was saved.
    const nlohmann::json& stored = stored_stage(stageid, table_unlocked);
    stage.unlocked = static_cast<int>(integer_or(field(stored, "unlocked"), table_unlocked));
    if (auto remembered = to_integer(field(stored, "_levelid"))) stage.current_levelid = static_cast<int>(*remembered);

    std::vector<int> kept;
    for (int levelid : stage.levelids) {
        // Ids mostly come in ascending order, so the end is where a new one goes.
        size_t known = _cfg.levels.size();
        // try_emplace leaves an existing level untouched, and the unchanged map size then shows
        // that an earlier stage, or this one, already listed the id. The end is just a hint: an id
        // out of order is still put in its right place.
        level_info& level = _cfg.levels.try_emplace(_cfg.levels.end(), levelid)->second;
        if (_cfg.levels.size() == known) {
            _log.error("mgr_level  level listed by two stages, kept in the first", stages_file, order_key, levelid);
            continue;
        }
        kept.push_back(levelid);
        load_level(level, levelid, static_cast<int>(kept.size()), stage, tables, prev_level);
    }
    // Dropped duplicates must leave the id list and the count as well, or the stage would count
    // levels that belong elsewhere. The sub_index given above already skips them and runs from 1
    // without gaps.
    if (kept.size() != stage.levelids.size()) {
        stage.levelids = std::move(kept);
        stage.levelcount = static_cast<int>(stage.levelids.size());
    }
    _cfg.stage_count += 1;
}

void mgr_level::load_level(level_info& level, int levelid, int sub_index, const stage_info& stage,
                           level_tables& tables, level_info*& prev_level) {
    level.id = levelid;
    level.stageid = stage.id;
    level.sub_index = sub_index;
    if (prev_level) {
        prev_level->next_levelid = levelid;
        level.prev_levelid = prev_level->id;
    }
    // Keeping this address is possible because map elements do not move when more levels are
    // added.
    prev_level = &level;
    tables.play_order.push_back(levelid);
    // Moved, not copied: a copy costs as much again as the parse. The entries stay where the
    // parse put them, in the file's order of keys ("1", "10", "100", ...).
    level.jsninfo = tables.take_level_entry(levelid);
    const nlohmann::json& entry = level.jsninfo;
    int table_unlocked = static_cast<int>(integer_or(field(entry, "unlocked"), 0));
    level.title = text_or(field(entry, "title"));

    const nlohmann::json& stored = stored_level(levelid, table_unlocked);
    level.star = number_or(field(stored, "star"), 0);
    level.clear = static_cast<int>(integer_or(field(stored, "clear"), 0));
    level.unlocked = static_cast<int>(integer_or(field(stored, "unlocked"), table_unlocked));
    _cfg.level_count += 1;
}

// Reads a comma-separated list of ids and ranges: "1-3,7" gives 1, 2, 3, 7. A single id is a range
// whose last equals its first, and pieces after a second dash are ignored. A bad item, such as the
// backward range "5-3", is logged and skipped while the rest still counts.
std::vector<int> mgr_level::expand_levels(const nlohmann::json& text, const std::string& order_key) const {
    std::vector<int> ids;
    auto whole = to_text(text);
    if (!whole) {
        _log.error("mgr_level  stage lists no levels", stages_file, order_key);
        return ids;
    }
    for (const std::string& item : mod_utils::split(",", *whole).value_or(std::vector<std::string>{})) {
        auto pieces = mod_utils::split("-", item).value_or(std::vector<std::string>{});
        auto first = pieces.empty() ? std::nullopt : to_integer(nlohmann::json(pieces[0]));
        auto last = pieces.size() >= 2 ? to_integer(nlohmann::json(pieces[1])) : first;
        if (!first || !last || *first < 1) {
            _log.error("mgr_level  level item is no id or range, skipped", stages_file, order_key, item);
            continue;
        }
        if (*last < *first) {
            _log.error("mgr_level  level range gives no level", stages_file, order_key, item);
            continue;
        }
        for (int64_t id = *first; id <= *last; ++id) ids.push_back(static_cast<int>(id));
    }
    if (ids.empty()) _log.error("mgr_level  stage lists no levels", stages_file, order_key, *whole);
    return ids;
}

// Reports the first break and stops, as one missing id would put all later ones out of step: for
// 1, 2, 4, 5 it logs expected 3, found 4. Nothing is repaired or removed.
void mgr_level::check_level_chain(const std::vector<int>& play_order) const {
    // The next-level unlock and the score count on level n + 1 following level n.
    int expected = 1;
    for (int id : play_order) {
        if (id != expected) {
            _log.error("mgr_level  level ids do not run 1, 2, 3 ... in play order", stages_file, "expected", expected,
                       "found", id);
            return;
        }
        ++expected;
    }
}

// ---- Stored progress

std::vector<size_t> mgr_level::stray_positions(const nlohmann::json& list, const char* id_key) {
    std::vector<size_t> out;
    // Slot i should hold id i + 1. A null slot is mere padding and no stray, but an entry without
    // a usable id reads as -1 and counts as one.
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].is_null() && integer_or(field(list[i], id_key), -1) != static_cast<int64_t>(i + 1)) out.push_back(i);
    return out;
}

// Looks first in the slot the id implies, id 5 at index 4, and then through the strays. The
// pointer goes into the list itself, so it must not be kept across a call that may add an entry,
// since growth can move the elements.
nlohmann::json* mgr_level::find_stored(nlohmann::json& list, std::vector<size_t>& strays, const char* id_key, int id) {
    // A hand-edited or older list may hold an entry away from its slot; only those are searched.
    if (id >= 1 && static_cast<size_t>(id) <= list.size()) {
        nlohmann::json& at = list[static_cast<size_t>(id - 1)];
        if (integer_or(field(at, id_key), -1) == id) return &at;
    }
    for (size_t i : strays)
        if (i < list.size() && integer_or(field(list[i], id_key), -1) == id) return &list[i];
    return nullptr;
}

nlohmann::json& mgr_level::place_stored(nlohmann::json& list, std::vector<size_t>& strays, int id,
                                        nlohmann::json entry) {
    // Fills the list with nulls up to the wanted slot: for id 5 in a list of two, indexes 2 to 4
    // are added and the entry then replaces the null at index 4.
    size_t at = static_cast<size_t>(std::max(id, 1) - 1);
    while (list.size() <= at) list.push_back(nullptr);
    // A slot that holds another id's entry keeps it; the new entry goes to the end.
    if (!list[at].is_null()) {
        list.push_back(std::move(entry));
        // Without this note find_stored would miss the appended entry, and the next call for the
        // same id would append another.
        strays.push_back(list.size() - 1);
        return list.back();
    }
    list[at] = std::move(entry);
    return list[at];
}

// The unlocked argument matters only when a new entry is made; one already there is returned as it
// is. Callers that change the flag therefore still assign it on the result.
nlohmann::json& mgr_level::stored_stage(int stageid, int unlocked) {
    nlohmann::json& list = _storage["stages"];
    if (auto* found = find_stored(list, _stray_stages, "stageid", stageid)) return *found;
    return place_stored(list, _stray_stages, stageid, {{"stageid", stageid}, {"unlocked", unlocked}});
}

nlohmann::json& mgr_level::stored_level(int levelid, int unlocked) {
    nlohmann::json& list = _storage["levels"];
    if (auto* found = find_stored(list, _stray_levels, "id", levelid)) return *found;
    // Copied from one made once: a first start makes one for every level.
    static const nlohmann::json fresh = {{"id", 0}, {"star", 0}, {"clear", 0}, {"unlocked", 0}};
    nlohmann::json entry = fresh;
    entry["id"] = levelid;
    entry["unlocked"] = unlocked;
    return place_stored(list, _stray_levels, levelid, std::move(entry));
}

void mgr_level::save() {
    // Inside a batch this does nothing and keeps no reminder, so the outermost change has to call
    // save itself after its batch ends.
    if (_save_busy) return;
    _data.set(section, storage_key, _storage);
}

// ---- Lookups

std::optional<int> mgr_level::resolve_stage(std::optional<int> stageid) const {
    // An empty stage id stands for the stage of the current level, and stays empty when that level
    // is not in the tables.
    return stageid ? stageid : get_current_stageid();
}

const level_info* mgr_level::find_level(std::optional<int> levelid) const {
    auto it = _cfg.levels.find(resolve_level(levelid));
    return it == _cfg.levels.end() ? nullptr : &it->second;
}

level_info* mgr_level::find_level(std::optional<int> levelid) {
    // The const overload does the search; dropping const is allowed because this overload runs on
    // a non-const manager.
    return const_cast<level_info*>(std::as_const(*this).find_level(levelid));
}

const stage_info* mgr_level::find_stage(std::optional<int> stageid) const {
    auto id = resolve_stage(stageid);
    if (!id) return nullptr;
    auto it = _cfg.stages.find(*id);
    return it == _cfg.stages.end() ? nullptr : &it->second;
}

stage_info* mgr_level::find_stage(std::optional<int> stageid) {
    return const_cast<stage_info*>(std::as_const(*this).find_stage(stageid));
}

std::optional<int> mgr_level::get_current_stageid() const { return get_stageid(_cfg.current_level); }

std::optional<int> mgr_level::get_stageid(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? std::optional<int>(level->stageid) : std::nullopt;
}

// Prefers the level last made current in this stage and otherwise takes the stage's first. An
// unknown stage, or one with neither, gives nothing.
std::optional<int> mgr_level::get_stage_current_levelid(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    if (!stage) return std::nullopt;
    if (stage->current_levelid) return stage->current_levelid;
    if (stage->levelids.empty()) return std::nullopt;
    return stage->levelids.front();
}

std::optional<int> mgr_level::get_next_levelid(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? level->next_levelid : std::nullopt;
}

std::optional<int> mgr_level::get_prev_levelid(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? level->prev_levelid : std::nullopt;
}

std::optional<int> mgr_level::get_stage_level_count(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    return stage ? std::optional<int>(stage->levelcount) : std::nullopt;
}

std::vector<int> mgr_level::get_stage_ids() const {
    std::vector<int> ids;
    std::optional<int> at;
    // The map is sorted by id, which need not be the play order. The walk starts at the stage
    // without a predecessor and follows the links: stages played as 3, 1, 2 come out in that
    // order. The size limit below ends the walk even if the links formed a ring.
    for (const auto& [id, stage] : _cfg.stages)
        if (!stage.prev_stageid) at = id;
    while (at && ids.size() < _cfg.stages.size()) {
        ids.push_back(*at);
        at = _cfg.stages.at(*at).next_stageid;
    }
    return ids;
}

// Hands out the live list, not a copy: edits change the stage itself, and the pointer does not
// outlive the next init.
std::vector<int>* mgr_level::get_stage_levelids(std::optional<int> stageid) {
    stage_info* stage = find_stage(stageid);
    return stage ? &stage->levelids : nullptr;
}

std::optional<int> mgr_level::get_stage_levelid_index(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? std::optional<int>(level->sub_index) : std::nullopt;
}

std::optional<std::string> mgr_level::get_stage_name(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    return stage ? std::optional<std::string>(stage->title) : std::nullopt;
}

std::optional<std::string> mgr_level::get_level_name(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? std::optional<std::string>(level->title) : std::nullopt;
}

bool mgr_level::get_stage_locked(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    // An unknown stage answers false, the same as an unlocked one, so this cannot tell whether a
    // stage exists. get_level_locked works the same way.
    return stage && stage->unlocked == 0;
}

bool mgr_level::get_level_locked(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level && level->unlocked == 0;
}

bool mgr_level::get_level_clear(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level && level->clear == 1;
}

std::optional<double> mgr_level::get_level_star_count(std::optional<int> levelid) const {
    const level_info* level = find_level(levelid);
    return level ? std::optional<double>(level->star) : std::nullopt;
}

std::optional<double> mgr_level::get_stage_star_count(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    // Nothing means an unknown stage, while 0 means a known one without stars.
    if (!stage) return std::nullopt;
    double sum = 0;
    for (int id : stage->levelids)
        if (const level_info* level = find_level(id)) sum += level->star;
    return sum;
}

std::optional<int> mgr_level::get_stage_clear_count(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    if (!stage) return std::nullopt;
    int count = 0;
    for (int id : stage->levelids)
        if (get_level_clear(id)) ++count;
    return count;
}

bool mgr_level::get_stage_clear(std::optional<int> stageid) const {
    const stage_info* stage = find_stage(stageid);
    if (!stage) return false;
    // A stage left without levels counts as clear, since all_of is true for an empty list; an
    // unknown stage does not.
    return std::all_of(stage->levelids.begin(), stage->levelids.end(), [this](int id) { return get_level_clear(id); });
}

level_info* mgr_level::get_level_info(std::optional<int> levelid) { return find_level(levelid); }

// The stage's own fields are a copy, so changing them has no effect here. The entries of levels,
// filled only on request, point to the manager's live levels and go stale at the next init.
std::optional<stage_info> mgr_level::get_stage_info(std::optional<int> stageid, bool with_levels) {
    stage_info* stage = find_stage(stageid);
    if (!stage) return std::nullopt;
    stage_info copy = *stage;
    if (with_levels)
        for (int id : copy.levelids)
            if (level_info* level = find_level(id)) copy.levels[id] = level;
    return copy;
}

void mgr_level::set_params(const nlohmann::json& pairs) {
    if (!pairs.is_object()) return;
    // Merges: names not in pairs keep their value. The change stays in memory, so the next init
    // brings back the table's parameters.
    for (const auto& [name, value] : pairs.items()) _cfg.params[name] = value;
}

// ---- Changes

bool mgr_level::set_current_levelid(int levelid) {
    level_info* level = find_level(levelid);
    if (!level) return false;
    {
        // The unlocks below each call save, and the batch holds those back. The inner scope must
        // close before the save after it, which would otherwise find the flag still set and write
        // nothing.
        save_batch batch(_save_busy);
        if (level->unlocked == 0) set_level_unlock(levelid);
        stage_info* stage = find_stage(level->stageid);
        if (stage && stage->unlocked == 0) set_stage_unlock(stage->id);
        if (stage) {
            // The stage remembers its own current level beside the global one, so
            // get_stage_current_levelid can return to it after play has moved to another stage.
            stage->current_levelid = levelid;
            stored_stage(stage->id, stage->unlocked)["_levelid"] = levelid;
        }
        _cfg.current_level = levelid;
        _storage["_level"] = levelid;
    }
    save();
    return true;
}

bool mgr_level::set_current_levelid_to_next() {
    auto next = get_next_levelid();
    return next && set_current_levelid(*next);
}

bool mgr_level::set_current_levelid_to_prev() {
    auto prev = get_prev_levelid();
    return prev && set_current_levelid(*prev);
}

void mgr_level::set_stage_unlock(std::optional<int> stageid, bool with_levels) {
    stage_info* stage = find_stage(stageid);
    if (!stage) return;
    {
        save_batch batch(_save_busy);
        stage->unlocked = 1;
        stored_stage(stage->id, 1)["unlocked"] = 1;
        // The level unlocks run inside this batch, so a stage of 20 levels is saved once and not
        // 21 times.
        if (with_levels)
            for (int id : stage->levelids) set_level_unlock(id);
    }
    save();
}

void mgr_level::set_level_unlock(std::optional<int> levelid) {
    level_info* level = find_level(levelid);
    // Unknown ids are ignored, which lets set_level_clear ask for id + 1 without checking that
    // such a level exists.
    if (!level) return;
    level->unlocked = 1;
    stored_level(level->id, 1)["unlocked"] = 1;
    save();
}

void mgr_level::set_all_unlock() {
    {
        save_batch batch(_save_busy);
        for (int id : get_stage_ids()) set_stage_unlock(id, true);
    }
    save();
}

bool mgr_level::set_level_clear(std::optional<int> levelid, double star) {
    level_info* level = find_level(levelid);
    if (!level) return false;
    int id = level->id;
    // Has to run before the level is marked below, because level_complete adds one to the score
    // count for a level not yet clear.
    level_complete(id);
    {
        // Fetched after level_complete, not before: the hooks called there may add stored entries,
        // and growth of the list would leave an older reference dangling.
        nlohmann::json& stored = stored_level(id, level->unlocked);
        // Stars only rise: with 2 stored, a replay worth 1 changes nothing and one worth 3
        // replaces it. The clear flag is set either way.
        if (number_or(field(stored, "star"), 0) < star) {
            stored["star"] = star;
            level->star = star;
        }
        stored["clear"] = 1;
        level->clear = 1;
    }
    save();
    // Returns true only when no level follows. With 10 levels, clearing 9 unlocks 10 and returns
    // false, while clearing 10 returns true. The comparison of an id with a count holds because
    // ids are meant to run from 1 without gaps.
    if (id < _cfg.level_count) {
        set_level_unlock(id + 1);
        return false;
    }
    return true;
}

// ---- Play events

void mgr_level::level_begin() { helper().on_level_start(_cfg.current_level); }

void mgr_level::level_complete(std::optional<int> levelid) {
    const level_info* level = find_level(levelid);
    if (!level) return;
    int id = level->id;
    // With this value set the network hears nothing of the level or the score, but the helper
    // below is still told.
    if (!is_set(_data.get("app", "backdoorclear"))) {
        if (auto* network = _reg.bound_as<level_game_network>("mgr_gamenetworks")) {
            // Scored before this level is marked, so a level cleared again counts once.
            int64_t cleared = level->clear == 1 ? 0 : 1;
            // Each clear level is worth 10. With levels 1 to 3 clear, finishing 4 for the first
            // time sends 10 * (1 + 3) = 40; playing 3 again sends 30.
            for (int n = 1; n <= _cfg.level_count; ++n)
                if (get_level_clear(n)) ++cleared;
            network->onLevelComplete(id);
            network->setScore(10 * cleared);
        }
    }
    helper().on_level_complete(id);
}

void mgr_level::show_level_end_ad() {
    // With no ads module bound that offers the prompts, the end of a level shows nothing.
    if (auto* ads = _reg.bound_as<level_rate_prompts>("mod_ads"))
        ads->show_rate_mssage_screen_ad(_reg.engine().scenes().current(), "levelend", nullptr);
}

void mgr_level::click_hint() { helper().click_tools(nullptr, "hint"); }

}  // namespace kx
