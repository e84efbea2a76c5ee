/*
 * Builds small but complete apps in temporary directories, runs the content checker over them and
 * compares the faults it reports. A fixture holds the JSON tables, pictures and loose files in
 * memory, so a case edits those members first and then lets check() write everything to disk and
 * hand the directory to the checker. The same fixtures feed the command line checker, once a
 * resource index has been written beside them. The last suite runs the checker on the real
 * directories under apps instead of a fixture.
 */
#include "lib/content_check.h"
#include "lib/resource_index.h"

#include "kobaltix/core/enc.h"
#include "support/test_env.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A small, complete app of one game type that the checker passes; each case breaks one thing.
struct app_fixture {
    // Decides which round fields, pictures and tutorial file the constructor lays down. Changing
    // cfg["gametype"] later does not change this, so the unknown game type case keeps the complete
    // files of a "normal" app and yields a single fault.
    std::string type;
    json cfg, params, stages, levels, guide, beat, strings;
    std::map<std::string, std::pair<int, int>> pictures;  // resource name -> width, height
    std::map<std::string, std::string> extra_files;       // path below the app -> bytes
    bool scramble_stages = false;

    // The argument is moved into type, so the body must read type and not game_type, which is left
    // unspecified after the move.
    explicit app_fixture(std::string game_type) : type(std::move(game_type)) {
        cfg = {{"gametype", type}};
        // levelup_reward is a string of digits while the other amounts are numbers: the checker
        // has to accept both forms, and an array in the same place is a fault in a case below.
        params = {{"guess_letters", ""}, {"reveal_point", 10}, {"remove_point", 15}, {"skip_point", 30},
                  {"morereveal_point", 10}, {"level_complete_reward", 5}, {"levelup_reward", "20"}};
        // Stage 1 lists levels 1 and 2 and stage 2 lists level 3, so together they cover the ids 1
        // to 3 without gap or overlap. The stageid is a number in one entry and a string in the
        // other, and both must pass. Stage 2 is locked and therefore needs its price.
        stages = {{"1", {{"stageid", 1}, {"levels", "1-2"}, {"unlocked", 1}, {"title", "Home Things"}, {"price", 0}}},
                  {"2", {{"stageid", "2"}, {"levels", "3"}, {"unlocked", 0}, {"title", "Zoo"}, {"price", 50}}}};
        // The three titles cover one word, two words and a bracketed group. In "(THE) LION" the
        // bracketed word is not typed: with the keys cut to A to K, the fault expected for level 3
        // names L and not T.
        const char* answers[] = {"CAT", "TEDDY BEAR", "(THE) LION"};
        for (int id = 1; id <= 3; ++id) {
            json e = {{"unlocked", id == 1 ? 1 : 0}, {"title", answers[id - 1]}, {"ftype", ".png"}, {"level", id < 3 ? 1 : 2}};
            round_extras(e);
            levels[std::to_string(id)] = e;
            round_pictures("level/" + std::to_string(id));
        }
        guide = {{"1", {{"title", "DOG"}, {"ftype", ".png"}}}};
        round_extras(guide["1"]);
        // Erasing a key that is not there does nothing, so this needs no test for the game types
        // without boards.
        guide["1"].erase("quiz_type");  // a guide round may go without boards
        round_pictures("level/guide/1");
        // One entry for each level of stage 1, which has two; with a single entry the checker
        // reports the table as too short.
        beat = {0.1, 0.5};
        strings = {{"lbl_guide_desc_1", "Tap D, O and G."}};
        std::string tutorial = type == "tandrelo" ? "res/dat/tutorial1.jsn" : "res/dat/tutorial.jsn";
        extra_files[tutorial] = "{}";
        extra_files["kobaltix_app/level/params.jsn"] = "[]";
        // The picture names are the stage titles in lower case without spaces, "Home Things"
        // giving homethings. A new or renamed stage here needs its pictures renamed to match.
        for (std::string name : {"homethings", "zoo"}) {
            if (type == "tandrelo")
                for (std::string s : {".png", "_big.png", "_buy.png"}) pictures["images/stage/spr_" + name + s] = {60, 60};
            if (type == "brazzel") pictures["images/packs/spr_" + name + ".png"] = {60, 60};
            if (type == "brazzel" || type == "normal") pictures["images/packs/spr_" + name + "_big.jpg"] = {60, 60};
        }
        // The 3 is the side of the board square: round_extras asks for 9 boards, which is 3 by 3.
        // Another boards_count would call for another picture.
        if (type == "boards" || type == "brazzel") pictures["images/scn_game/spr_board3.png"] = {33, 33};
    }

