// The data store: sections of saved values over shipped defaults, written through at
// every change, read back by a fresh start of the same files.
#include "kobaltix/core/c_settings.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

#include "fw_env.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kx_test::fw_env;
using nlohmann::json;
using platform::base_dir;
using ::testing::ElementsAre;

// A resource path, apart from the saved file of the same base name in the caches folder: changes
// go to the saved file and leave this one as shipped.
const char* const params_defaults = "kobaltix_app/dat/appparams_google.jsn";
// Numbers and one object, so that inc and the sub-key calls have defaults to start from. Keys such
// as "c" and "coins" are absent and show what a value without a default does.
const json shipped_params = {{"a", 1}, {"b", 2}, {"n", 10}, {"obj", {{"x", 1}, {"y", 2}}}};

// One run of the app over the folders of `env`: its own registry, the debug configuration
// settled, and the sections the tests use.
struct app_run {
    // The debug configuration comes before the sections, because it decides whether files are
    // written plain or scrambled. Three kinds of section follow: "app" has saved values only,
    // "appparams" has saved values over the shipped defaults, and "mem" lasts as long as the run.
    explicit app_run(fw_env& env) : reg(std::make_unique<kx::registry>(*env.eng)) {
        kx::register_framework_modules(*reg);
        reg->get<kx::syscfg>().init();
        data = &reg->get<kx::mod_data>();
        data->add_setting("app", "app.jsn", base_dir::documents, "");
        data->add_setting("appparams", "appparams_google.jsn", base_dir::caches, params_defaults);
        data->add_setting("mem", "", base_dir::caches, "");
    }
    std::unique_ptr<kx::registry> reg;
    // Belongs to the registry and is valid as long as reg lives.
    kx::mod_data* data;
};

// Runs each test once per environment name, so all of them hold for plain and for scrambled files.
class data_store : public ::testing::TestWithParam<const char*> {
protected:
    // The defaults have to be on disk before the run adds its sections. The capture of stderr
    // starts before the run too; googletest allows one at a time, so a test of this fixture cannot
    // begin another.
    data_store() : env(device()) {
        env.write_resource(params_defaults, shipped_params.dump());
        testing::internal::CaptureStderr();
        run = std::make_unique<app_run>(env);
    }
    ~data_store() override {
        // The runs go before the capture ends, so whatever they print on the way down is swallowed
        // as well.
        runs.clear();
        run.reset();
        testing::internal::GetCapturedStderr();
    }
    static platform::device_profile device() {
        // Not Android: there the error log leaves the data folder.
        auto d = kx_test::on_device();
        d.environment = GetParam();
        return d;
    }
    // The simulator is the environment in which the framework runs in debug mode.
    bool debug_mode() const { return std::string(GetParam()) == "simulator"; }

    kx::mod_data& data() { return *run->data; }
    // A later start of the app over the same files.
    kx::mod_data& fresh() {
        // The earlier runs stay alive while the new one reads. Whatever it finds was therefore
        // written at the change itself and not when a store was taken down.
        runs.push_back(std::make_unique<app_run>(env));
        return *runs.back()->data;
    }
    // The raw bytes, scrambled or not; saved() is the one that decodes.
    std::string file(const std::string& name, base_dir dir = base_dir::documents) const {
        return fw_env::slurp(env.eng->files().path_for(name, dir));
    }
    // What the section's file holds, decoded by hand.
    json saved(const std::string& name, base_dir dir = base_dir::documents) const {
        std::string bytes = file(name, dir);
        // The three letters mark a scrambled file and are not part of the encoded text. A plain
        // file is parsed as it is, and text that does not parse gives a discarded value instead of
        // an exception, so the comparison simply fails.
        if (bytes.starts_with("zzz")) bytes = kx::scrambler().decode(bytes.substr(3));
        return json::parse(bytes, nullptr, false);
    }
    std::string error_log() const { return fw_env::slurp(env.documents_file("error.log")); }

    fw_env env;
    std::unique_ptr<app_run> run;
    std::vector<std::unique_ptr<app_run>> runs;
};

