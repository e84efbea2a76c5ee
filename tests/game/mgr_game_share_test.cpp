// The game manager's reminders, beat line, round texts and round sharing, over a framework
// started on small tables of the test's own, as a device build and as the simulator.
#include "game/mgr_game.h"

#include "game/guess_rules.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/fw_env.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/services/mod_share.h"
#include "support/fake_native_dialogs.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Platform name and store are set apart because the tests need them in pairs, such as "Android"
// with "google". The defaults describe an Apple device; a plain device_profile{} is what the tests
// use for the simulator.
platform::device_profile device(std::string platform_name = "iPhone OS", std::string store = "apple") {
    auto d = kx_test::on_device(std::move(platform_name));
    d.store = std::move(store);
    return d;
}

// Stage 1 holds levels 1 to 10, stage 2 level 11.
json stages() {
    // The levels are written both as a range and as a single number. Stage 2 has a level of its
    // own so that a test can hold a round of one stage while something asks about the other.
    return {{"1", {{"stageid", 1}, {"levels", "1-10"}, {"unlocked", 1}, {"title", "Home"}}},
            {"2", {{"stageid", 2}, {"levels", "11"}, {"unlocked", 1}, {"title", "Zoo"}}}};
}

json levels() {
    // Position i is the title of level i + 1, and the tests count on it: level 1 is CAT, level 2
    // (THE) END, level 3 A (B) C and level 5 PIANO. The loop below runs to 11, so the two must
    // change together.
    const char* titles[] = {"CAT", "(THE) END", "A (B) C", "MOON", "PIANO", "OWL", "FISH", "CLOCK", "SUN", "TREE", "LION"};
    json t;
    // The group in "level" takes three ids at a time by whole division: ids 1 to 3 get 1, ids 4 to
    // 6 get 2, ids 10 and 11 get 4. It differs from the id on purpose of the checks on "level"
    // further down: id 2 has group 1.
    for (int i = 0; i < 11; ++i)
        t[std::to_string(i + 1)] = {{"unlocked", 1}, {"title", titles[i]}, {"ftype", ".png"}, {"level", 1 + i / 3},
                                    {"riddle", std::string("Riddle ") + std::to_string(i + 1)}};
    return t;
}

json strings() {
    // The share strings exist in different depths, so that the choice of a key can be seen:
    // "guess" has a message for facebook and a general one, but a title just for the kind, and
    // "complete" has no string of its own and falls back to share_message and share_title.
    return {{"guessNotification", "It starts with {1}"},
            {"answerNotification", "It was {1}"},
            {"round_text", "[{1}] {2} letters: {3}"},
            {"share_image", "res/share/share_icon.png"},
            {"share_title", "T"},
            {"share_title_guess", "T guess"},
            {"share_message", "M {app_name}"},
            {"share_message_guess", "M guess {answer}"},
            {"share_message_guess_facebook", "M guess facebook {round_text}"}};
}

// Entry 0 gives 12.345 percent, one decimal more than is shown, so cutting can be told from
// rounding. The entries around the middle are 0.1 apart, which keeps the bounds of the range test
// easy to work out.
json default_beat() { return json::array({0.12345, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95}); }

// A popup the game asked for, noted down by the show operation of game_world instead of being
// opened.
struct request {
    std::string name;
    kx::popup_options options;
};

