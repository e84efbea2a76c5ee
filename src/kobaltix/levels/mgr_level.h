#pragma once
// The level manager. At start-up it loads the shipped stage and level tables
// ("kobaltix_app/level/stages.jsn", "levels.jsn", "params.jsn"), lays the stored lock, clear
// and star state over them, and from then on answers every question about stages and
// levels. It also keeps the books of a solved level: the game-network report, the
// completion counters and analytics, and the unlock of the next level.
//
// Ids are whole numbers from 1. A stage lists an ascending run of consecutive level ids and
// the stages in play order hold these runs one after the other, so level n + 1 follows
// level n and the highest level id is the level count; the next-level unlock relies on it.
//
// An operation that takes a stage id uses, without one, the stage of the current level;
// one that takes a level id uses the current level. An id the tables do not hold gives
// nothing from the lookups and is left alone by the setters.
//
// The progress is kept in the data-store section "levels" under "level_config": the current
// level, and per stage and level the lock, clear and star state. Every change writes that
// whole record before it returns; a start without a change writes nothing.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_levelhelper;
class mgr_res;
class mod_data;

struct level_info {
    int id = 0;
    int stageid = 0;
    // Position from 1 in the stage's level list: the level number the screens show.
    int sub_index = 0;
    // Neighbours in one chain over every level of every stage in play order; none at the ends.
    std::optional<int> prev_levelid, next_levelid;
    double star = 0;
    int clear = 0;     // 1 once solved
    int unlocked = 0;  // 1 or 0
    std::string title;  // the answer text; "" without a table entry
    // The level's entry of "levels.jsn", whole; null when the table has none.
    nlohmann::json jsninfo;
    // The game's round builder keeps its round fields here; they stay on the level for the
    // run, so every holder of the record sees them.
    std::any round;

    bool has_jsninfo() const { return !jsninfo.is_null(); }
};

struct stage_info {
    int id = 0;
    // The stages before and after it in play order; none for the first and the last.
    std::optional<int> prev_stageid, next_stageid;
    int unlocked = 0;
    std::string title;
    int levelcount = 0;
    std::vector<int> levelids;  // in the order of the table's "levels" text
    nlohmann::json jsninfo;     // the stage's entry of "stages.jsn"
    // The level the stage remembers as its own current one; stored as "_levelid".
    std::optional<int> current_levelid;
    // Only in the copies get_stage_info gives with levels: each level of the stage to the
    // manager's own record.
    std::map<int, level_info*> levels;
};

struct level_cfg {
    int current_level = 1;  // stored as "_level"
    int stage_count = 0;
    int level_count = 0;
    std::map<int, stage_info> stages;
    std::map<int, level_info> levels;
    nlohmann::json params = nlohmann::json::object();  // from "params.jsn"
};

