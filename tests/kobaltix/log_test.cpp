#include "kobaltix/core/log.h"

#include "fw_env.h"
#include "kobaltix/core/syscfg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

namespace {

using nlohmann::json;
using kx_test::fw_env;

// A dump names a table by its address, so pass the very object that is dumped: a copy gives
// another text.
std::string id_of(const json& table) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(&table));
    return buf;
}

// Uses the machine's own time zone and locale, so the expected text is built at run time rather
// than written out.
std::string local_date(int64_t epoch) {
    std::time_t t = epoch;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[128];
    return std::string(buf, std::strftime(buf, sizeof buf, "%c", &tm));
}

TEST(log_line, values_become_tab_ended_texts_and_trailing_missing_ones_are_dropped) {
    // Trailing nils go but one value stays, so a lone nil and an empty list both give "nil" and a
    // tab, while a nil before another value is kept.
    struct {
        kx::log_values values;
        const char* expected;
    } cases[] = {
        {{1, nullptr, 3}, "1\tnil\t3\t"},
        {{nullptr}, "nil\t"},
        {{}, "nil\t"},
        {{"a", nullptr, nullptr}, "a\t"},
        {{nullptr, 2}, "nil\t2\t"},
        {{1.5, 2.0, -7}, "1.5\t2\t-7\t"},
        {{true, false, "x y"}, "true\tfalse\tx y\t"},
        {{1, 2, 3, 4, 5, 6}, "1\t2\t3\t4\t5\t6\t"},
    };
    for (const auto& c : cases) EXPECT_EQ(kx::log::params_to_string(c.values, 3), c.expected);
}

TEST(log_line, the_prefix_is_the_source_files_name_and_line) {
    EXPECT_EQ(kx::log::make_line({"url", "u"}, 3, "/src/kobaltix/mod_api.cpp", 42), "mod_api.cpp:42 url\tu\t");
    EXPECT_EQ(kx::log::make_line({"x"}, 3, "C:\\game\\scn_guess.lua", 7), "scn_guess.lua:7 x\t");
    EXPECT_EQ(kx::log::make_line({"x"}, 3, "", 7), "x\t");
}

// The nested table's closing brace stands under the end of "  [cc] => ", 10 characters in, and its
// entries 2 further, at 12; a longer key moves both to the right.
TEST(log_dump, a_table_shows_its_entries_in_key_order_with_nested_tables_indented_by_their_key) {
    json t = {{"b", "x"}, {"a", 1}, {"cc", {{"d", true}}}};
    std::string expected = id_of(t) + " {\n"
                           "  [a] => 1\n"
                           "  [b] => \"x\"\n"
                           "  [cc] => " + id_of(t.at("cc")) + " {\n"
                           "            [d] => true\n"
                           "          }\n"
                           "}\n"
                           "\n";
    EXPECT_EQ(kx::log::table2str(t, 3), expected);
}

// A null at the end of a list is shown as nil, unlike a trailing one among a line's values.
TEST(log_dump, lists_are_keyed_from_one) {
    json t = json::array({10, "x", nullptr});
    EXPECT_EQ(kx::log::table2str(t, 3), id_of(t) + " {\n  [1] => 10\n  [2] => \"x\"\n  [3] => nil\n}\n\n");
}

// The tables t, a and b are levels 1, 2 and 3. A limit of 3 prints the braces of b with a note in
// place of its contents, a limit of 6 shows everything, and a limit of 1 puts the note straight
// inside t.
TEST(log_dump, tables_nested_too_deep_are_not_opened) {
    json t = {{"a", {{"b", {{"c", 1}}}}}};
    const json& a = t.at("a");
    const json& b = a.at("b");
    std::string head = id_of(t) + " {\n"
                       "  [a] => " + id_of(a) + " {\n"
                       "           [b] => " + id_of(b) + " {\n";
    std::string tail = "                  }\n"
                       "         }\n"
                       "}\n"
                       "\n";
    EXPECT_EQ(kx::log::table2str(t, 3), head + "                    more than 3 level\n" + tail);
    EXPECT_EQ(kx::log::table2str(t, 6), head + "                    [c] => 1\n" + tail);
    EXPECT_EQ(kx::log::table2str(t, 1), id_of(t) + " {\n  more than 1 level\n}\n\n");
}

TEST(log_dump, a_plain_value_is_indented_and_a_table_in_a_line_is_dumped) {
    EXPECT_EQ(kx::log::table2str(5, 3), "  5\n\n");
    kx::log_values values{"t", json::object()};
    EXPECT_EQ(kx::log::params_to_string(values, 3), "t\t" + id_of(values[1]) + " {\n}\n\n\t");
}

