#pragma once
// The game-state manager. It knows the rules of the build's game type, turns a level of
// the level manager into a playable round (answer, pictures, letter keys, answer rows), and
// keeps the game's own progress in the app values of the data store:
//
//   cur_levelids         stage id (text) -> the level the stage is at
//   roundData            stage id (text) -> the round in play (round_data)
//   stages_status        {"unlocked": [stage ids in the order they were opened]}
//   stage_cleard         [stage ids as text whose pack reward was paid]
//   should_show_levelup  stage id (text) -> 1 while the stage's level-up popup is owed
//
// This state is the game's and is independent of the level manager's lock and clear state.
// The first three are read at their first use and kept for the run; every change is stored
// at once. The round's reminders, the beat percentage and round sharing belong here as
// well; `gamedata` already holds the beat table they read.
#include "game/round_record.h"
#include "game/round_rules.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {
class kobaltix_public;
class mgr_res;
class mod_utils;
}  // namespace kx

namespace game {

// Where a level stands in its level group (the table field `level`).
struct round_position {
    int position = 0;
    // The group's size; none for a level id beyond the tables, whose position is then the
    // number of groups plus one.
    std::optional<int> count;
};

class mgr_game : public kx::module {
public:
    static constexpr const char* module_name = "mgr_game";

    explicit mgr_game(kx::registry& reg);

    // The game type's settings and the beat table. Runs once, after the framework start-up.
    void init();

    // ---- Settings of the game type
    std::string gametype;
    // The rules of the build's game type.
    const game_type_rules& rules() const { return rules_for_game_type(gametype); }
    int key_count = 14;
    int grid_col = 7;
    std::string letters = std::string(latin_letters);
    std::string choice_letters;
    // Loaded data; "percent" is the beat table.
    nlohmann::json gamedata = nlohmann::json::object();

    // ---- Rounds
    // The round of a level, or nullptr when the level manager has no such level or the level
    // has no table entry. The record is kept on the level for the run: every call for the
    // level gives the same record, its values built afresh.
    std::shared_ptr<round_record> get_level_info(int levelid);
    // The alphabet of the filler keys for an answer.
    std::string getLetters(std::string_view answer) const;
    static std::string replace_brace(std::string_view text) { return game::replace_brace(text); }
    // ASCII punctuation other than "(" and ")"; the grid shifts its rows by it.
    static int get_specialstr_num(std::string_view text) { return special_char_count(text); }

    // ---- Stages
    std::map<int, kx::stage_info> get_stage_list();
    std::optional<int> get_stage_first_levelid(int stageid);
    std::optional<int> get_stage_last_levelid(int stageid);
    // The stage's stored current level, else its first level.
    std::optional<int> get_levelid_in_stage(int stageid);
    void set_cur_levelid_of_stage(int stageid, int levelid);
    // The books of a solved round: the level cleared, the stage's current level moved on (past
    // its last for a stage played through; packs start again at their first), and a pack
    // finished for the first time marked for its level-up.
    void do_level_books(int stageid, int levelid);
    // The round of the stage's current level; a stage played past its end starts again at
    // its first level, except in "normal", where it has no round any more (all done). The
    // last record built is held, for whichever stage.
    std::shared_ptr<round_record> getCurRoundObj(int stageid);
    // The stage's round state for the round built last, stored: the state of another
    // level is dropped for a fresh one.
    round_data loadCurRoundData(int stageid);
    // Stores the stage's round state; nothing removes it.
    void saveCurRoundData(int stageid, const std::optional<round_data>& state);
    // Back to the first level, without a round state.
    void reset_stage(int stageid);
    std::optional<round_position> getRoundOfLevel(int stageid, int levelid);

    // ---- Packs
    // The packs open to the player in the order they were opened; on first use with nothing
    // stored, the packs the tables open from the start.
    const std::vector<int>& get_unlocked_stages();
    // Appends, duplicates included.
    void set_unlocked_stages(int stageid);
    std::vector<std::string> get_stage_cleard();
    void set_stage_cleard(int stageid);
    bool is_stage_cleard(int stageid);
    bool get_pack_should_showlevelup(int stageid);
    // The round-complete popup owes the level-up popup of a finished pack; the level-up
    // popup settles it.
    void set_pack_should_showlevelup(int stageid);
    void clear_pack_should_showlevelup(int stageid);

    // ---- Reminders, beat line, sharing
    static constexpr int64_t reminder_s = 86400;
    // With the app value "debugnotification" (console "timeshort") minutes stand for days.
    static constexpr int64_t short_reminder_s = reminder_s / 288;
    static constexpr const char* reminder_sound = "alarm.caf";

    // Replaces the pending reminders by the two of this round: after a day the first letter
    // as a hint, after two the answer. None on the desktop simulator or when the player
    // switched them off; the pending ones then stay.
    void makeNotification(const round_record& round);
    // The beat percentage, at most two decimals.
    double getBeat();
    // Shares a round or the app: `service` "twitter", "facebook", "email", or empty for the
    // share chooser; `kind` picks the texts ("guess", "complete", "alldone", ...); `params`
    // are their placeholders; with `image` its picture is shared.
    void share_round(const std::string& scene_name, const std::string& service, const std::string& kind,
                     const nlohmann::json& params, const platform::object_ptr& image = nullptr);
    nlohmann::json share_round_params(const round_record& round);
    // Shares a stage played to its end (the kind "alldone"): its number of rounds and the
    // app's name as the placeholders.
    void share_all_done(const std::string& scene_name, const std::string& service, int stageid);
    // The round as a text puzzle: the riddle, or the masked answer with its letter count
    // and the keys.
    std::string getRoundText(const round_record& round);
    // Every letter and digit as "_ "; a "(" + ASCII letters + ")" group (with punctuation
    // after it) shows in clear, without its parentheses.
    static std::string masked_answer(std::string_view answer);
    // Kept for the answer grids of older builds; nothing calls it.
    static void get_brace_num(std::string_view) {}

    // The record getCurRoundObj holds; nullptr before the first.
    const std::shared_ptr<round_record>& cur_round_obj() const { return _cur_round; }

    // Whether a stage may stand at the level: one of its own, or the one past its last. A
    // stored current level that is neither came from a damaged or tampered file.
    bool is_place_of_stage(int stageid, int64_t levelid);

private:
    kx::kobaltix_public& kobaltix();
    kx::mgr_level& levels();
    kx::mgr_res& res();
    kx::mod_utils& utils();

    void fill_round(round_record& round, int levelid, int stageid, const nlohmann::json& jsninfo,
                    const std::string& title) const;
    std::vector<int>* sorted_levelids(int stageid);

    std::map<int, int>& cur_levelids();
    void store_cur_levelids();
    std::map<int, round_data>& round_datas();
    void store_if_changed(const std::string& key, nlohmann::json value);
    void store_round_datas();
    void load_stages_status(bool from_tables);
    void store_stages_status();

    // The level groups of a stage: group value -> ascending level ids.
    const std::map<std::string, std::vector<int>>& level_groups(int stageid);

    kx::registry& _reg;
    kx::kobaltix_public* _kobaltix = nullptr;
    kx::mgr_level* _levels = nullptr;
    kx::mgr_res* _res = nullptr;

    std::optional<std::map<int, int>> _cur_levelids;
    std::optional<std::map<int, round_data>> _round_datas;
    std::optional<std::vector<int>> _unlocked;
    std::shared_ptr<round_record> _cur_round;
    std::map<int, std::map<std::string, std::vector<int>>> _level_list;
};

}  // namespace game
