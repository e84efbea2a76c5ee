/*
 * Checks the level manager from its tables to its stored progress. A test writes the stage, level
 * and parameter tables, optionally stores earlier progress, then starts the manager, which joins
 * them into one chain of levels. Changes go through the manager's setters, and a reload from the
 * same files shows what was really kept. Further tests follow a solved level to the game network
 * and the ads, and see that broken tables are named in the error log. Stage and level ids count
 * from 1 and are separate series, so the same number may stand for either.
 */
#include "kobaltix/levels/mgr_level.h"

#include "kobaltix/core/values.h"
#include "level_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using kx_test::level_world;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Typed as an optional int so that it compares directly with what the id getters return for "there
// is none".
std::optional<int> none = std::nullopt;

// The usual starting point: stage 1 with levels 1 to 4, stage 2 with 5 and 6, stage 3 with 7, and
// only stage 1 and level 1 open.
struct started_world : level_world {
    explicit started_world(const json& stored = nullptr) {
        tables(kx_test::three_stages(), kx_test::seven_levels());
        // Stored progress has to be in place before start(), which reads it while building the
        // records. The default null means a first start with nothing stored.
        if (!stored.is_null()) data().set("levels", "level_config", stored);
        start();
    }
};

// ---- The level list of a stage

TEST(mgr_level, a_stage_level_text_expands_to_ids_in_its_order) {
    struct expand_case {
        // Held as JSON and not as a string, because one case gives the levels as a bare number.
        json text;
        std::vector<int> ids;
        bool error;  // the table is broken and the error names the file
    };
    // A range runs upwards and includes both ends, so "1,3-5,2" gives 1, then 3, 4, 5, then 2. A
    // bad piece is dropped and the good ones stay: "1,5-3" and "1,x" both keep level 1.
    const expand_case cases[] = {
        {"1-3,4", {1, 2, 3, 4}, false},
        {"1", {1}, false},
        {"1-2-9", {1, 2}, false},  // a third piece is ignored
        {" 1 - 2 , 3", {1, 2, 3}, false},
        {1, {1}, false},  // a number instead of a text
        {"1,3-5,2", {1, 3, 4, 5, 2}, true},  // kept in the text's order; the chain is not 1, 2, 3 ...
        {"5-3", {}, true},
        {"1,5-3", {1}, true},
        {"1,x", {1}, true},
        {"", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.dump());
        level_world w;
        // The level table is empty on purpose: the ids come from the stage text alone.
        w.tables({{"1", {{"stageid", 1}, {"levels", c.text}, {"unlocked", 1}}}}, json::object());
        auto& l = w.start();
        // Even a text without one usable piece leaves a list, an empty one. A null pointer is the
        // answer for an unknown stage.
        ASSERT_NE(l.get_stage_levelids(1), nullptr);
        EXPECT_THAT(*l.get_stage_levelids(1), ElementsAreArray(c.ids));
        EXPECT_EQ(l.get_stage_level_count(1), static_cast<int>(c.ids.size()));
        EXPECT_EQ(l.get_total_level_count(), static_cast<int>(c.ids.size()));
        if (c.error) EXPECT_THAT(w.error_log(), HasSubstr("stages.jsn"));
        else EXPECT_THAT(w.error_log(), Not(HasSubstr("stages.jsn")));
    }
}

TEST(mgr_level, the_level_list_given_is_the_stages_own) {
    started_world w;
    auto* ids = w.level().get_stage_levelids(1);
    ASSERT_NE(ids, nullptr);
    // Reversed through the returned pointer. The next call sees the new order, so the pointer
    // leads to the manager's own list and whoever holds it can change the stage.
    std::reverse(ids->begin(), ids->end());
    EXPECT_THAT(*w.level().get_stage_levelids(1), ElementsAre(4, 3, 2, 1));
    EXPECT_THAT(*w.level().get_stage_levelids(), ElementsAre(4, 3, 2, 1));  // the current level's stage
}

// ---- Records and neighbours