// A whole framework with the game manager on top, started on files written to a temporary folder.
// The constructor's arguments are what the tests vary: the device, the game type, the beat table
// and single strings. Everything is written before the engine starts, because the modules read
// their tables from these files.
struct game_world {
    explicit game_world(platform::device_profile profile = device(), const std::string& gametype = "normal",
                        json beat = default_beat(), const json& more_strings = json::object()) {
        // The same settings are written for the three stores, so a test can change the store of
        // its device without caring which file is read.
        for (const char* store : {"apple", "google", "amazon"})
            app.write(std::string("kobaltix_app/dat/appcfg_") + store + ".jsn",
                      json{{"ver", "1.0"}, {"gametype", gametype}, {"target_name", "Pic Quiz"}, {"aid", 7}}.dump());
        app.write("kobaltix_app/level/stages.jsn", stages().dump());
        app.write("kobaltix_app/level/levels.jsn", levels().dump());
        app.write("kobaltix_app/level/params.jsn", "[]");
        json lang = strings();
        // Strings given by a test replace those of the same key and leave the others, which is how
        // the picture name test changes share_image alone.
        lang.update(more_strings);
        app.write("kobaltix_app/lang/lang.jsn", lang.dump());
        // A default json value is written as "null", so the file is there but holds no table; the
        // test of the missing table relies on that.
        app.write("res/dat/percent.jsn", beat.dump());
        // The picture's copy with ".txt" after its name is what an Android device copies from; its
        // content "icon" lets a test recognise it.
        app.write("res/share/share_icon.png.txt", "icon");
        // An Android device finds its resources through the shipped index only.
        json index = json::object();
        // Has to come after the writes above, since the index lists what lies in the folder at
        // this moment. The index file itself and files that a test writes later are not in it.
        for (const auto& f : std::filesystem::recursive_directory_iterator(app.path()))
            if (f.is_regular_file()) index[std::filesystem::relative(f.path(), app.path()).string()] = 1;
        app.write("index.jsn", index.dump());
        // The clock starts at a fixed time and moves when a test advances the engine. Resources
        // come from the test's folder and the project's assets, while written files go to a folder
        // of their own.
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(1700000000),
            platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, data.path()), profile);
        eng->settings = {{"server", "http://kx.test"}};
        auto d = std::make_unique<platform::fake_native_dialogs>();
        // The engine takes over the dialogs in the next line, so a plain pointer is kept for the
        // tests to press buttons with. It is valid as long as eng is.
        dialogs = d.get();
        eng->set_dialogs(std::move(d));
        reg = std::make_unique<kx::registry>(*eng);
        // The order matters: the modules are registered before bootstrap builds the framework on
        // the registry, and the game manager is made on top of a framework that is already
        // initialised.
        kx::register_framework_modules(*reg);
        kobaltix = kx::bootstrap(*reg);
        kobaltix->init();
        game = std::make_shared<game::mgr_game>(*reg);
        game->init();
        auto& pop = reg->get<kx::mgr_popup>();
        // Popup requests are noted instead of opened, so a test can look at the name and options.
        // The operation holds this, so the registry must not outlive the object.
        pop.set_show_op([this](const std::string& name, const kx::popup_options& o) { popups.push_back({name, o}); });
    }
    // Takes things down against the order in which they were built: the game and the framework use
    // the registry, and the registry uses the engine. Left to the members' own order, popups would
    // be destroyed first, while the show operation that writes to it still existed.
    ~game_world() {
        game.reset();
        kobaltix.reset();
        reg.reset();
    }

    game::mgr_game& g() { return *game; }
    // Asking for a round also makes it the one the manager holds as current, as the beat test on
    // stage 2 shows. The result can be null, so tests that look into it check that first.
    std::shared_ptr<game::round_record> round(int stage) { return game->getCurRoundObj(stage); }
    const platform::local_notifications& notes() { return eng->notifications(); }
    // Empty until a share has been handed to the share module. When the chooser opens instead it
    // stays empty, and tests use that to tell the two ways apart.
    const std::optional<kx::share_record>& shared() { return reg->get<kx::mod_share>().current(); }

    // The folders are declared before the engine so that they are removed after it is gone.
    test::temp_dir app, data;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* dialogs = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
    std::shared_ptr<game::mgr_game> game;
    std::vector<request> popups;
};

// The parts of a pending notification that the tests compare, with the delay in seconds. The
// comparison and the output operator below let GoogleTest compare whole lists and print what
// differs.
struct reminder {
    std::string text;
    int64_t delay_s;
    std::string sound;
    bool operator==(const reminder&) const = default;
};
std::ostream& operator<<(std::ostream& os, const reminder& r) {
    return os << "{" << r.text << ", " << r.delay_s << ", " << r.sound << "}";
}

std::vector<reminder> pending(const platform::local_notifications& n) {
    std::vector<reminder> out;
    for (const auto& p : n.pending()) out.push_back({p.text, p.delay_s, p.sound});
    return out;
}

// ---- reminders