INSTANTIATE_TEST_SUITE_P(modes, data_store, ::testing::Values("simulator", "device"),
                         [](const auto& info) { return std::string(info.param == std::string("simulator") ? "debug" : "device"); });

// ---- every operation survives a fresh start

struct operation_case {
    const char* label;
    // May hold expectations of its own, since what inc and inc_sub return can be checked only at
    // the call.
    std::function<void(kx::mod_data&)> act;
    std::function<void(kx::mod_data&)> check;  // on the running store and on a fresh one
};

// The cases know nothing of one another: the test clears the files before each, so keys may be
// used again and new cases put anywhere.
const operation_case operation_cases[] = {
    {"set_keeps_any_value",
     [](kx::mod_data& d) {
         d.set("app", "table", {{"list", {1, "two", {{"three", 3}}}}, {"flag", false}});
         // Zero and the empty text are values like any other and are kept; it is null that takes a
         // key away.
         d.set("app", "zero", 0);
         d.set("app", "empty", "");
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("app", "table"), json({{"list", {1, "two", {{"three", 3}}}}, {"flag", false}}));
         EXPECT_EQ(d.get("app", "zero"), 0);
         EXPECT_EQ(d.get("app", "empty"), "");
     }},
    {"set_over_a_default",
     [](kx::mod_data& d) { d.set("appparams", "a", "mine"); },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("appparams", "a"), "mine");
         // The saved value lies over the default and does not replace it, so the default can still
         // be asked for.
         EXPECT_EQ(d.get_default("appparams", "a"), 1);
     }},
    {"set_null_brings_the_default_back",
     [](kx::mod_data& d) {
         // Two outcomes of the same call: "a" has a default and shows 1 again, while "gone" has
         // none, reads as null and is no longer listed among the keys.
         d.set("appparams", "a", 99);
         d.set("appparams", "a", nullptr);
         d.set("app", "gone", 5);
         d.set("app", "gone", nullptr);
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("appparams", "a"), 1);
         EXPECT_TRUE(d.get("app", "gone").is_null());
         EXPECT_THAT(d.get_all_keys("app"), ::testing::IsEmpty());
     }},
    {"inc_reads_numeric_text_and_stores_a_number",
     [](kx::mod_data& d) {
         // The sum is stored as a number even where text was read: "7" becomes 8. A missing value
         // counts from 0, a default is the starting point (10 - 3 = 7), and a saved text that is
         // no number counts as 0, so "many" plus 4 is 4. The amount may be numeric text as well.
         d.set("app", "seven", "7");
         EXPECT_EQ(d.inc("app", "seven"), 8);
         EXPECT_EQ(d.inc("app", "unset"), 1);
         EXPECT_EQ(d.inc("app", "by_text", "2.5"), 2.5);
         EXPECT_EQ(d.inc("appparams", "n", -3), 7);
         d.set("app", "word", "many");
         EXPECT_EQ(d.inc("app", "word", 4), 4);
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("app", "seven"), 8);
         EXPECT_TRUE(d.get("app", "seven").is_number_integer());
         EXPECT_EQ(d.get("app", "unset"), 1);
         EXPECT_EQ(d.get("app", "by_text"), 2.5);
         EXPECT_EQ(d.get("appparams", "n"), 7);
         EXPECT_EQ(d.get("app", "word"), 4);
     }},
    {"set_sub_makes_an_object_of_its_own",
     [](kx::mod_data& d) {
         // No "stages" exists yet: the first call makes the object and the second adds to it.
         d.set_sub("app", "stages", "3", json{{"done", true}});
         d.set_sub("app", "stages", "4", 1);
         // The default's object is not copied: its other entries no longer show.
         d.set_sub("appparams", "obj", "z", 9);
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("app", "stages"), json({{"3", {{"done", true}}}, {"4", 1}}));
         EXPECT_EQ(d.get_sub("app", "stages", "3"), json({{"done", true}}));
         EXPECT_EQ(d.get("appparams", "obj"), json({{"z", 9}}));
         EXPECT_TRUE(d.get_sub("appparams", "obj", "x").is_null());
     }},
    {"set_sub_null_removes_the_entry",
     [](kx::mod_data& d) {
         d.set_sub("app", "t", "a", 1);
         d.set_sub("app", "t", "b", 2);
         // Only the named entry goes; the object stays with what is left in it.
         d.set_sub("app", "t", "a", nullptr);
     },
     [](kx::mod_data& d) { EXPECT_EQ(d.get("app", "t"), json({{"b", 2}})); }},
    {"inc_sub_counts_from_the_default_entry",
     [](kx::mod_data& d) {
         // The count starts from the default's entry, 2 + 5 = 7, but the saved object gets that
         // one entry alone. It then hides the default object as a whole, so "x" no longer shows.
         EXPECT_EQ(d.inc_sub("appparams", "obj", "y", 5), 7);
         EXPECT_EQ(d.inc_sub("app", "counts", "k"), 1);
         EXPECT_EQ(d.inc_sub("app", "counts", "k", "2"), 3);
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get("appparams", "obj"), json({{"y", 7}}));
         EXPECT_EQ(d.get_sub("app", "counts", "k"), 3);
     }},
    {"set_all_replaces_the_saved_values_over_the_defaults",
     [](kx::mod_data& d) {
         // "old" is not in the new table and is lost, and an entry given as null is not kept.
         // Defaults the table does not name, such as "a" and "n", still show through.
         d.set("appparams", "old", 1);
         d.set_all("appparams", {{"b", 20}, {"c", 30}, {"dropped", nullptr}});
     },
     [](kx::mod_data& d) {
         EXPECT_EQ(d.get_all("appparams"),
                   json({{"a", 1}, {"b", 20}, {"c", 30}, {"n", 10}, {"obj", {{"x", 1}, {"y", 2}}}}));
         EXPECT_TRUE(d.get("appparams", "old").is_null());
         EXPECT_TRUE(d.get("appparams", "dropped").is_null());
     }},
    {"get_all_keys_lists_a_saved_default_twice",
     [](kx::mod_data& d) {
         // The list holds the default keys first and the saved keys after them, without merging,
         // so "b" appears in both parts. get_all merges the two and has "b" once, with the saved
         // 3.
         d.set("appparams", "b", 3);
         d.set("appparams", "c", 4);
     },
     [](kx::mod_data& d) {
         EXPECT_THAT(d.get_all_keys("appparams"), ElementsAre("a", "b", "n", "obj", "b", "c"));
         EXPECT_EQ(d.get_all("appparams"),
                   json({{"a", 1}, {"b", 3}, {"c", 4}, {"n", 10}, {"obj", {{"x", 1}, {"y", 2}}}}));
     }},
};

