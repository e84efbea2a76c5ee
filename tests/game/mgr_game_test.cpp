/*
 * Checks the game manager's settings, rounds, stages, saved progress and pack lists against a
 * framework started over small JSON tables. A test builds a game_world, which writes the tables,
 * starts the framework and then the game manager on top of it. Calls go through g(), and app()
 * shows what they left in the stored app values, so both the answer and its saved form are
 * checked. Tests of persistence call restart(), which rebuilds everything but the folder on disk.
 * Order matters in several places: a round must be built before its saved state is loaded, and
 * reading the unlocked packs for the first time seeds their list.
 */
#include "game/mgr_game.h"

#include "game/guess_rules.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/fw_env.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/levels/mgr_level.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using nlohmann::json;

// Stage 1: levels 1 to 10 in level groups 1, 1, 1, 2, 2, 2, 2, 3, 3, 3; stage 2 (locked):
// 11 and 12 in group 9; stage 3: 13. Level 12 has no table entry.
json three_stages() {
    return {{"1", {{"stageid", 1}, {"levels", "1-10"}, {"unlocked", 1}, {"title", "Home"}}},
            {"2", {{"stageid", 2}, {"levels", "11-12"}, {"unlocked", 0}, {"title", "Zoo"}, {"price", 50}}},
            {"3", {{"stageid", 3}, {"levels", "13"}, {"unlocked", 1}, {"title", "Sea"}}}};
}

// Level 3 carries the optional fields, with boards_count held as text so that its conversion to a
// number is tested. The group number lives in "level" and counts within a stage, so level 13 can
// be in group 1 again.
json levels_table() {
    const char* titles[] = {"CAT", "TEDDY BEAR", "ZEBRA", "(THE) END", "MOON", "PIANO", "LIGHTHOUSE", "OWL", "FISH", "CLOCK"};
    const int groups[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
    json t;
    for (int i = 0; i < 10; ++i)
        t[std::to_string(i + 1)] = {{"unlocked", 1}, {"title", titles[i]}, {"ftype", ".jpg"}, {"level", groups[i]}};
    // Merges into the entry the loop has just made. Placed before the loop, these fields would be
    // lost, because the loop assigns whole entries.
    t["3"].update({{"default_answer", "A HORSE?"}, {"flag", "Stripes"}, {"boards_count", "9"}, {"boards_flip_count", 2}});
    t["11"] = {{"unlocked", 0}, {"title", "LION"}, {"ftype", ".png"}, {"level", 9}};
    t["13"] = {{"unlocked", 1}, {"title", "SHARK"}, {"ftype", ".png"}, {"level", 1}};
    return t;
}

// A framework started over the tables above; restart() starts it again over the same data
// folder, as the next launch of the app would.
struct game_world {
    // Declared first so that it is destroyed last: the facade and the game manager are both built
    // on its registry.
    kx_test::fw_env env;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    std::shared_ptr<game::mgr_game> game;

    // The files have to be in place before start(), which is why it is the last call here. The
    // game type and the parameters vary from test to test; the stage and level tables stay the
    // same.
    explicit game_world(const std::string& gametype = "normal", json params = json::object()) {
        env.write_resource("kobaltix_app/dat/appcfg_google.jsn", json{{"ver", "1.0"}, {"gametype", gametype}}.dump());
        env.write_resource("kobaltix_app/dat/appparams_google.jsn", params.dump());
        env.write_resource("kobaltix_app/level/stages.jsn", three_stages().dump());
        env.write_resource("kobaltix_app/level/levels.jsn", levels_table().dump());
        env.write_resource("kobaltix_app/level/params.jsn", "[]");
        env.write_resource("res/dat/percent.jsn", "[0.1, 0.25, 0.5]");
        start();
    }

    // The framework is brought up first, because the game manager is then built and initialised
    // over the same registry.
    void start() {
        kobaltix = kx::bootstrap(*env.reg);
        kobaltix->init();
        game = std::make_shared<game::mgr_game>(*env.reg);
        game->init();
    }

    // Tears down from the top: game, facade, registry, engine, so nothing outlives what it was
    // built on. Call g() and levels() again afterwards, since references taken earlier belong to
    // the old objects.
    void restart() {
        game.reset();
        kobaltix.reset();
        env.reg.reset();
        env.eng.reset();
        // The same res and data paths under env.root are used again, which is what lets saved
        // values survive. The clock does not carry on; it goes back to the test epoch.
        env.eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(kx_test::test_epoch),
            platform::file_system({(env.root / "res").string()}, (env.root / "data").string()), platform::device_profile{});
        env.reg = std::make_unique<kx::registry>(*env.eng);
        kx::register_framework_modules(*env.reg);
        start();
    }

    game::mgr_game& g() { return *game; }
    kx::mgr_level& levels() { return env.reg->get<kx::mgr_level>(); }
    json app(const std::string& key) { return kobaltix->get_app_value(key); }
};

