/*
 * Checks how the string manager builds one table out of several files and answers requests from
 * it. A test writes its tables as resources, sets a language if it needs one, and only then starts
 * the manager, because starting is what loads the tables. Later tables override earlier ones key
 * by key, and a lookup then picks the text for the device's store and fills its placeholders.
 * Several tests also read the error log, since whether a problem is reported or passed over in
 * silence is part of the expected behaviour.
 */
#include "kobaltix/res/mgr_lang.h"

#include "fw_env.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/mod_data.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;
using platform::base_dir;

// The weakest layer. It shares its file name with the app's own clang table and differs only by
// folder, so a failure message needs the whole path.
const char* const framework_table = "kobaltix/lang/clang.jsn";
const char* const app_clang = "kobaltix_app/lang/clang.jsn";
const char* const app_table = "kobaltix_app/lang/lang.jsn";

// With the defaults, the store and language tables are lang_google.jsn and lang_en.jsn, the names
// most tests write.
platform::device_profile device(const std::string& store = "google", const std::string& language = "en") {
    platform::device_profile d;
    d.store = store;
    d.language = language;
    return d;
}

// An app with its string tables in the resource folder and, when asked, its configuration.
class lang_env {
public:
    // The documents folder is made up front because the error log and the stored configuration are
    // kept there.
    explicit lang_env(platform::device_profile d = device()) : env(d) {
        std::filesystem::create_directories(env.root / "data" / "documents");
    }

    void table(const std::string& name, const json& t) { env.write_resource(name, t.dump()); }
    // Writes the bytes as they are, for tables that table() cannot produce: broken JSON, scrambled
    // text or a leading byte order mark.
    void raw_table(const std::string& name, const std::string& bytes) { env.write_resource(name, bytes); }
    // Call this before started(): the configured language decides which language table init()
    // loads. The setting has to be added before a value can be set under it.
    void configured_language(const std::string& code) {
        auto& data = env.reg->get<kx::mod_data>();
        data.add_setting("appcfg", "", base_dir::documents, "");
        data.set("appcfg", "lang", code);
    }
    // Write every table before calling this, because init() reads them. The reference is to the
    // registry's own manager, so it ends with the environment.
    kx::mgr_lang& started() {
        auto& lang = env.reg->get<kx::mgr_lang>();
        lang.init();
        return lang;
    }
    std::string error_log() const { return kx_test::fw_env::slurp(env.documents_file("error.log")); }

    kx_test::fw_env env;
};

TEST(mgr_lang, later_tables_win_key_by_key_and_whole_values_replace) {
    // Each key is defined in some of the five tables, each table's value naming the table.
    struct merge_case {
        const char* key;
        // The numbers count from 1, in the order of `files` below; the filling loop subtracts 1 to
        // reach the table.
        std::vector<int> defined_in;  // 1 framework, 2 app clang, 3 lang, 4 store, 5 language
        int winner;
    };
    const merge_case cases[] = {
        {"in_framework_lang_and_language", {1, 3, 5}, 5},
        {"store_over_lang", {3, 4}, 4},
        {"language_over_store", {4, 5}, 5},
        {"app_clang_over_framework", {1, 2}, 2},
        {"framework_only", {1}, 1},
        {"everywhere", {1, 2, 3, 4, 5}, 5},
        {"lang_over_both_clangs", {1, 2, 3}, 3},
    };
    // The order is the merge order, weakest first, and it is also the order that files() must
    // report at the end of the test.
    const char* files[] = {framework_table, app_clang, app_table, "kobaltix_app/lang/lang_google.jsn",
                           "kobaltix_app/lang/lang_en.jsn"};
    // Each table starts as an empty object. The first case then puts "from 1" in tables[0], "from
    // 3" in tables[2] and "from 5" in tables[4], and the lookup must give "from 5".
    std::vector<json> tables(5, json::object());
    for (const auto& c : cases)
        for (int i : c.defined_in) tables[i - 1][c.key] = "from " + std::to_string(i);
    // A per-store value is one value: a later plain text replaces it whole, and a later
    // per-store object is not merged with an earlier one.
    tables[2]["store_object_replaced"] = {{"google", "object"}};
    tables[3]["store_object_replaced"] = "plain";
    // The device's store is google. If the two objects were merged, "google text" would survive;
    // as the later one replaces the earlier, only an Apple text is left, so the key exists but has
    // no text here.
    tables[0]["objects_not_merged"] = {{"google", "google text"}, {"apple", "apple text"}};
    tables[2]["objects_not_merged"] = {{"apple", "apple only"}};

    lang_env app;
    for (int i = 0; i < 5; ++i) app.table(files[i], tables[i]);
    auto& lang = app.started();

    for (const auto& c : cases) EXPECT_EQ(lang.getString(c.key), "from " + std::to_string(c.winner)) << c.key;
    EXPECT_EQ(lang.getString("store_object_replaced"), "plain");
    EXPECT_TRUE(lang.stringExists("objects_not_merged"));
    EXPECT_EQ(lang.find_string("objects_not_merged"), std::nullopt);
    // Compares paths as well as order, so a table loaded twice or in another place would show.
    EXPECT_EQ(lang.files(), std::vector<std::string>(std::begin(files), std::end(files)));
}