TEST_P(data_store, every_operation_reads_back_after_a_fresh_start) {
    for (const auto& c : operation_cases) {
        SCOPED_TRACE(c.label);
        // The .bak copies have to go as well, since the store falls back on them when it cannot
        // read a file, and values of the case before could come back. Each name is tried in both
        // folders; removing a file that is not there is no error.
        for (std::string name : {"app.jsn", "appparams_google.jsn", "app.jsn.bak", "appparams_google.jsn.bak"}) {
            std::filesystem::remove(env.eng->files().path_for(name, base_dir::documents));
            std::filesystem::remove(env.eng->files().path_for(name, base_dir::caches));
        }
        // A new run is needed besides the removed files, because the old one still has its values
        // in memory.
        run = std::make_unique<app_run>(env);
        c.act(data());
        c.check(data());
        c.check(fresh());
    }
    // None of these operations counts as a mistake, not even inc on a text that is no number.
    EXPECT_EQ(error_log(), "");
}

TEST_P(data_store, files_are_plain_in_debug_mode_and_scrambled_on_a_device) {
    data().set("app", "k", "v");
    auto bytes = file("app.jsn");
    EXPECT_EQ(bytes.starts_with("zzz"), !debug_mode()) << bytes;
    EXPECT_EQ(saved("app.jsn"), json({{"k", "v"}}));
}