// Puts the keys into one string, so a whole keyboard compares against one literal in slot order.
std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += k;
    return out;
}

TEST(mgr_game_settings, follow_the_game_type_and_the_app_parameters) {
    // The keys always make two rows here: 14 keys over 7 columns, or 16 over 8. An empty
    // guess_letters counts as not given and falls back to the Latin alphabet, while a filled one
    // replaces it.
    struct row {
        const char* type;
        json params;
        int keys, cols;
        std::string letters, choice;
    } rows[] = {
        {"normal", json::object(), 14, 7, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},
        {"zoomin", {{"guess_letters", ""}}, 16, 8, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""},  // empty from the server
        {"brazzel", {{"guess_letters", "АБВГД"}, {"choice_letters", "ÑÇ"}}, 16, 8, "АБВГД", "ÑÇ"},
        {"tandrelo", {{"guess_letters", "XYZ"}}, 14, 7, "XYZ", ""},
    };
    for (const auto& r : rows) {
        // A new world for each row, so no setting leaks from one game type into the next.
        game_world w(r.type, r.params);
        EXPECT_EQ(w.g().gametype, r.type);
        EXPECT_EQ(w.g().key_count, r.keys) << r.type;
        EXPECT_EQ(w.g().grid_col, r.cols) << r.type;
        EXPECT_EQ(w.g().letters, r.letters) << r.type;
        EXPECT_EQ(w.g().choice_letters, r.choice) << r.type;
        EXPECT_EQ(w.g().gamedata["percent"], json({0.1, 0.25, 0.5}));
    }
}

TEST(mgr_game_round, is_the_level_record_with_the_round_fields) {
    game_world w("zoomin");
    auto round = w.g().get_level_info(3);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->id, 3);
    EXPECT_EQ(round->stageid, 1);
    EXPECT_EQ(round->answer, "ZEBRA");
    EXPECT_EQ(round->answernospace, "ZEBRA");
    // The name is made from the level id and the entry's ftype: "level/", 3 and ".jpg". The zoom
    // variant puts _z before the extension, and the _n variant stays empty for this game type.
    EXPECT_EQ(round->imageFile, "level/3.jpg");
    EXPECT_EQ(round->imageFileZoom, "level/3_z.jpg");
    EXPECT_EQ(round->imageFileNormal, "");
    EXPECT_EQ(round->defaultAnswer, "A HORSE?");
    EXPECT_EQ(round->flag, "Stripes");
    EXPECT_EQ(round->boards_count, 9);  // stored as text, given as a number
    EXPECT_EQ(round->boards_flip_count, 2);
    // The 16 keys contain Z, E, B, R and A, and other letters fill the remaining slots. The exact
    // order is pinned because saved progress names removed keys by slot, so another order would
    // point at other letters.
    EXPECT_EQ(joined(round->keys), "BJEHYMLRYCZMAVLZ");
    EXPECT_EQ(round->answerLayout, (game::answer_rows{"ZEBRA", ""}));
    // Reads a field of the level's table entry that the record has no member for; level 3 is in
    // group 1.
    EXPECT_EQ(round->info("level"), 1);

    auto j = round->to_json();
    EXPECT_EQ(j["keys"].size(), 16u);
    // In JSON the keys become an object numbered from 1, so keys[0] is found under "1" and
    // keys[15] under "16". The answer layout stays a plain array.
    EXPECT_EQ(j["keys"]["1"], "B");
    EXPECT_EQ(j["keys"]["16"], "Z");
    EXPECT_EQ(j["answerLayout"], json({"ZEBRA", ""}));
    EXPECT_EQ(j["boards_count"], 9);
}