TEST(mgr_game_reminders, a_device_gets_two_per_round_and_the_next_round_cancels_the_last_ones) {
    struct delay_case {
        bool short_delays;
        // The delay of the first reminder in seconds; the second comes after twice that. The
        // debugnotification value shortens a day to five minutes, so the pair is due after 300 and
        // 600 instead of 86400 and 172800.
        int64_t day;
    } cases[] = {{false, 86400}, {true, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.short_delays ? "debugnotification" : "days");
        game_world w;
        if (c.short_delays) w.kobaltix->set_app_value("debugnotification", true);
        w.g().set_cur_levelid_of_stage(1, 2);
        w.g().makeNotification(*w.round(1));
        // Level 2 is "(THE) END". The bracketed group is shown to the player anyway, so the hint
        // names the E of END and not the T, while the answer is given in full with the brackets
        // taken out.
        EXPECT_EQ(pending(w.notes()), (std::vector<reminder>{{"It starts with E", c.day, "alarm.caf"},
                                                             {"It was THE END", 2 * c.day, "alarm.caf"}}));
        // The second round leaves two reminders and not four, since those of the first were
        // cancelled.
        w.g().set_cur_levelid_of_stage(1, 5);
        w.g().makeNotification(*w.round(1));
        EXPECT_EQ(pending(w.notes()), (std::vector<reminder>{{"It starts with P", c.day, "alarm.caf"},
                                                             {"It was PIANO", 2 * c.day, "alarm.caf"}}));
        // Each round cancels before it schedules, the first one too.
        using kind = platform::local_notifications::request;
        std::vector<kind::kind_t> order;
        for (const auto& r : w.notes().history()) order.push_back(r.kind);
        EXPECT_EQ(order, (std::vector<kind::kind_t>{kind::cancel_all, kind::schedule, kind::schedule, kind::cancel_all,
                                                    kind::schedule, kind::schedule}));
    }
}

TEST(mgr_game_reminders, none_in_the_simulator_or_when_switched_off_and_the_pending_ones_stay) {
    {
        game_world w(platform::device_profile{});
        w.g().makeNotification(*w.round(1));
        // The history is checked and not the pending list, because in the simulator not even a
        // cancel may be sent.
        EXPECT_TRUE(w.notes().history().empty());
    }
    game_world w;
    w.g().makeNotification(*w.round(1));
    // The round changes to PIANO while reminders are off, so a reminder that still speaks of C
    // must be the one from CAT.
    w.kobaltix->set_app_value("notification", false);
    w.g().set_cur_levelid_of_stage(1, 5);
    w.g().makeNotification(*w.round(1));
    ASSERT_EQ(pending(w.notes()).size(), 2u);
    EXPECT_EQ(pending(w.notes()).front().text, "It starts with C");
    // Three requests are the cancel and the two schedules of the first call. The call made while
    // switched off added nothing, so it did not cancel either.
    EXPECT_EQ(w.notes().history().size(), 3u);
    // Switched on again (true, or the value taken away) they come back.
    w.kobaltix->set_app_value("notification", true);
    // The same round asks again. This time the reminders for CAT are cancelled and those for PIANO
    // take their place.
    w.g().makeNotification(*w.round(1));
    ASSERT_EQ(pending(w.notes()).size(), 2u);
    EXPECT_EQ(pending(w.notes()).front().text, "It starts with P");
}

// ---- beat

TEST(mgr_game_beat, follows_stage_ones_level_through_the_table) {
    game_world w;
    // The level id less one is the place in the table, so the first level stands at 0 and has
    // nobody beaten yet.
    w.g().set_cur_levelid_of_stage(1, 1);
    EXPECT_EQ(w.g().getBeat(), 0);
    // Entry 1 at x = 1, cut (not rounded) to two decimals.
    w.g().set_cur_levelid_of_stage(1, 2);
    EXPECT_DOUBLE_EQ(w.g().getBeat(), 12.34);
    // Between the midpoints of entries 4 and 5 and of entries 5 and 6: 45 to 55.
    w.g().set_cur_levelid_of_stage(1, 6);
    // The expected result is a range and not a single number, so the question is put fifty times.
    // With level 6 the place is 5: halfway between 0.4 and 0.5 lies 45, halfway between 0.5 and
    // 0.6 lies 55.
    for (int i = 0; i < 50; ++i) {
        double beat = w.g().getBeat();
        EXPECT_GT(beat, 45.0);
        EXPECT_LE(beat, 55.0);
        // Rounding to hundredths must change nothing, which shows that the value has at most two
        // decimals.
        EXPECT_DOUBLE_EQ(beat, std::floor(beat * 100 + 0.5) / 100);
    }
}