TEST_P(data_store, storing_null_takes_the_key_out_of_the_file) {
    data().set("appparams", "a", 5);
    // The file holds the saved values alone; the defaults are not copied into it.
    ASSERT_EQ(saved("appparams_google.jsn", base_dir::caches), json({{"a", 5}}));
    data().set("appparams", "a", nullptr);
    // The key disappears from the file instead of being stored as null, and the last key to go
    // leaves an empty object.
    EXPECT_EQ(saved("appparams_google.jsn", base_dir::caches), json::object());
    EXPECT_EQ(data().get("appparams", "a"), 1);
}

TEST_P(data_store, get_gives_a_copy_that_is_saved_only_when_set_again) {
    data().set("app", "list", {1, 2});
    auto list = data().get("app", "list");
    // Changes the test's own copy. Neither the running store nor the file sees it until the list
    // is handed back with set().
    list.push_back(3);
    EXPECT_EQ(data().get("app", "list"), json({1, 2}));
    EXPECT_EQ(fresh().get("app", "list"), json({1, 2}));
    data().set("app", "list", list);
    EXPECT_EQ(fresh().get("app", "list"), json({1, 2, 3}));
}

TEST_P(data_store, sub_key_operations_leave_a_saved_value_that_is_no_object_alone) {
    data().set("app", "level", 5);
    data().set("app", "list", {1, 2});
    auto before = file("app.jsn");
    data().set_sub("app", "level", "x", 1);
    // On a list, "0" is not taken as an index. The refusal gives null, so a caller can tell it
    // from a count.
    EXPECT_TRUE(data().inc_sub("app", "list", "0", 1).is_null());
    EXPECT_EQ(data().get("app", "level"), 5);
    EXPECT_EQ(data().get("app", "list"), json({1, 2}));
    // Compared byte for byte: a refused call must leave the file as it was.
    EXPECT_EQ(file("app.jsn"), before);
    auto log = error_log();
    EXPECT_NE(log.find("set_sub: the saved value is no object"), std::string::npos) << log;
    EXPECT_NE(log.find("inc_sub: the saved value is no object"), std::string::npos) << log;
    EXPECT_TRUE(data().get_sub("app", "level", "x").is_null());
}

TEST_P(data_store, an_amount_that_is_no_number_changes_nothing) {
    data().set("app", "k", 2);
    // A bad amount is treated more strictly than a bad saved value: the saved "many" counts as 0,
    // but the amount "lots" refuses the whole call.
    EXPECT_TRUE(data().inc("app", "k", "lots").is_null());
    EXPECT_TRUE(data().inc_sub("app", "t", "s", json::array()).is_null());
    EXPECT_EQ(data().get("app", "k"), 2);
    // The refusal comes before the object is made, so no empty "t" is left behind.
    EXPECT_TRUE(data().get("app", "t").is_null());
    EXPECT_NE(error_log().find("the amount is no number"), std::string::npos);
}

TEST_P(data_store, set_all_with_no_object_changes_nothing) {
    data().set("app", "k", 1);
    data().set_all("app", json::array({1, 2}));
    // Read by a fresh run, which shows that the file kept its values too and not just the memory.
    EXPECT_EQ(fresh().get_all("app"), json({{"k", 1}}));
    EXPECT_NE(error_log().find("set_all"), std::string::npos);
}

TEST_P(data_store, a_section_without_a_file_keeps_its_changes_for_the_run_only) {
    data().set("mem", "k", 1);
    EXPECT_EQ(data().inc("mem", "k"), 2);
    EXPECT_TRUE(fresh().get("mem", "k").is_null());
    // "appparams" also lives in the caches folder, so this shows besides that adding a section
    // writes no file; the first change does.
    EXPECT_TRUE(std::filesystem::is_empty(env.eng->files().dir_path(base_dir::caches)));
}

// ---- damaged files

struct damaged_case {
    const char* label;
    std::string bytes;
};

class data_store_damaged : public ::testing::TestWithParam<damaged_case> {};