TEST(log_split, pieces_between_separators_and_the_rest) {
    EXPECT_EQ(kx::log::split("a/b/c", "/"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(kx::log::split("a/", "/"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(kx::log::split("abc", "/"), (std::vector<std::string>{"abc"}));
}

class log_files : public ::testing::Test {
protected:
    void start(platform::device_profile d, bool init_config = true) {
        env = std::make_unique<fw_env>(d);
        cfg = &env->reg->get<kx::syscfg>();
        lg = &env->reg->get<kx::log>();
        if (init_config) cfg->init();
    }
    std::string debug_file() const { return fw_env::slurp(env->documents_file("debug.log")); }
    std::string error_file() const { return fw_env::slurp(env->documents_file("error.log")); }

    std::unique_ptr<fw_env> env;
    kx::syscfg* cfg = nullptr;
    kx::log* lg = nullptr;
};

TEST_F(log_files, debug_lines_go_to_stdout_and_the_debug_log_with_the_date_and_cr_lf) {
    start({});
    testing::internal::CaptureStdout();
    // __LINE__ has to stay on the line of the call, as the log records where it was called.
    lg->debug("one", 1); int line = __LINE__;
    lg->debug(json{{"k", 1}});
    std::string out = testing::internal::GetCapturedStdout();

    std::string first = "log_test.cpp:" + std::to_string(line) + " one\t1\t";
    EXPECT_EQ(out.substr(0, first.size() + 1), first + "\n");
    std::string file = debug_file();
    std::string date = local_date(kx_test::test_epoch);
    // The 2 extra characters are CR LF; stdout gets the same line with no date and a plain line
    // feed.
    ASSERT_EQ(file.substr(0, date.size() + first.size() + 2), date + first + "\r\n");
    // The dump keeps its own line ends: only the end of the line becomes CR LF.
    EXPECT_NE(file.find(" {\n  [k] => 1\n}\n\n\t\r\n"), std::string::npos);
    EXPECT_EQ(file.size() - 2, file.rfind("\r\n"));
}

TEST_F(log_files, no_debug_line_before_the_configuration_is_settled_nor_when_debug_is_off) {
    start({}, false);
    testing::internal::CaptureStdout();
    lg->debug("too early");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(debug_file(), "");

    start(kx_test::on_device());
    testing::internal::CaptureStdout();
    lg->debug6("off");
    lg->debug12("off");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(debug_file(), "");
}

TEST_F(log_files, error_lines_are_always_written_without_date) {
    start(kx_test::on_device(), false);
    testing::internal::CaptureStderr();
    lg->error("bad", nullptr, 3); int line = __LINE__;
    // With no values the line still says nil. This call must stay right below the first, since
    // line + 1 is expected.
    lg->error();
    std::string err = testing::internal::GetCapturedStderr();
    std::string first = "log_test.cpp:" + std::to_string(line) + " bad\tnil\t3\t";
    EXPECT_EQ(err.substr(0, first.size() + 1), first + "\n");
    EXPECT_EQ(error_file(), first + "\r\n" + "log_test.cpp:" + std::to_string(line + 1) + " nil\t\r\n");
}

TEST_F(log_files, reset_starts_the_file_afresh_with_the_date) {
    start({});
    std::string path = lg->debug_log_file();
    kx::log::write_log_file(path, "old");
    lg->reset_log_file(path);
    EXPECT_EQ(fw_env::slurp(path), "logstart:" + local_date(kx_test::test_epoch) + "\r\n");
}

TEST_F(log_files, loading_the_module_in_debug_mode_restarts_the_debug_log) {
    env = std::make_unique<fw_env>();
    env->reg->get<kx::syscfg>().init();
    kx::log::write_log_file(env->documents_file("debug.log"), "from an earlier run");
    env->reg->require("kobaltix.log");
    EXPECT_EQ(debug_file(), "logstart:" + local_date(kx_test::test_epoch) + "\r\n");
}

TEST_F(log_files, a_file_that_cannot_be_opened_is_skipped) {
    EXPECT_NO_THROW(kx::log::write_log_file("/nonexistent-dir/x/y.log", "line"));
}

TEST_F(log_files, paths_on_an_android_device_and_elsewhere) {
    auto android = kx_test::on_device("Android");
    android.package_name = "com.maker.guess";
    start(android);
    EXPECT_EQ(lg->debug_log_file(), "/sdcard/Download/com.maker.guess.debug.log");
    EXPECT_EQ(lg->error_log_file(), "/sdcard/Download/com.maker.guess.error.log");

    platform::device_profile simulated_android;
    // Only the platform changes here: the environment keeps its default, so the file stays in the
    // data folder.
    simulated_android.platform = "Android";
    start(simulated_android);
    EXPECT_EQ(lg->debug_log_file(), env->documents_file("debug.log"));

    start(kx_test::on_device("iPhone OS"));
    EXPECT_EQ(lg->error_log_file(), env->documents_file("error.log"));
}

}  // namespace