TEST(mgr_game_round, stays_on_the_level_and_is_built_afresh_with_the_same_keys) {
    game_world w("mirror");
    auto first = w.g().get_level_info(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(joined(first->keys), "GSSTLGTUHHGIOE");
    EXPECT_EQ(first->imageFileNormal, "level/7_n.jpg");
    // Ten letters do not fit one row, so the word is cut after seven and the hyphen marks the cut:
    // LIGHTHO- and then USE.
    EXPECT_EQ(first->answerLayout, (game::answer_rows{"LIGHTHO-", "USE"}));
    first->keys[0] = "?";  // a holder's change is overwritten by the next build
    auto second = w.g().get_level_info(7);
    // Compares the pointers: the second call refills the same object instead of making a new one,
    // so whoever holds a round sees it change.
    EXPECT_EQ(second, first);
    EXPECT_EQ(joined(second->keys), "GSSTLGTUHHGIOE");
    // The level's round slot is type-erased. The pointer form of any_cast gives null instead of
    // throwing when the slot is empty or holds another type, and the next line checks for that.
    auto* held = std::any_cast<std::shared_ptr<game::round_record>>(&w.levels().get_level_info(7)->round);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, first);
}

TEST(mgr_game_round, none_for_an_unknown_level_or_one_without_a_table_entry) {
    game_world w;
    EXPECT_EQ(w.g().get_level_info(99), nullptr);
    // Level 12 lies in stage 2's range, so the level manager knows it, but without a table entry
    // there is no title to build a round from. Level 99 fails earlier, as it is in no stage.
    ASSERT_NE(w.levels().get_level_info(12), nullptr);
    EXPECT_EQ(w.g().get_level_info(12), nullptr);
}

TEST(mgr_game_round, a_parenthesised_word_shows_but_is_not_typed) {
    game_world w;
    auto round = w.g().get_level_info(4);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->answernospace, "END");
    EXPECT_EQ(round->answerLayout, (game::answer_rows{"(THE)", "END"}));
    int found = 0;
    // Counts the slots holding a letter of END. The check is for at least three, because filler
    // letters may repeat one of them.
    for (const auto& k : round->keys) found += k == "E" || k == "N" || k == "D";
    EXPECT_GE(found, 3);
}

TEST(mgr_game_round, extra_letters_fill_keys_only_for_an_answer_that_uses_them) {
    game_world w("normal", {{"choice_letters", "ÑÇ"}});
    // One extra letter in the answer, here Ñ, brings in the whole extra set, so Ç is added too.
    // NINO uses none and gets the plain alphabet.
    EXPECT_EQ(w.g().getLetters("NIÑO"), std::string(game::latin_letters) + "ÑÇ");
    EXPECT_EQ(w.g().getLetters("NINO"), std::string(game::latin_letters));
}

TEST(mgr_game_stages, first_last_and_current_levels) {
    game_world w;
    EXPECT_EQ(w.g().get_stage_first_levelid(2), 11);
    EXPECT_EQ(w.g().get_stage_last_levelid(2), 12);
    EXPECT_EQ(w.g().get_stage_first_levelid(9), std::nullopt);
    // Stage 3 has no stored place yet, so its first level, 13, is the answer. Asking does not
    // write anything, as the next check shows.
    EXPECT_EQ(w.g().get_levelid_in_stage(3), 13);
    EXPECT_TRUE(w.app("cur_levelids").is_null());  // a stage never played is written only when set
    w.g().set_cur_levelid_of_stage(1, 4);
    EXPECT_EQ(w.g().get_levelid_in_stage(1), 4);
    EXPECT_EQ(w.app("cur_levelids"), json({{"1", 4}}));

    auto list = w.g().get_stage_list();
    ASSERT_EQ(list.size(), 3u);
    // The list is looked up by stage id, not by position: 2 gives Zoo. It is a copy, so the change
    // below does not reach the level manager's own stage.
    EXPECT_EQ(list.at(2).title, "Zoo");
    list.at(2).title = "changed";
    EXPECT_EQ(w.levels().get_stage_info(2)->title, "Zoo");
}