// A file damaged on the device costs the player nothing: the copy of the last save is read,
// the damaged file is kept aside (never overwritten), and the next change mends the file.
// With no copy to fall back on, the defaults show and the damaged file is kept all the same.
TEST_P(data_store_damaged, a_damaged_file_is_kept_aside_and_its_last_good_copy_read) {
    fw_env env(kx_test::on_device());
    // The environment is the test's own and not a fixture's, since the file has to be damaged
    // between one run and the next.
    env.write_resource(params_defaults, shipped_params.dump());
    const std::string& bytes = GetParam().bytes;
    std::string path = env.eng->files().path_for("appparams_google.jsn", base_dir::caches);
    testing::internal::CaptureStderr();
    { app_run(env).data->set("appparams", "c", 3); }
    // Written behind the store's back, so the copy made by the last save is not touched and still
    // holds "c".
    ASSERT_TRUE(platform::file_system::write_atomic(path, bytes));
    auto expected = shipped_params;
    expected["c"] = 3;
    {
        app_run run(env);
        EXPECT_EQ(run.data->get_all("appparams"), expected);
        EXPECT_EQ(fw_env::slurp(path + ".unreadable"), bytes);
        EXPECT_NE(fw_env::slurp(env.documents_file("error.log")).find("last good copy"), std::string::npos);
        // The value goes on top of what the copy gave, so the mended file has both "c" and "d",
        // and the file set aside is left as it is.
        run.data->set("appparams", "d", 4);
    }
    expected["d"] = 4;
    EXPECT_EQ(app_run(env).data->get_all("appparams"), expected);
    EXPECT_EQ(fw_env::slurp(path + ".unreadable"), bytes);

    // Second round: damaged again, now with nothing to fall back on. "c" and "d" are lost and the
    // defaults show.
    std::filesystem::remove(path + ".bak");
    ASSERT_TRUE(platform::file_system::write_atomic(path, bytes));
    EXPECT_EQ(app_run(env).data->get_all("appparams"), shipped_params);
    // The name ".unreadable" is already taken, so the next damaged file gets a number and the
    // first one is not overwritten.
    EXPECT_EQ(fw_env::slurp(path + ".unreadable2"), bytes);
    testing::internal::GetCapturedStderr();
}

// Builds a file in the scrambled form the store reads: the mark, then the encoded text.
std::string scrambled_text(const std::string& text) { return "zzz" + kx::scrambler().encode(text); }

// Damage here is more than broken text. A list, a number and a bare string are valid JSON, yet a
// section needs an object, so they are treated the same way. The truncated scrambled case keeps
// nine bytes, the mark and six of the encoded text. The deeply nested one is balanced, and reading
// it must end in a refusal and not in an exhausted stack.
INSTANTIATE_TEST_SUITE_P(
    files, data_store_damaged,
    ::testing::Values(damaged_case{"garbage", "\x7f\x01garbage"}, damaged_case{"empty", ""},
                      damaged_case{"zzz_alone", "zzz"},
                      damaged_case{"truncated_scrambled", scrambled_text(R"({"a": 5, "b": 6})").substr(0, 9)},
                      damaged_case{"truncated_plain", R"({"a": 5, "b")"},
                      damaged_case{"array", "[1, 2]"}, damaged_case{"number", scrambled_text("12")},
                      damaged_case{"text", "\"just words\""},
                      damaged_case{"nested_too_deep", std::string(100000, '[') + std::string(100000, ']')}),
    [](const auto& info) { return std::string(info.param.label); });

struct defaults_case {
    const char* label;
    // Without a value no file is written at all, which is not the same as a file without content.
    std::optional<std::string> bytes;
};

class data_store_defaults : public ::testing::TestWithParam<defaults_case> {};

TEST_P(data_store_defaults, a_defaults_file_that_is_missing_or_no_object_gives_no_defaults) {
    fw_env env(kx_test::on_device());
    if (GetParam().bytes) env.write_resource(params_defaults, *GetParam().bytes);
    testing::internal::CaptureStderr();
    app_run run(env);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.data->get_all("appparams"), json::object());
    EXPECT_THAT(run.data->get_all_keys("appparams"), ::testing::IsEmpty());
    // No default for "n" is known, so the count starts at 0 and gives 1; with the shipped 10 it
    // would give 11.
    EXPECT_EQ(run.data->inc("appparams", "n"), 1);
}