class mgr_level : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_level";
    static constexpr const char* table_folder = "kobaltix_app/level/";
    static constexpr const char* section = "levels";
    static constexpr const char* storage_key = "level_config";

    explicit mgr_level(registry& reg);

    // Set once the player used a hint or tool; the rate prompts read and clear it.
    bool clicked = false;

    // Loads the tables and the stored progress. Runs once, at start-up.
    void init();

    int get_current_levelid() const { return _cfg.current_level; }
    std::optional<int> get_current_stageid() const;
    std::optional<int> get_stageid(std::optional<int> levelid = std::nullopt) const;
    // Makes the level current: unlocks it, then its stage, where locked; remembers it as the
    // stage's level and as the current one; saves. False for a level the tables lack.
    bool set_current_levelid(int levelid);
    // The stage's remembered level, else its first.
    std::optional<int> get_stage_current_levelid(std::optional<int> stageid = std::nullopt) const;
    std::optional<int> get_next_levelid(std::optional<int> levelid = std::nullopt) const;
    std::optional<int> get_prev_levelid(std::optional<int> levelid = std::nullopt) const;
    // False at the end of the chain.
    bool set_current_levelid_to_next();
    bool set_current_levelid_to_prev();

    int get_total_level_count() const { return _cfg.level_count; }
    int get_total_stage_count() const { return _cfg.stage_count; }
    std::optional<int> get_stage_level_count(std::optional<int> stageid = std::nullopt) const;
    // A new list, in play order.
    std::vector<int> get_stage_ids() const;
    // The stage's own list, not a copy (the game sorts it in place); nullptr for no stage.
    std::vector<int>* get_stage_levelids(std::optional<int> stageid = std::nullopt);
    std::optional<int> get_stage_levelid_index(std::optional<int> levelid = std::nullopt) const;
    std::optional<std::string> get_stage_name(std::optional<int> stageid = std::nullopt) const;
    std::optional<std::string> get_level_name(std::optional<int> levelid = std::nullopt) const;

    // With levels, every level of the stage is unlocked too; either way one write.
    void set_stage_unlock(std::optional<int> stageid = std::nullopt, bool with_levels = false);
    void set_level_unlock(std::optional<int> levelid = std::nullopt);
    void set_all_unlock();
    bool get_stage_locked(std::optional<int> stageid = std::nullopt) const;
    bool get_level_locked(std::optional<int> levelid = std::nullopt) const;

    // The books of a solved level (see the .cpp); true when it has no successor, the last
    // level of the game.
    bool set_level_clear(std::optional<int> levelid, double star = 0);
    bool get_level_clear(std::optional<int> levelid = std::nullopt) const;
    std::optional<double> get_level_star_count(std::optional<int> levelid = std::nullopt) const;
    std::optional<double> get_stage_star_count(std::optional<int> stageid = std::nullopt) const;
    std::optional<int> get_stage_clear_count(std::optional<int> stageid = std::nullopt) const;
    // True when every level of the stage is clear.
    bool get_stage_clear(std::optional<int> stageid = std::nullopt) const;

    // The manager's own record: what a caller changes on it everybody sees. nullptr for none.
    level_info* get_level_info(std::optional<int> levelid = std::nullopt);
    // A copy: changing it changes nothing here. With levels the copy's `levels` points at
    // the manager's own level records.
    std::optional<stage_info> get_stage_info(std::optional<int> stageid = std::nullopt, bool with_levels = false);

    // Merges the pairs of the object into the parameters.
    void set_params(const nlohmann::json& pairs);
    const nlohmann::json& params() const { return _cfg.params; }

    // A level was started: the level counters count it.
    void level_begin();
    // The game-network report (unless the app value "backdoorclear" is set), then the
    // completion counters and analytics.
    void level_complete(std::optional<int> levelid = std::nullopt);
    // The ads hub's rate / message / full-screen chain for the current screen, tag "levelend".
    void show_level_end_ad();
    // A hint was used: marks `clicked`, logs the use and offers the after-use rate prompt.
    void click_hint();

    const level_cfg& cfg() const { return _cfg; }
    // The stored progress record as it is kept in memory.
    const nlohmann::json& storage() const { return _storage; }

private:
    struct level_tables;
    bool read_tables(level_tables& tables) const;
    void load_stages(level_tables& tables);
    void load_stage(const nlohmann::json& entry, const std::string& order_key, level_tables& tables,
                    std::optional<int>& prev_stage, level_info*& prev_level);
    void load_level(level_info& level, int levelid, int sub_index, const stage_info& stage, level_tables& tables,
                    level_info*& prev_level);
    std::vector<int> expand_levels(const nlohmann::json& text, const std::string& order_key) const;
    // The chain runs over the levels in the order they were loaded.
    void check_level_chain(const std::vector<int>& play_order) const;

    // The stored entry of a stage or level, made from the given defaults when missing.
    nlohmann::json& stored_stage(int stageid, int unlocked);
    nlohmann::json& stored_level(int levelid, int unlocked);
    // Entry n of a stored list belongs to id n; `strays` are the positions of entries that
    // stand elsewhere, so a look-up never scans the whole list.
    static nlohmann::json* find_stored(nlohmann::json& list, std::vector<size_t>& strays, const char* id_key, int id);
    static nlohmann::json& place_stored(nlohmann::json& list, std::vector<size_t>& strays, int id, nlohmann::json entry);
    static std::vector<size_t> stray_positions(const nlohmann::json& list, const char* id_key);
    void save();

    int resolve_level(std::optional<int> levelid) const { return levelid.value_or(_cfg.current_level); }
    std::optional<int> resolve_stage(std::optional<int> stageid) const;
    const level_info* find_level(std::optional<int> levelid) const;
    level_info* find_level(std::optional<int> levelid);
    const stage_info* find_stage(std::optional<int> stageid) const;
    stage_info* find_stage(std::optional<int> stageid);

    // Reached when used: the counters and the facade are built after us or on us.
    mgr_levelhelper& helper();

    registry& _reg;
    log& _log;
    mod_data& _data;
    mgr_res& _res;
    level_cfg _cfg;
    nlohmann::json _storage = nlohmann::json::object();
    std::vector<size_t> _stray_stages, _stray_levels;
    // Set while a stage unlocks its levels, so that only one write follows.
    bool _save_busy = false;
};

}  // namespace kx