TEST(mgr_game_round, reads_back_from_the_form_the_dialogs_take) {
    game_world w("zoomin");
    auto round = w.g().get_level_info(3);
    ASSERT_NE(round, nullptr);
    auto again = game::round_record::from_json(round->to_json());
    EXPECT_EQ(again.id, 3);
    EXPECT_EQ(again.stageid, 1);
    EXPECT_EQ(again.answer, "ZEBRA");
    EXPECT_EQ(again.answernospace, "ZEBRA");
    EXPECT_EQ(again.imageFileZoom, "level/3_z.jpg");
    EXPECT_EQ(again.defaultAnswer, "A HORSE?");
    EXPECT_EQ(again.boards_count, 9);
    EXPECT_EQ(again.boards_flip_count, 2);
    EXPECT_EQ(again.keys, round->keys);
    EXPECT_EQ(again.answerLayout, round->answerLayout);
    EXPECT_EQ(again.jsninfo, round->jsninfo);
    // A level's record has no fields beyond the known ones, so nothing may land in extra on the
    // way back.
    EXPECT_TRUE(again.extra.empty());
}

TEST(mgr_game_round, a_guide_entrys_own_fields_travel_with_its_record_under_the_records_own) {
    // The entry deliberately clashes with the record on "answer". The desc holds a backslash
    // followed by an n, two characters that must pass through without becoming a line break.
    json entry = {{"title", "EGG"}, {"ftype", ".png"}, {"riddle", "Break me"}, {"desc", "A\\nB"},
                  {"answer", "not the answer"}, {"jsninfo", {{"level", 2}}}};
    auto guide = game::make_guide_record(entry, 1, "riddle", 14, 7, "ABC", [](int) { return 1; });
    json form = guide.to_json();
    EXPECT_EQ(form["riddle"], "Break me");
    EXPECT_EQ(form["desc"], "A\\nB");
    EXPECT_EQ(form["title"], "EGG");
    EXPECT_EQ(form["answer"], "EGG");  // the record's own field wins
    EXPECT_EQ(form["jsninfo"]["level"], 2);
    auto again = game::round_record::from_json(form);
    EXPECT_EQ(again.entry_field("riddle"), "Break me");
    // The lookup tries the entry's own fields first and then jsninfo, where level is 2.
    EXPECT_EQ(again.entry_field("level"), 2);  // from the table entry when the entry lacks it
    EXPECT_EQ(again.to_json(), form);
}

TEST(mgr_game_stages, a_stage_played_past_its_end_starts_again_at_its_first_level) {
    for (const char* type : {"boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"}) {
        SCOPED_TRACE(type);
        game_world w(type);
        // Stage 2 ends at 12, so 13 means played to the end. It is also the id of stage 3's only
        // level, so the test shows that the stage wraps to 11 and does not wander into its
        // neighbour.
        w.g().set_cur_levelid_of_stage(2, 13);  // its last level id plus one
        auto round = w.g().getCurRoundObj(2);
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->id, 11);
        // The restart is stored as well, not just returned.
        EXPECT_EQ(w.app("cur_levelids")["2"], 11);
        EXPECT_EQ(w.g().getCurRoundObj(9), nullptr);
    }
}

TEST(mgr_game_stages, normal_played_past_its_last_level_is_done_and_stays_done_until_reset) {
    game_world w("normal");
    // Stage 1 ends at 10, so 11 is the place past its end. Unlike the game types above, normal
    // gives no round there and leaves the stored 11 alone, also after a restart.
    w.g().set_cur_levelid_of_stage(1, 11);
    EXPECT_EQ(w.g().getCurRoundObj(1), nullptr);
    EXPECT_EQ(w.app("cur_levelids")["1"], 11);
    w.restart();
    EXPECT_EQ(w.g().getCurRoundObj(1), nullptr);
    w.g().reset_stage(1);
    auto round = w.g().getCurRoundObj(1);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->id, 1);
}

TEST(mgr_game_stages, the_held_round_is_the_last_one_built) {
    game_world w;
    auto a = w.g().getCurRoundObj(1);
    ASSERT_NE(a, nullptr);
    // Asking again for an unchanged place gives the same object. Building a round for another
    // stage then replaces the held one, whichever stage it was.
    EXPECT_EQ(w.g().getCurRoundObj(1), a);
    auto b = w.g().getCurRoundObj(3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, 13);
    EXPECT_EQ(w.g().cur_round_obj(), b);
}