TEST(mgr_game_beat, a_fraction_stored_just_under_its_value_still_shows_it) {
    // 0.3742 is held as 0.374199999...: cutting must not make 37.41 of it.
    game_world w(device(), "normal", json::array({0.3742, 0.5, 0.6}));
    // Level 2 falls on the first entry exactly, as above, so the result depends on the cutting
    // alone.
    w.g().set_cur_levelid_of_stage(1, 2);
    EXPECT_DOUBLE_EQ(w.g().getBeat(), 37.42);
}

TEST(mgr_game_beat, a_short_or_missing_table_gives_its_nearest_entry_or_nothing) {
    {
        game_world w(device(), "normal", json::array({0.2, 0.4}));
        // Level 8 asks for place 7 in a table of two, and the last entry, 0.4, answers for it.
        w.g().set_cur_levelid_of_stage(1, 8);
        EXPECT_DOUBLE_EQ(w.g().getBeat(), 40);
    }
    game_world w(device(), "normal", json());
    w.g().set_cur_levelid_of_stage(1, 8);
    EXPECT_EQ(w.g().getBeat(), 0);
}

TEST(mgr_game_beat, leaves_the_round_in_play_held) {
    game_world w;
    // The player is in stage 2 while getBeat looks at stage 1. The manager must go on holding this
    // very record, so the pointers are compared and not the contents.
    auto playing = w.round(2);
    ASSERT_NE(playing, nullptr);
    w.g().getBeat();
    EXPECT_EQ(w.g().cur_round_obj(), playing);
}

// ---- round texts

TEST(mgr_game_round_text, masks_letters_and_shows_a_bracketed_group_in_clear) {
    // A letter or digit becomes an underscore and a space, while blanks and other signs stay. "A
    // (B) C" gives "_ ", the blank, B without its brackets, the blank and "_ ", hence two blanks
    // before the B and one after it. The last case has an accented letter of two bytes, which must
    // still count as one.
    struct mask_case {
        const char* answer;
        const char* masked;
    } cases[] = {
        {"A (B) C", "_  B _ "},
        {"CAT", "_ _ _ "},
        {"(THE) END", "THE _ _ _ "},
        {"R2-D2", "_ _ -_ _ "},
        {"SAY (HI)!", "_ _ _  HI!"},
        // Not letters alone inside: the brackets stay and the text is masked.
        {"(BIG CAT)", "(_ _ _  _ _ _ )"},
        {"CAFÉ", "_ _ _ _ "},
    };
    for (const auto& c : cases) EXPECT_EQ(game::mgr_game::masked_answer(c.answer), c.masked) << c.answer;
}

TEST(mgr_game_round_text, fills_the_string_with_mask_letter_count_and_keys) {
    game_world w;
    w.g().set_cur_levelid_of_stage(1, 3);
    auto r = w.round(1);
    ASSERT_NE(r, nullptr);
    // The keys are joined from the record itself, so the test does not fix which letters a round
    // offers. The letter count is 2 because the B shown in clear has not to be guessed.
    std::string keys;
    for (const auto& k : r->keys) keys += (keys.empty() ? "" : " ") + k;
    EXPECT_EQ(w.g().getRoundText(*r), "[_  B _ ] 2 letters: " + keys);
}

TEST(mgr_game_round_text, a_riddle_build_gives_the_riddle) {
    game_world w(device(), "riddle");
    // The round_text string exists in this build as well, but the game type decides and the
    // level's riddle is given unchanged.
    EXPECT_EQ(w.g().getRoundText(*w.round(1)), "Riddle 1");
}

TEST(mgr_game_round_text, a_riddle_guide_round_gives_its_own_riddle_also_in_the_popups_form) {
    game_world w(device(), "riddle");
    // The riddles of the level table read "Riddle 1", "Riddle 2" and so on, so this wording can
    // come from nowhere but the record.
    json entry = {{"title", "EGG"}, {"ftype", ".png"}, {"level", 1}, {"riddle", "What must be broken first?"}};
    auto guide = game::make_guide_record(entry, 1, "riddle", 14, 7, "ABC", [](int) { return 1; });
    EXPECT_EQ(w.g().getRoundText(guide), "What must be broken first?");
    // The round-complete popup gets the record as JSON and shares from that.
    auto again = game::round_record::from_json(guide.to_json());
    EXPECT_EQ(w.g().getRoundText(again), "What must be broken first?");
    // Made from the copy that went through JSON, so a field lost on the way would show here as a
    // missing or wrong placeholder.
    json p = w.g().share_round_params(again);
    EXPECT_EQ(p["round_text"], "What must be broken first?");
    EXPECT_EQ(p["answer"], "EGG");
    EXPECT_EQ(p["level"], 1);
}