    void round_extras(json& e) const {
        // The square fits the 100 x 80 zoom picture with room to spare: 10 + 40 = 50 across and 20
        // + 40 = 60 down. The cases below push it out with x = 70, as 70 + 40 = 110 is over 100,
        // and with y = 41, as 41 + 40 = 81 is one pixel over 80.
        if (type == "zoomin") e.update({{"s", 40}, {"x", 10}, {"y", 20}});
        if (type == "boards" || type == "brazzel") e.update({{"quiz_type", "boards"}, {"boards_count", 9}, {"boards_flip_count", 2}});
    }

    void round_pictures(const std::string& base) {
        pictures[base + ".png"] = {100, 100};
        if (type == "mirror") pictures[base + "_n.png"] = {100, 100};
        // The height differs from the width so that a check that mixed up the two sides would show
        // in the faults.
        if (type == "zoomin") pictures[base + "_z.png"] = {100, 80};
    }

    // Writes the members as they stand now and returns what the checker finds, so changes made to
    // the fixture afterwards have no effect on that directory. The directory should be a fresh
    // one, because a file removed from the fixture is not deleted from disk.
    std::vector<game::content_fault> check(const test::temp_dir& dir) const {
        auto write_json = [&](const std::string& rel, const json& v) { dir.write(rel, v.dump(1)); };
        write_json("kobaltix_app/dat/appcfg_google.jsn", cfg);
        write_json("kobaltix_app/dat/appparams_google.jsn", params);
        if (scramble_stages)
            dir.write("kobaltix_app/level/stages.jsn", "zzz" + kx::scrambler().encode(stages.dump()));
        else
            write_json("kobaltix_app/level/stages.jsn", stages);
        write_json("kobaltix_app/level/levels.jsn", levels);
        write_json("res/dat/guide.jsn", guide);
        write_json("res/dat/percent.jsn", beat);
        write_json("kobaltix_app/lang/lang.jsn", strings);
        for (const auto& [rel, bytes] : extra_files) dir.write(rel, bytes);
        // Names in pictures are relative to res, unlike those in extra_files, which start at the
        // app's root. These are real images, since the checker's messages quote the picture's
        // size.
        for (const auto& [name, size] : pictures) save_png(dir / ("res/" + name), size.first, size.second);
        return game::check_app_content(dir.path());
    }