TEST(mgr_game_progress, round_state_belongs_to_the_round_on_screen) {
    game_world w;
    // The round has to be built first, since the state loaded next is matched against the level of
    // the held round.
    w.g().getCurRoundObj(1);
    auto fresh = w.g().loadCurRoundData(1);
    EXPECT_EQ(fresh, (game::round_data{1, {}, {}, {}, std::nullopt}));
    // Loading with nothing stored also writes the empty state. The optional last field has no
    // value and is left out of the JSON.
    EXPECT_EQ(w.app("roundData")["1"], json({{"levelid", 1}, {"keys_remove", json::array()},
                                             {"grid_reveal", json::array()}, {"flip_boards", json::array()}}));

    game::round_data played{1, {3, 7}, {2}, {"boards_4"}, 1};
    w.g().saveCurRoundData(1, played);
    EXPECT_EQ(w.g().loadCurRoundData(1), played);

    // Moving on to level 2 makes the state saved for level 1 stale: its levelid no longer matches,
    // so an empty state for level 2 comes back.
    w.g().set_cur_levelid_of_stage(1, 2);
    w.g().getCurRoundObj(1);
    EXPECT_EQ(w.g().loadCurRoundData(1), (game::round_data{2, {}, {}, {}, std::nullopt}));
    // Saving no state removes the stage's entry altogether.
    w.g().saveCurRoundData(1, std::nullopt);
    EXPECT_FALSE(w.app("roundData").contains("1"));
}

TEST(mgr_game_progress, survives_a_fresh_load) {
    game_world w;
    w.g().set_cur_levelid_of_stage(1, 5);
    auto before = w.g().getCurRoundObj(1);
    ASSERT_NE(before, nullptr);
    auto keys_before = before->keys;
    w.g().loadCurRoundData(1);
    w.g().saveCurRoundData(1, game::round_data{5, {2, 9}, {1, 3}, {}, std::nullopt});
    // Called for its side effect: the first read stores the packs unlocked in the tables, 1 and 3,
    // so that adding 2 gives 1, 3, 2. Without it the list would hold only 2.
    w.g().get_unlocked_stages();
    w.g().set_unlocked_stages(2);

    w.restart();
    EXPECT_EQ(w.g().get_levelid_in_stage(1), 5);
    auto after = w.g().getCurRoundObj(1);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->id, 5);
    EXPECT_EQ(after->keys, keys_before);  // the stored key slots still name the same letters
    EXPECT_EQ(w.g().loadCurRoundData(1), (game::round_data{5, {2, 9}, {1, 3}, {}, std::nullopt}));
    EXPECT_EQ(w.g().get_unlocked_stages(), (std::vector<int>{1, 3, 2}));
}

TEST(mgr_game_progress, reset_stage_touches_only_that_stage) {
    game_world w;
    w.g().set_cur_levelid_of_stage(1, 6);
    w.g().saveCurRoundData(1, game::round_data{6, {1}, {}, {}, std::nullopt});
    // A second stage's state, there to show that the reset leaves it untouched.
    w.g().saveCurRoundData(3, game::round_data{13, {4}, {}, {}, std::nullopt});
    w.g().reset_stage(1);
    EXPECT_EQ(w.g().get_levelid_in_stage(1), 1);
    EXPECT_FALSE(w.app("roundData").contains("1"));
    EXPECT_EQ(w.app("roundData")["3"]["keys_remove"], json({4}));
}

// A damaged or tampered file can hold any current level; one that is not a level of its
// stage (or the place just past its last) is passed over, and the stage starts at its first.
TEST(mgr_game_progress, a_stored_current_level_outside_its_stage_is_passed_over) {
    // Covers numbers below the range, one far too large for an int, a real level of another stage,
    // an unknown level, and values that are no number.
    for (json bad : {json(-5), json(0), json(1e18), json(13), json(999), json("x"), json(nullptr)}) {
        game_world w;
        // Written past the game manager, so its setters cannot interfere. Stage 2's valid 12
        // stands beside the bad value and must survive: one bad entry does not discard the others.
        w.kobaltix->set_app_value("cur_levelids", {{"1", bad}, {"2", 12}});
        w.restart();
        EXPECT_EQ(w.g().get_levelid_in_stage(1), 1) << bad;
        EXPECT_EQ(w.g().get_levelid_in_stage(2), 12) << bad;
    }
    game_world w;
    w.kobaltix->set_app_value("cur_levelids", {{"1", 11}});  // stage 1 played to its end
    w.restart();
    EXPECT_EQ(w.g().get_levelid_in_stage(1), 11);
}