INSTANTIATE_TEST_SUITE_P(files, data_store_defaults,
                         ::testing::Values(defaults_case{"missing", std::nullopt}, defaults_case{"broken", "{\"a\":"},
                                           defaults_case{"list", "[{\"a\": 1}]"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(data_store_defaults, a_scrambled_defaults_file_with_a_byte_order_mark_reads) {
    fw_env env(kx_test::on_device());
    // The byte order mark sits inside the scrambled text, so it comes to light only after decoding
    // and has to be skipped there.
    env.write_resource(params_defaults, scrambled_text("\xEF\xBB\xBF" + shipped_params.dump()));
    app_run run(env);
    EXPECT_EQ(run.data->get_all("appparams"), shipped_params);
}

// ---- the store

TEST(mod_data, an_unknown_section_is_logged_and_gives_nothing) {
    fw_env env(kx_test::on_device());
    testing::internal::CaptureStderr();
    app_run run(env);
    auto& d = *run.data;
    d.set("nope", "k", 1);
    EXPECT_TRUE(d.get("nope", "k").is_null());
    EXPECT_TRUE(d.inc("nope", "k").is_null());
    d.set_sub("nope", "k", "s", 1);
    EXPECT_TRUE(d.get_sub("nope", "k", "s").is_null());
    EXPECT_TRUE(d.inc_sub("nope", "k", "s").is_null());
    d.set_all("nope", {{"k", 1}});
    // Null tells an unknown section from a known one without values, which gives an empty object.
    EXPECT_TRUE(d.get_all("nope").is_null());
    EXPECT_TRUE(d.get_all_keys("nope").empty());
    EXPECT_TRUE(d.get_default("nope", "k").is_null());
    EXPECT_EQ(d.section("nope"), nullptr);
    testing::internal::GetCapturedStderr();
    auto log = fw_env::slurp(env.documents_file("error.log"));
    // One line for each of the calls above, section() included: eleven calls, eleven lines. A call
    // added to this test raises the number.
    EXPECT_EQ(fw_env::count_of(log, "mod_data: no section\tnope"), 11u) << log;
}

TEST(mod_data, a_second_add_setting_of_a_name_leaves_the_first_section) {
    fw_env env(kx_test::on_device());
    app_run run(env);
    run.data->set("app", "k", 1);
    // Same name, but another file, folder and defaults. The later change to "k" still goes to
    // app.jsn, and other.jsn is never made.
    run.data->add_setting("app", "other.jsn", base_dir::caches, params_defaults);
    run.data->set("app", "k", 2);
    auto* s = run.data->section("app");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->filename(), "app.jsn");
    EXPECT_TRUE(run.data->get("app", "a").is_null());
    EXPECT_FALSE(std::filesystem::exists(env.eng->files().path_for("other.jsn", base_dir::caches)));
}

// ---- changes across sections, written as one

// Nothing waits in the journal: it is missing or empty (it stays once made, so no file is
// made or deleted per unit).
static bool journal_waits(fw_env& env) {
    auto bytes = platform::file_system::read_all(env.documents_file(kx::mod_data::journal_file));
    return bytes && !bytes->empty();
}

TEST(mod_data, a_unit_writes_its_sections_when_it_ends_and_leaves_no_journal) {
    fw_env env(kx_test::on_device());
    app_run run(env);
    std::string app = env.documents_file("app.jsn");
    std::string params = env.eng->files().path_for("appparams_google.jsn", base_dir::caches);
    {
        // Holds back the writing until it goes out of scope; the braces decide when the files
        // appear.
        kx::mod_data::unit books(*run.data);
        run.data->set("app", "level", 4);
        {
            // A unit within a unit joins the outer one: its end writes nothing, so neither file
            // exists until the outer one ends.
            kx::mod_data::unit inner(*run.data);
            run.data->inc("appparams", "coins", 5);
        }
        EXPECT_FALSE(std::filesystem::exists(params)) << "the inner unit wrote on its own";
        EXPECT_FALSE(std::filesystem::exists(app));
        EXPECT_EQ(run.data->get("app", "level"), 4);  // read as changed meanwhile
    }
    // Started after the outer unit has ended, so it sees what reached the files and nothing from
    // the first run's memory.
    app_run later(env);
    EXPECT_EQ(later.data->get("app", "level"), 4);
    EXPECT_EQ(later.data->get("appparams", "coins"), 5);
    EXPECT_FALSE(journal_waits(env));
}

// The journal of a run killed after writing it and before its last section file: the next
// start writes every section of it before anything is read, so all of the books stand.
TEST(mod_data, a_journal_left_by_a_killed_run_is_finished_before_the_sections_are_read) {
    fw_env env(kx_test::on_device());
    {
        app_run before(env);
        before.data->set("app", "level", 3);
        before.data->set("appparams", "coins", 10);
        auto& utils = before.reg->get<kx::mod_utils>();
        // The entries carry the new values themselves and not the amounts added: coins is 15, not
        // plus 5. Writing the same journal a second time would therefore do no harm, which matters
        // if the finishing run is killed as well.
        json journal = {{"sections",
                         {{{"file", "app.jsn"}, {"dir", "documents"}, {"values", {{"level", 4}}}},
                          {{"file", "appparams_google.jsn"}, {"dir", "caches"}, {"values", {{"coins", 15}}}}}}};
        ASSERT_TRUE(utils.write_file_jsnobj(kx::mod_data::journal_file, base_dir::documents, journal));
    }
    app_run after(env);
    EXPECT_EQ(after.data->get("app", "level"), 4);
    EXPECT_EQ(after.data->get("appparams", "coins"), 15);
    EXPECT_FALSE(journal_waits(env));
    // One more start, now with no journal waiting: the 15 comes from the section's own file.
    EXPECT_EQ(app_run(env).data->get("appparams", "coins"), 15);
}

// A run killed while writing its journal has touched no section yet: the torn journal is
// dropped and every section stands as it was.
TEST(mod_data, a_torn_journal_is_dropped_and_the_sections_stand) {
    fw_env env(kx_test::on_device());
    {
        app_run before(env);
        before.data->set("app", "level", 3);
        // Cut by its last three characters, the text still contains the whole level 4 but its
        // brackets no longer close. It must not be applied in part, so the level stays 3.
        std::string whole = R"({"sections":[{"file":"app.jsn","dir":"documents","values":{"level":4}}]})";
        ASSERT_TRUE(platform::file_system::write_atomic(env.documents_file(kx::mod_data::journal_file),
                                                        whole.substr(0, whole.size() - 3)));
    }
    app_run after(env);
    EXPECT_EQ(after.data->get("app", "level"), 3);
    EXPECT_FALSE(journal_waits(env));
}

TEST(mod_appinfo, reads_the_two_configuration_sections) {
    fw_env env(kx_test::on_device());
    env.write_resource("kobaltix_app/dat/appcfg.jsn", R"({"gametype": "normal", "ver": 12})");
    env.write_resource(params_defaults, shipped_params.dump());
    app_run run(env);
    // app_run does not add this section, so the test does it before asking for anything from it.
    run.data->add_setting("appcfg", "appcfg.jsn", base_dir::caches, "kobaltix_app/dat/appcfg.jsn");
    // Saved values win here too: "a" reads as "server" instead of the shipped 1, while "n", which
    // the table does not name, still gives the default 10.
    run.data->set_all("appparams", {{"a", "server"}});
    auto& info = run.reg->get<kx::mod_appinfo>();
    EXPECT_EQ(info.get_appinfo("gametype"), "normal");
    EXPECT_EQ(info.get_appparams("a"), "server");
    EXPECT_EQ(info.get_appparams("n"), 10);
}

}  // namespace