TEST(mgr_lang, tables_that_are_lists_or_broken_or_missing_are_skipped_and_the_rest_merge) {
    lang_env app;
    // Only this table and the language table are usable. "a" and "b" keep the framework's text
    // because the two app tables that could have replaced it are skipped.
    app.table(framework_table, {{"a", "framework a"}, {"b", "framework b"}, {"c", "framework c"}});
    app.raw_table(app_clang, "{\"a\": \"broken");               // not JSON
    app.table(app_table, json::array({"a", "list, not a table"}));  // a list
    // No store table at all; the language table scrambled in the stored form.
    app.raw_table("kobaltix_app/lang/lang_en.jsn", "zzz" + kx::scrambler().encode(json{{"c", "english c"}}.dump()));
    auto& lang = app.started();

    EXPECT_EQ(lang.getString("a"), "framework a");
    EXPECT_EQ(lang.getString("b"), "framework b");
    // The language table comes after the skipped ones, so this shows both that loading goes on
    // past them and that the scrambled form is decoded.
    EXPECT_EQ(lang.getString("c"), "english c");
    // A list merged by position would have left a key "0".
    EXPECT_FALSE(lang.stringExists("0"));
    auto log = app.error_log();
    EXPECT_NE(log.find("string table is not an object"), std::string::npos) << log;
    EXPECT_NE(log.find(app_table), std::string::npos) << log;
    // A store without a table of its own is normal, so its absence must not fill the log.
    EXPECT_EQ(log.find("lang_google"), std::string::npos) << "a missing table is no error: " << log;
}

TEST(mgr_lang, a_byte_order_mark_before_a_table_is_accepted) {
    lang_env app;
    // The three bytes are the UTF-8 mark. The key must be found as if they were not there.
    app.raw_table(app_table, "\xEF\xBB\xBF" + json{{"k", "with mark"}}.dump());
    EXPECT_EQ(app.started().getString("k"), "with mark");
}

TEST(mgr_lang, the_configured_language_replaces_the_devices_in_lower_case) {
    // Both language tables exist, so falling back to the device's language would show as "hello"
    // and not as a missing key.
    lang_env app(device("google", "en"));
    app.table("kobaltix_app/lang/lang_en.jsn", {{"hello", "hello"}});
    app.table("kobaltix_app/lang/lang_fr.jsn", {{"hello", "bonjour"}});
    // The upper case matters: the file on disk is lang_fr.jsn, so the code has to be lowered
    // before it becomes part of a file name.
    app.configured_language("FR");
    auto& lang = app.started();
    EXPECT_EQ(lang.getLang(), "fr");
    EXPECT_EQ(lang.getString("hello"), "bonjour");
}

TEST(mgr_lang, an_empty_configured_language_leaves_the_devices) {
    lang_env app(device("google", "DE"));
    app.table("kobaltix_app/lang/lang_de.jsn", {{"hello", "hallo"}});
    // The setting exists but is empty, which counts as no choice. The device's own "DE" is lowered
    // in the same way and finds lang_de.jsn.
    app.configured_language("");
    auto& lang = app.started();
    EXPECT_EQ(lang.getLang(), "de");
    EXPECT_EQ(lang.getString("hello"), "hallo");
}

TEST(mgr_lang, a_language_code_that_could_leave_the_folder_names_no_table) {
    lang_env app(device("google", "../../secret"));
    app.table(app_table, {{"hello", "hello"}});
    app.table("secret.jsn", {{"hello", "leaked"}});
    auto& lang = app.started();
    EXPECT_EQ(lang.getString("hello"), "hello");
    // One fewer than the five of the merge test: the unusable code is dropped before a path is
    // built from it, so the language layer is not even listed.
    EXPECT_EQ(lang.files().size(), 4u);
    EXPECT_NE(app.error_log().find("language code unusable"), std::string::npos);
}