TEST(mgr_game_progress, a_stored_state_is_read_leniently) {
    game_world w;
    // Numbers stored as text are converted, the missing lists read as empty, and the entry under
    // "x", which is no stage id, is ignored.
    w.kobaltix->set_app_value("roundData", {{"1", {{"levelid", "1"}, {"grid_reveal", {"2", 3}}}}, {"x", {{"levelid", 1}}}});
    w.restart();
    w.g().getCurRoundObj(1);
    EXPECT_EQ(w.g().loadCurRoundData(1), (game::round_data{1, {}, {2, 3}, {}, std::nullopt}));
}

TEST(mgr_game_packs, unlocked_packs_start_from_the_tables_and_keep_their_order) {
    game_world w;
    EXPECT_EQ(w.g().get_unlocked_stages(), (std::vector<int>{1, 3}));
    EXPECT_EQ(w.app("stages_status"), json({{"unlocked", {1, 3}}}));
    w.g().set_unlocked_stages(2);
    w.g().set_unlocked_stages(2);
    // Adding a pack appends without looking for it, so a pack added twice is listed twice.
    EXPECT_EQ(w.g().get_unlocked_stages(), (std::vector<int>{1, 3, 2, 2}));
}

TEST(mgr_game_packs, a_pack_bought_before_the_list_was_read_starts_an_empty_list) {
    game_world w;
    // Adding does not seed the list from the tables, and the later read finds a list already
    // there, so packs 1 and 3 are not added either.
    w.g().set_unlocked_stages(2);
    EXPECT_EQ(w.g().get_unlocked_stages(), (std::vector<int>{2}));
}

TEST(mgr_game_packs, cleared_packs_and_owed_level_ups) {
    game_world w;
    EXPECT_TRUE(w.g().get_stage_cleard().empty());
    w.g().set_stage_cleard(2);
    w.g().set_stage_cleard(2);
    // Ids are stored as text and repeats are kept, while the question is still asked with a
    // number.
    EXPECT_EQ(w.app("stage_cleard"), json({"2", "2"}));
    EXPECT_TRUE(w.g().is_stage_cleard(2));
    EXPECT_FALSE(w.g().is_stage_cleard(1));

    EXPECT_FALSE(w.g().get_pack_should_showlevelup(2));
    w.g().set_pack_should_showlevelup(2);
    EXPECT_EQ(w.app("should_show_levelup"), json({{"2", 1}}));
    EXPECT_TRUE(w.g().get_pack_should_showlevelup(2));
    // What counts is that the stage has an entry, so even 0 means a level-up is owed. Only
    // removing the entry, as the clear call does, settles it.
    w.kobaltix->set_app_value("should_show_levelup", {{"2", 0}});  // any value counts
    EXPECT_TRUE(w.g().get_pack_should_showlevelup(2));
    w.g().clear_pack_should_showlevelup(2);
    EXPECT_FALSE(w.g().get_pack_should_showlevelup(2));
}

TEST(mgr_game_groups, position_of_a_level_in_its_level_group) {
    game_world w;
    // The count is the size of the level's group: stage 1 splits into levels 1 to 3, 4 to 7 and 8
    // to 10, so level 5 gets 4. Level 99 gets position 4, one more than the three groups, and no
    // count.
    struct row {
        int stage, level;
        std::optional<game::round_position> expected;
    } rows[] = {
        {1, 1, game::round_position{1, 3}},
        {1, 5, game::round_position{2, 4}},
        {1, 10, game::round_position{3, 3}},
        {1, 99, game::round_position{4, std::nullopt}},  // no such level: groups + 1
        {1, 11, std::nullopt},                           // a level of another stage
        {3, 13, game::round_position{1, 1}},
    };
    for (const auto& r : rows) {
        auto got = w.g().getRoundOfLevel(r.stage, r.level);
        ASSERT_EQ(got.has_value(), r.expected.has_value()) << r.level;
        // Both sides are known to agree here, so an empty result was expected and has no fields to
        // compare.
        if (!got) continue;
        EXPECT_EQ(got->position, r.expected->position) << r.level;
        EXPECT_EQ(got->count, r.expected->count) << r.level;
    }
}

}  // namespace