TEST(mgr_level, levels_form_one_chain_across_stages) {
    struct level_case {
        // The sub index counts from 1 within the stage, so level 5, the first of stage 2, has 1.
        // The neighbours ignore stage borders: 4 is followed by 5.
        int id, stageid, sub_index;
        std::optional<int> prev, next;
        int unlocked;
        std::string title;
    };
    const level_case cases[] = {
        {1, 1, 1, none, 2, 1, "APPLE"},  {2, 1, 2, 1, 3, 0, "HOUSE"},  {4, 1, 4, 3, 5, 0, "CHAIR"},
        {5, 2, 1, 4, 6, 0, "TIGER"},     {6, 2, 2, 5, 7, 0, ""},       {7, 3, 1, 6, none, 0, "WHALE"},
    };
    started_world w;
    auto& l = w.level();
    EXPECT_EQ(l.get_total_level_count(), 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const kx::level_info* info = l.get_level_info(c.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->id, c.id);
        EXPECT_EQ(l.get_stageid(c.id), c.stageid);
        EXPECT_EQ(l.get_stage_levelid_index(c.id), c.sub_index);
        EXPECT_EQ(l.get_prev_levelid(c.id), c.prev);
        EXPECT_EQ(l.get_next_levelid(c.id), c.next);
        // The table's flag says unlocked and the getter says locked, so the two are opposites.
        EXPECT_EQ(l.get_level_locked(c.id), c.unlocked == 0);
        EXPECT_EQ(l.get_level_name(c.id), c.title);
        EXPECT_FALSE(l.get_level_clear(c.id));
        EXPECT_EQ(l.get_level_star_count(c.id), 0);
    }
    // A level that the level table lacks is still played, locked and without a title.
    EXPECT_FALSE(l.get_level_info(6)->has_jsninfo());
    // The record keeps the raw table row next to the parsed fields, so columns the manager does
    // not read itself stay within reach.
    EXPECT_EQ(l.get_level_info(5)->jsninfo.value("title", ""), "TIGER");
    EXPECT_THAT(w.error_log(), Not(HasSubstr("stages.jsn")));
}

TEST(mgr_level, stages_answer_in_play_order) {
    struct stage_case {
        int id;
        std::optional<int> prev, next;
        bool locked;
        std::string title;
        std::vector<int> levels;
        int first_level;
    };
    const stage_case cases[] = {
        {1, none, 2, false, "Home", {1, 2, 3, 4}, 1},
        {2, 1, 3, true, "Zoo", {5, 6}, 5},
        {3, 2, none, true, "Sea", {7}, 7},
    };
    started_world w;
    auto& l = w.level();
    EXPECT_EQ(l.get_total_stage_count(), 3);
    EXPECT_THAT(l.get_stage_ids(), ElementsAre(1, 2, 3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto info = l.get_stage_info(c.id);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->prev_stageid, c.prev);
        EXPECT_EQ(info->next_stageid, c.next);
        EXPECT_EQ(l.get_stage_locked(c.id), c.locked);
        EXPECT_EQ(l.get_stage_name(c.id), c.title);
        EXPECT_EQ(l.get_stage_level_count(c.id), static_cast<int>(c.levels.size()));
        EXPECT_THAT(*l.get_stage_levelids(c.id), ElementsAreArray(c.levels));
        // No level of the stage has been visited yet, so its first one answers, for example 5 for
        // stage 2.
        EXPECT_EQ(l.get_stage_current_levelid(c.id), c.first_level);
        EXPECT_EQ(info->jsninfo.value("title", ""), c.title);
    }
    EXPECT_EQ(l.get_stage_info(1)->jsninfo.value("short_title", ""), "H");
}