TEST(mgr_game_round_text, share_placeholders_of_a_round) {
    game_world w;
    w.g().set_cur_levelid_of_stage(1, 2);
    auto r = w.round(1);
    json p = w.g().share_round_params(*r);
    // The name is put together from the level id and the ftype of the table, here 2 and ".png".
    EXPECT_EQ(p["fn"], "level/2.png");
    EXPECT_EQ(p["round_text"], w.g().getRoundText(*r));
    // The answer goes out as it is written in the table, brackets included, unlike in the
    // reminder. The letter count leaves out THE, which is shown in clear, and so is 3.
    EXPECT_EQ(p["answer"], "(THE) END");
    EXPECT_EQ(p["letter_nums"], 3);
    EXPECT_EQ(p["app_name"], "Pic Quiz");
    // A table round's `level` is its group, not a level: only a guide round passes one.
    EXPECT_FALSE(p.contains("level"));
    // Stage 0 marks a guide round. A copy is changed so that the manager's own record stays as it
    // was; the level passed on is then the record's group, 1 for level id 2.
    game::round_record guide = *r;
    guide.stageid = 0;
    EXPECT_EQ(w.g().share_round_params(guide)["level"], 1);
}

// ---- sharing

TEST(mgr_game_share, without_twitter_a_share_without_service_goes_to_facebook) {
    game_world w;
    // Twitter is left unavailable, so there is no choice to offer: no popup opens and the share
    // goes straight out.
    w.eng->shares().set_available("facebook", true);
    json params = {{"round_text", "RT"}, {"answer", "CAT"}};
    w.g().share_round("scn_guess", "", "guess", params);
    EXPECT_TRUE(w.popups.empty());
    ASSERT_TRUE(w.shared().has_value());
    EXPECT_EQ(w.shared()->service_name, "facebook");
    // The most specific key there is: kind and service for the message, kind for the title.
    EXPECT_EQ(w.shared()->message, "M guess facebook RT");
    // There is no title string for guess on facebook, so the one for the kind is used and not the
    // general "T".
    EXPECT_EQ(w.shared()->title, "T guess");
    // Apple shares the shipped picture from the resources.
    EXPECT_EQ(w.shared()->img_file, "res/share/share_icon.png");
    EXPECT_EQ(w.shared()->img_dir, platform::base_dir::resource);
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
}

TEST(mgr_game_share, with_twitter_a_share_without_service_opens_the_chooser) {
    game_world w;
    w.eng->shares().set_available("twitter", true);
    json params = {{"fn", "level/1.png"}, {"answer", "CAT"}};
    w.g().share_round("scn_guess", "", "complete", params);
    ASSERT_EQ(w.popups.size(), 1u);
    EXPECT_EQ(w.popups[0].name, "pop_share");
    EXPECT_TRUE(w.popups[0].options.isModal);
    EXPECT_EQ(w.popups[0].options.effect, "fromBottom");
    EXPECT_DOUBLE_EQ(w.popups[0].options.bgalpha, 0.5);
    // The placeholders, and the kind the chooser is to share with.
    json expected = params;
    // The comparison below is of the whole object, so the chooser must get the caller's
    // placeholders unchanged and the kind as the one addition.
    expected["kind"] = "complete";
    EXPECT_EQ(w.popups[0].options.params, expected);
    EXPECT_FALSE(w.shared().has_value());
}

TEST(mgr_game_share, off_apple_the_picture_goes_from_a_copy_in_the_temporary_folder_without_title) {
    game_world w(device("Android", "google"));
    w.eng->shares().set_available("", true);
    // A named service skips the chooser. As no message exists for "complete", the general one is
    // used, with the app name filled in from the parameters given here.
    w.g().share_round("scn_guess", "twitter", "complete", {{"app_name", "Pic Quiz"}});
    ASSERT_TRUE(w.shared().has_value());
    EXPECT_EQ(w.shared()->img_file, "share_icon.png");
    EXPECT_EQ(w.shared()->img_dir, platform::base_dir::temporary);
    EXPECT_EQ(w.shared()->title, "");
    EXPECT_EQ(w.shared()->message, "M Pic Quiz");
    // The copy bears the name without ".txt" and the content of the shipped file, and its full
    // path is what reaches the platform's share.
    std::string copy = w.eng->files().path_for("share_icon.png", platform::base_dir::temporary);
    EXPECT_EQ(kx_test::fw_env::slurp(copy), "icon");
    ASSERT_EQ(w.eng->shares().shares().size(), 1u);
    EXPECT_EQ(w.eng->shares().shares()[0].image_path, copy);
}