TEST(mgr_lang, a_per_store_value_gives_the_current_stores_text) {
    struct store_case {
        const char* store;
        // No value means that the store has no text, which find_string() keeps apart from an empty
        // text.
        std::optional<std::string> text;
    };
    // An unknown store such as "samsung" does not fall back to another store's text; only "none"
    // is treated as Apple.
    const store_case cases[] = {
        {"apple", "on apple"}, {"google", "on google"}, {"amazon", "on amazon"},
        {"none", "on apple"},  // a build for no store counts as the apple one
        {"samsung", std::nullopt},
    };
    for (const auto& c : cases) {
        lang_env app(device(c.store));
        app.table(app_table, {{"buy", {{"apple", "on apple"}, {"google", "on google"}, {"amazon", "on amazon"}}},
                              {"greet", {{"google", "hi {1}"}}}});
        auto& lang = app.started();
        EXPECT_EQ(lang.find_string("buy"), c.text) << c.store;
        // getString() turns the absent text into an empty string. The missing marker is not used,
        // because the key itself exists.
        EXPECT_EQ(lang.getString("buy"), c.text.value_or("")) << c.store;
        // Placeholders do not conjure a text where the store has none.
        EXPECT_EQ(lang.find_string("greet", "you"),
                  std::string(c.store) == "google" ? std::optional<std::string>("hi you") : std::nullopt)
            << c.store;
        // A key without a text for this store is no error, unlike a key that no table holds.
        EXPECT_EQ(app.error_log(), "") << c.store;
    }
}

TEST(mgr_lang, a_missing_key_gives_the_marker_and_one_error_line_per_request) {
    lang_env app;
    app.table(app_table, {{"there", "here it is"}});
    auto& lang = app.started();

    // Asked twice on purpose: the second request must log again, even though the key is already
    // known to be missing.
    EXPECT_EQ(lang.getString("nowhere"), "!!MISSING!![nowhere]");
    EXPECT_EQ(lang.getString("nowhere"), "!!MISSING!![nowhere]");
    auto log = app.error_log();
    std::string line = "mgr_lang  !!MISSING!![nowhere]";
    // The second search starts one character after the first hit, so it can only succeed on
    // another line with the same text.
    size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(line, first + 1), std::string::npos) << "one line per request";
}

TEST(mgr_lang, a_list_of_keys_takes_the_first_that_exists_and_none_gives_nothing_silently) {
    lang_env app;
    app.table(app_table, {{"share_title_guess", "guess title"}, {"share_title", "general title"}, {"empty", ""}});
    auto& lang = app.started();

    // The Twitter key is absent, so the second key answers. The general title also exists but
    // comes later in the list and is not reached.
    EXPECT_EQ(lang.getString(json{"share_title_guess_twitter", "share_title_guess", "share_title"}), "guess title");
    EXPECT_EQ(lang.getString(json{"share_title_alldone_facebook", "share_title_alldone", "share_title"}),
              "general title");
    EXPECT_EQ(lang.getString(json{"empty", "share_title"}), "") << "an empty text exists";
    // A list in which nothing matches gives an empty text and no log line, while a single missing
    // key gives the marker and one line. Callers can therefore try optional keys without filling
    // the log.
    EXPECT_EQ(lang.getString(json{"nope", "neither"}), "");
    EXPECT_EQ(lang.getString(json::array()), "");
    EXPECT_EQ(app.error_log(), "");
}

TEST(mgr_lang, placeholders_fill_by_place_by_name_and_on_the_growing_text) {
    struct fill_case {
        const char* label;
        const char* text;
        // Value n fills {n}, one after the other, and a null leaves its placeholder standing. If
        // the first value is a list or an object, it supplies all the placeholders and the values
        // after it are ignored.
        std::vector<json> values;
        const char* expected;
    };
    // Each step works on the result of the one before. With the text "{1}" and the values "{2}!"
    // and "two", the first step gives "{2}!" and the second "two!". A value may thus bring in a
    // placeholder for a later step.
    const fill_case cases[] = {
        {"numbered", "{1} of {2}", {"3", 10}, "3 of 10"},
        {"repeated", "{1}, {1} and {1}", {"again"}, "again, again and again"},
        {"first_missing_second_given", "{1} and {2}", {nullptr, "b"}, "{1} and b"},
        {"all_six", "{1}{2}{3}{4}{5}{6}", {1, 2, 3, 4, 5, 6}, "123456"},
        {"numbers_as_the_system_writes_them", "{1} {2} {3}", {3.0, 2.5, true}, "3 2.5 true"},
        {"a_value_filled_by_a_later_step", "{1}", {"{2}!", "two"}, "two!"},
        {"a_value_with_percent_signs_stays_literal", "{1}", {"100%1"}, "100%1"},
        {"no_placeholder_no_change", "plain text", {"x"}, "plain text"},
        {"list_table_by_position", "{1}/{2}", {json::array({"a", "b"})}, "a/b"},
        {"record_by_name", "{reward_count} {reward_name}", {json{{"reward_count", 5}, {"reward_name", "coins"}}},
         "5 coins"},
        {"record_with_positions_and_names", "{1} {num}", {json{{"1", "first"}, {"num", 7}}}, "first 7"},
        {"a_name_the_record_lacks_stays", "{num} {other}", {json{{"num", 1}}}, "1 {other}"},
        {"after_a_table_single_values_are_ignored", "{1} {2}", {json::array({"a"}), "b"}, "a {2}"},
    };
    // fill() is static and needs no loaded table, so these cases run without an app.
    for (const auto& c : cases) EXPECT_EQ(kx::mgr_lang::fill(c.text, c.values), c.expected) << c.label;
}