TEST(mgr_level, without_an_id_the_current_level_and_its_stage_answer) {
    // Only the current level is stored, without any stage or level lists. Level 5 lies in stage 2,
    // whose levels are 5 and 6, so the count is 2, the index 1 and the previous level 4, in the
    // stage before.
    started_world w(json{{"_level", 5}});
    auto& l = w.level();
    EXPECT_EQ(l.get_current_levelid(), 5);
    EXPECT_EQ(l.get_current_stageid(), 2);
    EXPECT_EQ(l.get_stageid(), 2);
    EXPECT_EQ(l.get_level_info()->id, 5);
    EXPECT_EQ(l.get_stage_level_count(), 2);
    EXPECT_EQ(l.get_stage_levelid_index(), 1);
    EXPECT_EQ(l.get_next_levelid(), 6);
    EXPECT_EQ(l.get_prev_levelid(), 4);
    EXPECT_EQ(l.get_stage_name(), "Zoo");
    EXPECT_EQ(l.get_stage_info()->id, 2);
    // Restoring the current level does not open its stage. Opening is done by
    // set_current_levelid(), as a later test shows.
    EXPECT_TRUE(l.get_stage_locked());
}

TEST(mgr_level, ids_the_tables_lack_give_nothing_and_change_nothing) {
    started_world w;
    auto& l = w.level();
    // One id below the first, one just past the seven levels, and one far away. None of them is a
    // stage either, so the same loop serves the stage calls.
    for (int id : {0, 8, 99}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(l.get_stageid(id), none);
        EXPECT_EQ(l.get_next_levelid(id), none);
        EXPECT_EQ(l.get_prev_levelid(id), none);
        EXPECT_EQ(l.get_stage_levelid_index(id), none);
        EXPECT_EQ(l.get_level_info(id), nullptr);
        EXPECT_EQ(l.get_level_star_count(id), std::nullopt);
        EXPECT_EQ(l.get_level_name(id), std::nullopt);
        // False for an unknown id does not mean that the level can be played. Where that matters,
        // ask get_level_info(), which gives a null pointer.
        EXPECT_FALSE(l.get_level_locked(id));
        EXPECT_FALSE(l.get_level_clear(id));
        EXPECT_EQ(l.get_stage_level_count(id), none);
        EXPECT_EQ(l.get_stage_levelids(id), nullptr);
        EXPECT_FALSE(l.get_stage_info(id));
        EXPECT_EQ(l.get_stage_current_levelid(id), none);
        EXPECT_EQ(l.get_stage_clear_count(id), none);
        EXPECT_FALSE(l.get_stage_clear(id));
        // Setters given an unknown id must neither add a record nor write the file, which is
        // checked after the loop.
        l.set_level_unlock(id);
        l.set_stage_unlock(id, true);
        EXPECT_FALSE(l.set_level_clear(id, 1));
        EXPECT_FALSE(l.set_current_levelid(id));
    }
    EXPECT_FALSE(w.progress_saved());
    EXPECT_EQ(l.get_current_levelid(), 1);
}

TEST(mgr_level, a_stage_copy_is_apart_but_its_levels_are_the_managers_own) {
    started_world w;
    auto& l = w.level();
    auto copy = l.get_stage_info(1);
    ASSERT_TRUE(copy);
    // The copy comes without its level records unless they are asked for, as the second half of
    // the test does.
    EXPECT_THAT(copy->levels, IsEmpty());
    copy->title = "changed";
    // Emptying the copy's id list leaves the manager's count at 4, so the list was copied along
    // with the other fields.
    copy->levelids.clear();
    EXPECT_EQ(l.get_stage_name(1), "Home");
    EXPECT_EQ(l.get_stage_level_count(1), 4);

    auto with_levels = l.get_stage_info(1, true);
    ASSERT_EQ(with_levels->levels.size(), 4u);
    // The pointers are equal, so a change made through either is seen by both. They lead into the
    // manager and are of use only while its records exist.
    EXPECT_EQ(with_levels->levels.at(3), l.get_level_info(3));
    l.get_level_info(3)->title = "GUITARS";
    // `round` holds a value of any type, and the reader must cast to exactly the type stored. A
    // bare literal would be kept as a character pointer, and the cast to std::string below would
    // throw.
    l.get_level_info(3)->round = std::string("round fields");
    EXPECT_EQ(l.get_level_name(3), "GUITARS");
    EXPECT_EQ(std::any_cast<std::string>(with_levels->levels.at(3)->round), "round fields");
}