    // Returns nothing because ASSERT_NE may only be used in a void function; when it fails it
    // leaves this function alone and check() carries on. The bytes are PNG whatever the extension,
    // so the _big.jpg pack pictures hold PNG data too.
    static void save_png(const std::string& path, int w, int h) {
        fs::create_directories(fs::path(path).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
    }
};

// Gives an empty string when there are no faults, so comparing with "" both tests for a clean
// result and prints every fault when the test fails.
std::string all(const std::vector<game::content_fault>& faults) {
    std::string out;
    for (const auto& f : faults) out += "\n  " + game::describe(f);
    return out;
}

TEST(content_check, a_complete_app_of_every_game_type_passes) {
    for (const char* type : {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"}) {
        test::temp_dir dir;
        EXPECT_EQ(all(app_fixture(type).check(dir)), "") << type;
    }
}

// The file and subject must match exactly, the message only has to contain message_part.
struct expected_fault {
    std::string file, subject, message_part;
};

// The faults are listed in the order the checker reports them and must be complete, so a break
// with side effects lists those as well.
struct broken_case {
    const char* name;
    const char* type;
    std::function<void(app_fixture&)> break_it;
    std::vector<expected_fault> faults;
};

TEST(content_check, each_broken_fixture_reports_its_fault_with_file_and_level) {
    const std::string levels = "kobaltix_app/level/levels.jsn", stages = "kobaltix_app/level/stages.jsn";
    const std::string params = "kobaltix_app/dat/appparams_google.jsn", guide = "res/dat/guide.jsn";
    // Some titles are picked to hit one limit and not another. "CAT ELEPHANTINE" has 3 + 11 = 14
    // letters, just as many as there are keys, so only the grid complains: its second row,
    // "PHANTINE", is 8 wide where 7 fit. "CATERPILLAR BOOT" has 11 + 4 = 15 letters and breaks
    // both rules, hence two faults.
    const broken_case cases[] = {
        {"a digit the keys cannot carry", "normal", [](app_fixture& a) { a.levels["1"]["title"] = "CAT 7"; },
         {{levels, "level 1", "\"7\" is not among the key letters of " + params}}},
        {"a letter outside the server's alphabet", "normal", [](app_fixture& a) { a.params["guess_letters"] = "ABCDEFGHIJK"; },
         {{levels, "level 1", "\"T\" is not among"}, {levels, "level 2", "\"T\" is not among"},
          {levels, "level 3", "\"L\" is not among"}, {guide, "guide of stage 1", "\"O\" is not among"}}},
        {"more letters than keys", "normal", [](app_fixture& a) { a.levels["2"]["title"] = "CATERPILLAR BOOT"; },
         {{levels, "level 2", "has 15 letters, more than the 14 keys"}, {levels, "level 2", "does not fit the grid"}}},
        {"a row wider than the grid", "normal", [](app_fixture& a) { a.levels["2"]["title"] = "CAT ELEPHANTINE"; },
         {{levels, "level 2", "does not fit the grid: rows \"CAT ELE-\" and \"PHANTINE\", at most 7 a row"}}},
        {"a bracketed group the grid shows but the player types", "normal",
         [](app_fixture& a) { a.levels["3"]["title"] = "(THE CAT)"; },
         {{levels, "level 3", "the grid shows cells for \"\" but the player types \"THECAT\""}}},
        {"a board count that is no square", "boards", [](app_fixture& a) { a.levels["1"]["boards_count"] = 8; },
         {{levels, "level 1", "boards_count 8 is not a square number"}}},
        {"more free flips than boards", "brazzel", [](app_fixture& a) { a.levels["2"]["boards_flip_count"] = 12; },
         {{levels, "level 2", "boards_flip_count 12 is not a number from 0 to 9"}}},
        {"a plain round in a board game", "boards", [](app_fixture& a) { a.levels["3"].erase("quiz_type"); },
         {{levels, "level 3", "quiz_type is not \"boards\""}}},
        {"a zoom square past the picture's edge", "zoomin", [](app_fixture& a) { a.levels["2"]["x"] = 70; },
         {{levels, "level 2", "zoom square at 70, 20 of side 40 lies outside the 100 x 80 picture res/level/2_z.png"}}},
        {"a zoom square below the picture", "zoomin", [](app_fixture& a) { a.guide["1"]["y"] = 41; },
         {{guide, "guide of stage 1", "lies outside the 100 x 80 picture res/level/guide/1_z.png"}}},
        {"a stage price that is no number", "normal", [](app_fixture& a) { a.stages["2"]["price"] = "lots"; },
         {{stages, "stage 2", "price \"lots\" is not a number"}}},
        {"a locked stage without a price", "normal", [](app_fixture& a) { a.stages["2"].erase("price"); },
         {{stages, "stage 2", "a locked stage has no price"}}},
        {"a hint price that is no number", "normal", [](app_fixture& a) { a.params["reveal_point"] = "ten"; },
         {{params, "", "price reveal_point is not a number"}}},
        {"a reward that is no number", "normal", [](app_fixture& a) { a.params["levelup_reward"] = json::array(); },
         {{params, "", "reward levelup_reward is not a number"}}},
        {"a stage that skips a level id", "normal",
         [](app_fixture& a) {
             a.stages["2"]["levels"] = "4";
             // The copy has to come before the erase, because indexing a missing key would add a
             // null entry for level 3 again.
             a.levels["4"] = a.levels["3"];
             a.levels.erase("3");
             // Level 4 gets its own picture so that the gap is the one thing wrong; without it a
             // missing picture would be reported as well.
             a.pictures["level/4.png"] = {100, 100};
         },
         {{stages, "stage 2", "levels leave a gap: level 3 expected, 4 listed"},
          {levels, "level 3", "no such level: the ids leave a gap"}}},
        {"a level no stage lists", "normal", [](app_fixture& a) { a.stages["1"]["levels"] = "1"; },
         {{stages, "stage 2", "level 2 expected, 3 listed"}, {levels, "level 2", "no stage lists it"}}},
        {"a stage key missing", "normal",
         [](app_fixture& a) {
             // The entry moves to key "3" but keeps its stageid of "2". Two entries mean the keys
             // 1 to 2 are wanted, so one move gives four faults: a stray key, a missing key, an id
             // without a stage, and level 3 left unlisted.
             a.stages["3"] = a.stages["2"];
             a.stages.erase("2");
         },
         {{stages, "", "key \"3\" is not one of 1 to 2"}, {stages, "stage 2", "no entry under key \"2\""},
          {stages, "stage 2", "no stage has this id"}, {levels, "level 3", "no stage lists it"}}},
        {"a level without an entry", "normal", [](app_fixture& a) { a.levels.erase("2"); },
         {{levels, "level 2", "a stage lists it but it has no entry"}}},
        {"a missing round picture", "normal", [](app_fixture& a) { a.pictures.erase("level/2.png"); },
         {{levels, "level 2", "picture res/level/2.png is missing"}}},
        {"a missing mirrored picture", "mirror", [](app_fixture& a) { a.pictures.erase("level/3_n.png"); },
         {{levels, "level 3", "picture res/level/3_n.png is missing"}}},
        {"a missing pack picture", "tandrelo", [](app_fixture& a) { a.pictures.erase("images/stage/spr_zoo_buy.png"); },
         {{stages, "stage 2", "picture res/images/stage/spr_zoo_buy.png is missing"}}},
        {"a missing board picture", "boards", [](app_fixture& a) { a.pictures.erase("images/scn_game/spr_board3.png"); },
         {{levels, "level 1", "spr_board3.png is missing"}, {levels, "level 2", "spr_board3.png is missing"},
          {levels, "level 3", "spr_board3.png is missing"}}},
        {"a missing guide string", "emoji", [](app_fixture& a) { a.strings.erase("lbl_guide_desc_1"); },
         {{guide, "guide of stage 1", "string lbl_guide_desc_1 is missing"}}},
        {"a missing stage tutorial", "tandrelo", [](app_fixture& a) { a.extra_files.erase("res/dat/tutorial1.jsn"); },
         {{guide, "guide of stage 1", "tutorial res/dat/tutorial1.jsn is missing"}}},
        {"a guide for no stage", "riddle", [](app_fixture& a) { a.guide["7"] = a.guide["1"]; a.pictures["level/guide/7.png"] = {9, 9}; a.strings["lbl_guide_desc_7"] = "x"; },
         {{guide, "guide of stage 7", "no stage has this id"}}},
        {"a guide title with a double space", "normal", [](app_fixture& a) { a.guide["1"]["title"] = "HOT  DOG"; },
         {{guide, "guide of stage 1", "is not words with single spaces"}}},
        {"a beat table shorter than stage 1", "normal", [](app_fixture& a) { a.beat = {0.5}; },
         {{"res/dat/percent.jsn", "", "1 entries, fewer than the 2 levels of stage 1"}}},
        {"a table that is not JSON", "normal", [](app_fixture& a) { a.extra_files["kobaltix_app/level/params.jsn"] = "[oops"; },
         {{"kobaltix_app/level/params.jsn", "", "the file is not JSON"}}},
        {"an unknown game type", "normal", [](app_fixture& a) { a.cfg["gametype"] = "quiz"; },
         {{"kobaltix_app/dat/appcfg_google.jsn", "", "unknown gametype \"quiz\""}}},
    };
    for (const auto& c : cases) {
        // A new fixture and a new directory for each case keep one break from leaking into the
        // next.
        app_fixture app(c.type);
        c.break_it(app);
        test::temp_dir dir;
        auto faults = app.check(dir);
        // Must be an ASSERT, since the loop below indexes both lists with the same i. A failure
        // here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(faults.size(), c.faults.size()) << c.name << all(faults);
        for (size_t i = 0; i < faults.size(); ++i) {
            EXPECT_EQ(faults[i].file, c.faults[i].file) << c.name << all(faults);
            EXPECT_EQ(faults[i].subject, c.faults[i].subject) << c.name << all(faults);
            EXPECT_NE(faults[i].message.find(c.faults[i].message_part), std::string::npos) << c.name << all(faults);
        }
    }
}

TEST(content_check, reads_scrambled_tables_as_the_game_does) {
    app_fixture app("normal");
    app.scramble_stages = true;
    app.stages["2"]["price"] = "x";  // proves the scrambled table was read, not skipped
    test::temp_dir dir;
    auto faults = app.check(dir);
    // Stops before faults[0] is read from an empty list.
    ASSERT_EQ(faults.size(), 1u) << all(faults);
    EXPECT_EQ(game::describe(faults[0]), "kobaltix_app/level/stages.jsn: stage 2: price \"x\" is not a number");
}

// Pins the exit codes: 0 for no faults, 1 for faults found, 2 when no directory is given or the
// given one does not exist.
TEST(content_check, command_line_prints_faults_and_exits_1) {
    test::temp_dir good, bad;
    // Called only to write the files; the faults it returns are not needed here.
    app_fixture("riddle").check(good);
    app_fixture broken("riddle");
    broken.pictures.erase("level/1.png");
    broken.check(bad);
    // The index is written after all the files, so it matches what is on disk in both directories
    // and the bad app's output holds its missing picture alone.
    for (const auto* dir : {&good, &bad})
        ASSERT_TRUE(game::write_resource_index(dir->path(), game::assets_beside(dir->path())));

    std::ostringstream out, err;
    EXPECT_EQ(game::run_content_checker({good.path()}, out, err), 0);
    EXPECT_NE(out.str().find("no faults"), std::string::npos);
    // Empties the stream, as the comparison that follows expects the output of one run and not of
    // all runs so far.
    out.str("");
    EXPECT_EQ(game::run_content_checker({bad.path()}, out, err), 1);
    EXPECT_EQ(out.str(), "kobaltix_app/level/levels.jsn: level 1: picture res/level/1.png is missing\n");
    // A file that ships without its line in the resource index is a fault too.
    good.write("res/extra.png", "png");
    out.str("");
    EXPECT_EQ(game::run_content_checker({good.path()}, out, err), 1);
    EXPECT_EQ(out.str(), "index.jsn: res/extra.png: is a file the index lacks\n");
    EXPECT_EQ(game::run_content_checker({}, out, err), 2);
    EXPECT_EQ(game::run_content_checker({bad / "nowhere"}, out, err), 2);
}

// Every app the game ships must pass. An app still being assembled (no stage table yet)
// is skipped by name rather than checked half-made.
class shipped_app : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> shipped_apps() {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing apps directory gives an empty list instead of an exception
    // while the tests are being registered.
    for (const auto& entry : fs::directory_iterator(fs::path(KX_SOURCE_DIR) / "apps", ec))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting keeps the order of the tests the same from one
    // machine to another.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(shipped_app, has_no_content_fault) {
    fs::path app = fs::path(KX_SOURCE_DIR) / "apps" / GetParam();
    if (!fs::exists(app / "kobaltix_app/level/stages.jsn"))
        GTEST_SKIP() << "apps/" << GetParam() << " has no kobaltix_app/level/stages.jsn yet";
    EXPECT_EQ(all(game::check_app_content(app)), "") << "apps/" << GetParam();
}

// The directory name becomes part of the test name, and GoogleTest accepts only letters, digits
// and underscores there, so an app directory with a dash or a dot in its name would stop the test
// program at registration.
INSTANTIATE_TEST_SUITE_P(apps, shipped_app, ::testing::ValuesIn(shipped_apps()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