TEST(mgr_lang, get_string_fills_the_placeholders_of_the_key_it_found) {
    lang_env app;
    app.table(app_table, {{"reward_action_content", "You got {reward_count} {reward_name}!"},
                          {"level", "Level {1} of {2}"}});
    auto& lang = app.started();
    EXPECT_EQ(lang.getString("reward_action_content", {{"reward_count", 3}, {"reward_name", "hints"}}),
              "You got 3 hints!");
    // The null keeps its place in the list, so {2} stays visible in the text and is not turned
    // into an empty string or the word null.
    EXPECT_EQ(lang.getString("level", 4, nullptr), "Level 4 of {2}");
    // Both kinds of list in one call: the first chooses the key, "level", and the second fills its
    // places with 1 and 9.
    EXPECT_EQ(lang.getString(json{"missing", "level"}, json::array({1, 9})), "Level 1 of 9");
}

TEST(mgr_lang, a_second_language_wins_where_it_has_keys_and_keeps_the_first_elsewhere) {
    lang_env app(device("google", "en"));
    app.table("kobaltix_app/lang/lang_en.jsn", {{"hello", "hello"}, {"only_english", "english only"}});
    app.table("kobaltix_app/lang/lang_es.jsn", {{"hello", "hola"}});
    auto& lang = app.started();
    // Asserted before the switch, so the later "hola" is known to replace a loaded English text.
    ASSERT_EQ(lang.getString("hello"), "hello");

    // Loads the Spanish table over what is already merged and does not start afresh, which is why
    // the English-only key keeps its text. The code is lowered here too.
    lang.setLang("ES");
    EXPECT_EQ(lang.getLang(), "es");
    EXPECT_EQ(lang.getString("hello"), "hola");
    EXPECT_EQ(lang.getString("only_english"), "english only");
}

TEST(mgr_lang, a_key_whose_value_is_null_exists_but_gives_no_text) {
    lang_env app;
    app.raw_table(app_table, R"({"nothing": null, "number": 12})");
    auto& lang = app.started();
    EXPECT_TRUE(lang.stringExists("nothing"));
    // A null is neither a text nor a missing key: stringExists() is true, there is no text, and
    // nothing is logged.
    EXPECT_EQ(lang.find_string("nothing"), std::nullopt);
    // A plain number in a table is given as its text.
    EXPECT_EQ(lang.getString("number"), "12");
    EXPECT_EQ(app.error_log(), "");
}

TEST(mgr_lang, the_frameworks_own_table_holds_the_texts_its_dialogs_name) {
    // Reads the real asset from the source tree, not from a test's resource folder, so a key
    // removed there fails here.
    auto path = std::filesystem::path(KX_SOURCE_DIR) / "assets" / framework_table;
    // With exceptions switched off, a file that does not parse gives a discarded value. That is no
    // object, so the ASSERT reports the path and the test does not end in a throw.
    auto table = json::parse(kx_test::fw_env::slurp(path.string()), nullptr, false);
    ASSERT_TRUE(table.is_object()) << path;
    // Each text must be a plain string; a per-store object would fail, because it could leave some
    // stores without a text.
    for (const char* key : {"reward_action_title", "reward_action_content", "lbl_point_not_enough",
                            "share_unavailable_title", "share_unavailable_content", "share_unavailable_button",
                            "email_noaccount_title", "email_noaccount_message", "email_noaccount_button",
                            "adserror_title", "adserror_message", "adserror_button", "lbl_task_title"})
        EXPECT_TRUE(table.contains(key) && table[key].is_string()) << key;
    // A brace left over after filling would mean that the text uses a placeholder other than these
    // two names.
    EXPECT_EQ(kx::mgr_lang::fill(table["reward_action_content"].get<std::string>(), {json{{"reward_count", 2}, {"reward_name", "coins"}}})
                  .find('{'),
              std::string::npos);
}

}  // namespace