TEST(mgr_level, params_come_from_their_table_and_merge) {
    level_world w;
    w.tables(kx_test::three_stages(), kx_test::seven_levels(),
             json::array({{{"name", "content_version"}, {"value", 3}}, {{"name", "theme"}, {"value", "dark"}}}));
    auto& l = w.start();
    // The table is a list of name and value pairs, which becomes one object keyed by name.
    EXPECT_EQ(l.params(), (json{{"content_version", 3}, {"theme", "dark"}}));
    // Merges by name: the theme is replaced, the speed is new, and content_version stays because
    // it is not mentioned.
    l.set_params({{"theme", "light"}, {"speed", 2}});
    EXPECT_EQ(l.params(), (json{{"content_version", 3}, {"theme", "light"}, {"speed", 2}}));
}

// ---- Stored progress

struct snapshot {
    int current;
    std::set<int> open_stages, open_levels, clear_levels;
    std::map<int, double> stars;
    bool operator==(const snapshot&) const = default;
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of snapshot.
// Without it, a failed comparison would not print readable ids.
void PrintTo(const snapshot& s, std::ostream* os) {
    auto list = [os](const char* name, const std::set<int>& ids) {
        *os << name << " {";
        for (int id : ids) *os << " " << id;
        *os << " } ";
    };
    *os << "current " << s.current << " ";
    list("stages", s.open_stages);
    list("levels", s.open_levels);
    list("clear", s.clear_levels);
}

snapshot snap(kx::mgr_level& l) {
    snapshot s{l.get_current_levelid(), {}, {}, {}, {}};
    for (int id : l.get_stage_ids())
        if (!l.get_stage_locked(id)) s.open_stages.insert(id);
    // Relies on ids running from 1 to the total without gaps, as they do in the tables used here.
    // With a gap, the star count below would be an empty optional.
    for (int id = 1; id <= l.get_total_level_count(); ++id) {
        if (!l.get_level_locked(id)) s.open_levels.insert(id);
        if (l.get_level_clear(id)) s.clear_levels.insert(id);
        // Levels with no stars are left out, so an empty map stands for a start without any.
        if (*l.get_level_star_count(id) != 0) s.stars[id] = *l.get_level_star_count(id);
    }
    return s;
}

TEST(mgr_level, changes_survive_a_fresh_load_of_the_same_files) {
    struct change_case {
        const char* name;
        std::function<void(kx::mgr_level&)> change;
        // In the order of the snapshot's fields: current level, open stages, open levels, cleared
        // levels, stars.
        snapshot after;
    };
    // Clearing level 4 opens level 5 but not its stage 2, while making level 6 current opens both
    // level 6 and stage 2 and leaves level 5 locked. set_level_clear() returns true only in the
    // case that clears the last level.
    const change_case cases[] = {
        {"stage alone", [](auto& l) { l.set_stage_unlock(2); }, {1, {1, 2}, {1}, {}, {}}},
        {"stage with levels", [](auto& l) { l.set_stage_unlock(2, true); }, {1, {1, 2}, {1, 5, 6}, {}, {}}},
        {"one level", [](auto& l) { l.set_level_unlock(3); }, {1, {1}, {1, 3}, {}, {}}},
        {"everything", [](auto& l) { l.set_all_unlock(); }, {1, {1, 2, 3}, {1, 2, 3, 4, 5, 6, 7}, {}, {}}},
        {"clear opens the next level, across stages",
         [](auto& l) { EXPECT_FALSE(l.set_level_clear(4, 0)); },
         {1, {1}, {1, 5}, {4}, {}}},
        {"clear of the last level opens nothing",
         [](auto& l) { EXPECT_TRUE(l.set_level_clear(7, 0)); },
         {1, {1}, {1}, {7}, {}}},
        {"stars only rise",
         [](auto& l) {
             // Three stars, then one: the better result stays, so playing a level again cannot
             // lower it.
             l.set_level_clear(1, 3);
             l.set_level_clear(1, 1);
         },
         {1, {1}, {1, 2}, {1}, {{1, 3}}}},
        {"a new current level opens it and its stage",
         [](auto& l) { EXPECT_TRUE(l.set_current_levelid(6)); },
         {6, {1, 2}, {1, 6}, {}, {}}},
        {"to the next level", [](auto& l) { EXPECT_TRUE(l.set_current_levelid_to_next()); }, {2, {1}, {1, 2}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no change carries over into the next.
        started_world w;
        c.change(w.level());
        EXPECT_EQ(snap(w.level()), c.after);
        EXPECT_TRUE(w.progress_saved());
        // The same expectation before and after the reload: the first comparison checks the change
        // in memory, this one what reached the file.
        EXPECT_EQ(snap(w.reload()), c.after);
    }
}

TEST(mgr_level, a_stored_entry_away_from_its_slot_is_still_found) {
    // An older list: level 3's record first, then level 1's; neither at its own slot.
    json stored = {{"stages", json::array()},
                   {"levels", json::array({{{"id", 3}, {"star", 2}, {"clear", 1}, {"unlocked", 1}},
                                           {{"id", 1}, {"star", 1}, {"clear", 1}, {"unlocked", 1}}})}};
    // A record's own slot is its id less one. Here slot 0 holds level 3 and slot 1 holds level 1,
    // so the records have to be found by their id.
    started_world w(stored);
    EXPECT_TRUE(w.level().get_level_clear(3));
    EXPECT_EQ(w.level().get_level_star_count(3), 2);
    EXPECT_TRUE(w.level().get_level_clear(1));
    // The stored list is two long and has no record of level 2. Reading slot 1 without looking at
    // its id would wrongly give it level 1's clear.
    EXPECT_FALSE(w.level().get_level_clear(2));
    w.level().set_level_clear(2, 3);  // level 2's slot holds level 1's record: it goes to the end
    auto& again = w.reload();
    // All three are read back, because writing level 2 over slot 1 would have lost level 1's star.
    EXPECT_EQ(again.get_level_star_count(2), 3);
    EXPECT_EQ(again.get_level_star_count(1), 1);
    EXPECT_EQ(again.get_level_star_count(3), 2);
}

TEST(mgr_level, the_remembered_level_of_a_stage_survives_a_fresh_load) {
    started_world w;
    ASSERT_TRUE(w.level().set_current_levelid(6));
    auto& again = w.reload();
    // Stage 2 remembers level 6 and not its first level, 5. Stage 1 was left untouched and still
    // answers with its first.
    EXPECT_EQ(again.get_stage_current_levelid(2), 6);
    EXPECT_EQ(again.get_stage_current_levelid(1), 1);
    EXPECT_EQ(again.get_current_stageid(), 2);
    // From 6 to 7 crosses from stage 2 into stage 3. At the end of the chain the same call returns
    // false and the current level stays.
    EXPECT_TRUE(again.set_current_levelid_to_next());
    EXPECT_EQ(again.get_current_levelid(), 7);
    EXPECT_FALSE(again.set_current_levelid_to_next());  // the end of the chain
    EXPECT_EQ(again.get_current_levelid(), 7);
}

TEST(mgr_level, the_first_level_has_no_previous_one_to_go_to) {
    started_world w;
    EXPECT_FALSE(w.level().set_current_levelid_to_prev());
    EXPECT_EQ(w.level().get_current_levelid(), 1);
    // A refused move must not touch the file either.
    EXPECT_FALSE(w.progress_saved());
}

TEST(mgr_level, a_start_without_changes_writes_nothing_and_rebuilds_the_same_state) {
    started_world w;
    snapshot first = snap(w.level());
    // Building the records from the tables takes place in memory only. The file first appears with
    // a real change, so a player who only starts the app leaves none.
    EXPECT_FALSE(w.progress_saved());
    EXPECT_EQ(snap(w.reload()), first);
    EXPECT_FALSE(w.progress_saved());
}

TEST(mgr_level, the_first_write_stores_every_level_with_its_own_table_flag) {
    started_world w;
    // One unlock is enough to store all the levels and stages, each with its own flag and not with
    // that of the changed one.
    w.level().set_level_unlock(3);
    const json& stored = w.level().storage();
    std::vector<int> unlocked;
    // The default of -1 makes a record without the flag visible; a default of 0 would pass as
    // locked.
    for (const auto& entry : stored["levels"]) unlocked.push_back(entry.value("unlocked", -1));
    EXPECT_THAT(unlocked, ElementsAre(1, 0, 1, 0, 0, 0, 0));
    std::vector<int> stage_unlocked;
    for (const auto& entry : stored["stages"]) stage_unlocked.push_back(entry.value("unlocked", -1));
    EXPECT_THAT(stage_unlocked, ElementsAre(1, 0, 0));
    // Slot 4 holds level 5, at its own place. A complete record has these four fields and no more.
    EXPECT_EQ(stored["levels"][4], (json{{"id", 5}, {"star", 0}, {"clear", 0}, {"unlocked", 0}}));
    // Unlocking does not store a current level.
    EXPECT_FALSE(stored.contains("_level"));
}

TEST(mgr_level, a_stored_record_from_smaller_tables_gains_the_new_entries_and_keeps_the_old) {
    // Stored before the update: stage 1 with levels 1 and 2, level 2 solved, and a level 40
    // the tables no longer hold.
    json stored = {{"stages", json::array({{{"stageid", 1}, {"unlocked", 1}}})},
                   {"levels", json::array({{{"id", 1}, {"star", 0}, {"clear", 1}, {"unlocked", 1}},
                                           {{"id", 2}, {"star", 2}, {"clear", 1}, {"unlocked", 1}},
                                           {{"id", 40}, {"star", 0}, {"clear", 1}, {"unlocked", 1}}})}};
    started_world w(stored);
    auto& l = w.level();
    // Level 40 is in neither set: the tables end at 7, so its record has no part in play although
    // it stays in the file.
    EXPECT_EQ(snap(l), (snapshot{1, {1}, {1, 2}, {1, 2}, {{2, 2}}}));
    l.set_level_unlock(7);
    const json& now = l.storage();
    EXPECT_EQ(now["stages"].size(), 3u);
    // Slot 2 would be level 3's own place but is taken by level 40. That record must stay
    // unchanged, so a later table that brings the level back finds its progress.
    EXPECT_EQ(now["levels"][2], (json{{"id", 40}, {"star", 0}, {"clear", 1}, {"unlocked", 1}}));
    EXPECT_EQ(snap(w.reload()), (snapshot{1, {1}, {1, 2, 7}, {1, 2}, {{2, 2}}}));
}

TEST(mgr_level, unlocking_a_stage_with_its_levels_writes_once) {
    level_world w;
    w.tables({{"1", {{"stageid", 1}, {"levels", "1-40"}, {"unlocked", 0}}}}, json::object());
    auto& l = w.start();
    // Created after the start and before the first change, so it counts only the writes the test
    // causes.
    kx_test::save_counter saves(w.env.root / "data" / "documents", "levels.jsn");
    ASSERT_TRUE(saves.ok());
    l.set_stage_unlock(1, true);
    // Forty levels and their stage changed with one write. Writing for each level would show here
    // as forty or more.
    EXPECT_EQ(saves.take(), 1);
    EXPECT_EQ(snap(l).open_levels.size(), 40u);
    l.set_level_clear(1);  // its own write, then the next level's
    // take() gives the writes since the last take(), so the 2 does not include the one above.
    EXPECT_EQ(saves.take(), 2);
    l.set_current_levelid(5);  // already open: one write
    EXPECT_EQ(saves.take(), 1);
}

TEST(mgr_level, stage_sums_count_stars_and_clears) {
    started_world w;
    auto& l = w.level();
    l.set_level_clear(1, 2);
    l.set_level_clear(3, 1);
    // Two stars from level 1 and one from level 3 make 3. Only two of the stage's four levels are
    // cleared, so the stage is not.
    EXPECT_EQ(l.get_stage_star_count(1), 3);
    EXPECT_EQ(l.get_stage_clear_count(1), 2);
    EXPECT_FALSE(l.get_stage_clear(1));
    // Cleared without a star count: the stage needs every level cleared, not every level with
    // stars.
    l.set_level_clear(2);
    l.set_level_clear(4);
    EXPECT_TRUE(l.get_stage_clear(1));
    EXPECT_EQ(l.get_stage_clear_count(2), 0);
}

// ---- A solved level

TEST(mgr_level, a_solved_level_reports_its_achievement_and_ten_points_a_cleared_level) {
    struct clear_case {
        const char* name;
        std::vector<int> cleared_before;
        int level;
        bool backdoor;
        std::vector<int> achievements;
        // Ten points for each level cleared so far, the new one included: levels 1 and 2 and then
        // 3 make 30. Solving 2 again leaves two cleared and reports 20.
        std::vector<int64_t> scores;
    };
    const clear_case cases[] = {
        {"first level", {}, 1, false, {1}, {10}},
        {"after two others", {1, 2}, 3, false, {3}, {30}},
        {"again: counted once", {1, 2}, 2, false, {2}, {20}},
        {"through the console's backdoor", {1}, 2, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        started_world w;
        auto& l = w.level();
        // Done before the network is bound, so these clears leave no reports in the lists checked
        // below.
        for (int id : c.cleared_before) l.set_level_clear(id);
        // Read after the preparing clears, which count as completions themselves. Only the step
        // from here on is compared.
        int64_t completes_before = kx::integer_or(w.data().get("sys", "level_completes"));
        auto network = w.bind_game_network();
        // Set just before the clear under test. It holds back both reports, while the level is
        // still marked as cleared.
        if (c.backdoor) w.data().set("app", "backdoorclear", 1);
        l.set_level_clear(c.level, 0);
        EXPECT_EQ(network->achievements, c.achievements);
        EXPECT_EQ(network->scores, c.scores);
        // The counters count every completion, backdoor or not.
        EXPECT_EQ(kx::integer_or(w.data().get("sys", "level_completes")), completes_before + 1);
        EXPECT_TRUE(l.get_level_clear(c.level));
    }
}

TEST(mgr_level, a_solved_level_without_a_game_network_still_keeps_its_books) {
    started_world w;
    // False because level 1 is not the last. The network is optional, and its absence must stop
    // neither the clear nor the counter.
    EXPECT_FALSE(w.level().set_level_clear(1));
    EXPECT_TRUE(w.level().get_level_clear(1));
    EXPECT_EQ(kx::integer_or(w.data().get("sys", "level_completes")), 1);
}

TEST(mgr_level, the_level_end_ad_asks_the_hub_for_its_chain_when_there_is_one) {
    started_world w;
    w.level().show_level_end_ad();  // no hub: nothing to ask
    auto ads = w.bind_ads();
    w.level().show_level_end_ad();
    // The call was made twice but only once with a hub, so a single entry shows that the first was
    // dropped and not kept for later.
    ASSERT_EQ(ads->asks.size(), 1u);
    EXPECT_EQ(ads->asks[0].call, "show_rate_mssage_screen_ad");
    EXPECT_EQ(ads->asks[0].tag, "levelend");
    // The ad is asked for on the scene that is current at the time of the call.
    EXPECT_EQ(ads->asks[0].scene, w.env.eng->scenes().current());
}

// ---- Broken tables

TEST(mgr_level, a_missing_or_unreadable_table_leaves_no_stages_and_names_the_file) {
    struct broken_case {
        const char* file;
        // The null has to stay distinct from an empty text, which would be a file that exists but
        // cannot be read.
        const char* bytes;  // nullptr: the file is missing
        const char* says;
    };
    // "[1, 2]" and "{}" are valid JSON of the wrong kind: the levels must be an object and the
    // parameters a list. A fault in any one of the three tables leaves the manager without stages,
    // even if the other two are good.
    const broken_case cases[] = {
        {level_world::stages_name, nullptr, "missing"},
        {level_world::levels_name, nullptr, "missing"},
        {level_world::params_name, nullptr, "missing"},
        {level_world::stages_name, "{ not json", "unreadable"},
        {level_world::levels_name, "[1, 2]", "unreadable"},
        {level_world::params_name, "{}", "unreadable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        level_world w;
        w.tables(kx_test::three_stages(), kx_test::seven_levels());
        // Starts from a full set of good tables and spoils just one, so the logged name can only
        // come from that file.
        std::filesystem::remove(w.env.root / "res" / c.file);
        if (c.bytes) w.env.write_resource(c.file, c.bytes);
        auto& l = w.start();
        EXPECT_EQ(l.get_total_stage_count(), 0);
        EXPECT_EQ(l.get_total_level_count(), 0);
        EXPECT_THAT(l.get_stage_ids(), IsEmpty());
        EXPECT_THAT(w.error_log(), HasSubstr(c.file));
        EXPECT_THAT(w.error_log(), HasSubstr(c.says));
    }
}

TEST(mgr_level, a_gap_in_the_stage_keys_is_named_and_the_rest_still_plays) {
    level_world w;
    json stages = kx_test::three_stages();
    // Copied first and erased afterwards, so the stage keeps its content and only its key changes,
    // which leaves a hole at 3.
    stages["4"] = stages["3"];
    stages.erase("3");
    w.tables(stages, kx_test::seven_levels());
    auto& l = w.start();
    EXPECT_THAT(w.error_log(), HasSubstr("stages.jsn"));
    EXPECT_THAT(w.error_log(), HasSubstr("gap"));
    // The key 4 does not turn up as an id, and the stage after the gap is still third in play,
    // with all seven levels in the chain.
    EXPECT_THAT(l.get_stage_ids(), ElementsAre(1, 2, 3));
    EXPECT_EQ(l.get_total_level_count(), 7);
}

TEST(mgr_level, a_level_listed_by_two_stages_stays_in_the_first) {
    level_world w;
    // Level 3 is in both ranges. Stage 1 comes first and keeps it, so stage 2 is left with level 4
    // alone and the total is 4, not 5.
    w.tables({{"1", {{"stageid", 1}, {"levels", "1-3"}}}, {"2", {{"stageid", 2}, {"levels", "3-4"}}}},
             kx_test::seven_levels());
    auto& l = w.start();
    EXPECT_THAT(*l.get_stage_levelids(2), ElementsAre(4));
    EXPECT_EQ(l.get_stage_level_count(2), 1);
    EXPECT_EQ(l.get_stageid(3), 1);
    // The chain goes straight from 3 to 4 across the border. If the level had stayed in both
    // stages, it could have followed itself.
    EXPECT_EQ(l.get_next_levelid(3), 4);
    EXPECT_EQ(l.get_total_level_count(), 4);
    EXPECT_THAT(w.error_log(), HasSubstr("stages.jsn"));
}

TEST(mgr_level, the_shipped_sample_tables_load_without_complaint) {
    // The sample builds' tables are the ones players get: each must load whole.
    std::filesystem::path apps = std::filesystem::path(KX_SOURCE_DIR) / "apps";
    // A source tree without samples is a valid setup, so the test is skipped and does not fail.
    if (!std::filesystem::exists(apps)) GTEST_SKIP() << "no sample apps";
    for (const auto& app : std::filesystem::directory_iterator(apps)) {
        auto folder = app.path() / "kobaltix_app" / "level";
        // Folders without a stage table are passed over, since not everything under apps need have
        // levels.
        if (!std::filesystem::exists(folder / "stages.jsn")) continue;
        SCOPED_TRACE(app.path().filename().string());
        level_world w;
        // The tables are copied under the names the manager reads, so each app is loaded just like
        // the written tables of the other tests.
        for (const char* name : {"stages.jsn", "levels.jsn", "params.jsn"})
            w.env.write_resource(std::string("kobaltix_app/level/") + name,
                                 kx_test::fw_env::slurp((folder / name).string()));
        auto& l = w.start();
        EXPECT_GT(l.get_total_stage_count(), 0);
        // The ids and the count are given separately and must agree.
        EXPECT_EQ(static_cast<int>(l.get_stage_ids().size()), l.get_total_stage_count());
        // Looks only for the manager's own name, so a line logged by another part does not fail
        // the sample.
        EXPECT_THAT(w.error_log(), Not(HasSubstr("mgr_level")));
    }
}

}  // namespace