TEST(mgr_game_share, a_picture_name_from_the_strings_never_leads_out_of_the_temporary_folder) {
    struct name_case {
        const char* share_image;
        const char* shipped_copy;  // where its ".txt" copy lies in the resources
        const char* img_file;      // what goes to the share
        bool copied;               // the picture was copied there
    } cases[] = {
        {"tiny.png", "tiny.png.txt", "", false},  // shorter than the folder it should start with
        // A name with a ".." step is missing as a resource, though a file lies there.
        {"res/share/../../escape.png", "escape.png.txt", "escape.png", false},
        {"res/share/inside.png", "res/share/inside.png.txt", "inside.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share_image);
        game_world w(device("Android", "google"), "normal", default_beat(), {{"share_image", c.share_image}});
        w.eng->shares().set_available("", true);
        // For the name with ".." the file is put where that path really leads, so it is refused
        // because of the steps in its name and not because nothing is there.
        w.app.write(c.shipped_copy, "x");
        w.g().share_round("scn_guess", "twitter", "guess", {});
        ASSERT_TRUE(w.shared().has_value());
        EXPECT_EQ(w.shared()->img_file, c.img_file);
        EXPECT_EQ(w.shared()->img_dir, platform::base_dir::temporary);
        std::filesystem::path tmp = w.eng->files().dir_path(platform::base_dir::temporary);
        // Shows that the steps upwards were not followed when writing either: nothing may appear
        // two folders above the temporary one.
        EXPECT_FALSE(std::filesystem::exists(tmp / "../../escape.png"));
        // An empty name joined to the folder gives the folder itself, which exists. The second
        // condition turns that case into false, so that it agrees with copied.
        EXPECT_EQ(std::filesystem::exists(tmp / c.img_file) && *c.img_file, c.copied);
        // The share still goes out, with its text.
        EXPECT_EQ(w.eng->shares().shares().size(), 1u);
    }
}

TEST(mgr_game_share, an_image_object_is_shared_as_its_picture) {
    game_world w(device("Android", "google"));
    // A small rectangle on the stage serves as the picture, since the share needs something it can
    // draw into a file.
    auto pic = w.eng->stage()->make<platform::rect>(20, 10);
    pic->x = 50;
    pic->y = 50;
    w.g().share_round("scn_guess", "facebook", "guess", {{"round_text", "RT"}}, pic);
    ASSERT_TRUE(w.shared().has_value());
    // The object takes the place of the picture named in the strings, under a fixed file name. The
    // title is kept here, although the Android share above, with the shipped picture, went without
    // one.
    EXPECT_EQ(w.shared()->img_file, "share.png");
    EXPECT_EQ(w.shared()->img_dir, platform::base_dir::temporary);
    EXPECT_EQ(w.shared()->title, "T guess");
    EXPECT_TRUE(std::filesystem::exists(w.eng->files().path_for("share.png", platform::base_dir::temporary)));
}

TEST(mgr_game_share, the_simulators_answer_reaches_the_screens_as_the_share_result) {
    game_world w(platform::device_profile{});
    std::vector<std::string> heard;
    // Notes phase, service and action of each event in one text, so the final comparison also
    // fails on an extra event.
    auto id = w.eng->runtime().add_listener("kobaltixEvent", [&](platform::event& ev) {
        heard.push_back(ev.phase + " " + ev.data.value("service_name", "") + " " + ev.data.value("action", ""));
        return false;
    });
    w.g().share_round("scn_guess", "facebook", "guess", {});
    // The simulator asks with a dialog, which needs a moment to come up; cancel returns true if
    // there was one to answer. The answer too reaches the listeners after some time and not within
    // the call, hence the second advance.
    w.eng->advance(100);
    ASSERT_TRUE(w.dialogs->cancel());
    w.eng->advance(110);
    // The listener writes to heard, which is destroyed before the world, so it is taken off first.
    w.eng->runtime().remove_listener(id);
    EXPECT_EQ(heard, (std::vector<std::string>{"kshare facebook cancelled"}));
}

}  // namespace
