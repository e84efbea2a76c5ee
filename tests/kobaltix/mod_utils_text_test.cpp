// The small text, table, time and number helpers of mod_utils.
#include "fw_env.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

namespace {

using kx::mod_utils;
using nlohmann::json;
using pieces = std::vector<std::string>;

TEST(utils_split, literal_separator_with_and_without_a_limit) {
    // Here the last piece keeps the remainder: "a,b,c" with 2 gives "a" and "b,c", so nothing is
    // lost, unlike split_string. A limit of 1 returns the text whole, and an empty separator gives
    // nullopt, which differs from the single empty piece that an empty text gives.
    struct {
        const char* text;
        const char* sep;
        int max;
        std::optional<pieces> expected;
    } cases[] = {
        {"a,b,c", ",", 0, pieces{"a", "b", "c"}},
        {"a,b,c", ",", 2, pieces{"a", "b,c"}},
        {"a,b,c", ",", 1, pieces{"a,b,c"}},
        {"a,b,c", ",", 9, pieces{"a", "b", "c"}},
        {"a,,b,", ",", 0, pieces{"a", "", "b", ""}},
        {"abc", ",", 0, pieces{"abc"}},
        {"", ",", 0, pieces{""}},
        {"a%.b", "%.", 0, pieces{"a", "b"}},  // no pattern: "%." is two literal bytes
        {"a.b", "%.", 0, pieces{"a.b"}},
        {"a::b::c", "::", 2, pieces{"a", "b::c"}},
        {"a,b", "", 0, std::nullopt},
    };
    // The separator comes first here, while split_string takes the text first; both are strings,
    // so a swap would compile.
    for (const auto& c : cases) EXPECT_EQ(mod_utils::split(c.sep, c.text, c.max), c.expected) << c.text << " / " << c.max;
}

TEST(utils_prefix, begin_with_compares_and_rm_begin_with_only_counts) {
    EXPECT_TRUE(mod_utils::begin_with("kobaltix_app/x", "kobaltix"));
    EXPECT_TRUE(mod_utils::begin_with("abc", ""));
    EXPECT_FALSE(mod_utils::begin_with("ab", "abc"));
    EXPECT_FALSE(mod_utils::begin_with("xabc", "abc"));
    EXPECT_EQ(mod_utils::rm_begin_with("res/pic.png", "res/"), "pic.png");
    EXPECT_EQ(mod_utils::rm_begin_with("xyz/pic.png", "res/"), "pic.png");  // not compared
    // The prefix is longer than the text, so the count is capped and the result is empty.
    EXPECT_EQ(mod_utils::rm_begin_with("ab", "abc"), "");
}

TEST(utils_app_name, truncate_app_name_cuts_to_the_main_name_then_to_length) {
    const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
    // The cases with lengths 22 and 30 depend on this size: one must cut, the other must fit
    // exactly.
    ASSERT_EQ(thirty.size(), 30u);
    // A name that is too long is first reduced to its main part with blanks trimmed at both ends,
    // and is cut only if that is still too long. The cut keeps length - 2 bytes and adds three
    // dots: 22 keeps 20 letters, so the result has 23 bytes, one more than asked for. Lengths 1
    // and -3 leave nothing to keep, just the dots. In the last case 7 allows 5 bytes, which backs
    // up to 4, two whole characters.
    struct {
        std::string name;
        int length;
        std::string expected;
    } cases[] = {
        {thirty, 22, "ABCDEFGHIJKLMNOPQRST..."},
        {thirty, 30, thirty},
        {"Word Quiz - Picture Puzzles", 22, "Word Quiz"},
        {"   Word Quiz   -Picture Puzzles", 22, "Word Quiz"},
        {"Word Quiz Deluxe Edition 2 - Pictures", 10, "Word Qui..."},
        {"Short - x", 22, "Short - x"},  // fits: never cut
        {"Long name here", 1, "..."},
        {"Long name here", -3, "..."},
        // A cut never splits a character: the second "é" would be split at byte 5.
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9xx", 7, "\xC3\xA9\xC3\xA9..."},
    };
    for (const auto& c : cases) EXPECT_EQ(mod_utils::truncate_app_name(c.name, c.length), c.expected) << c.name;
}

TEST(utils_app_name, get_main_appname_keeps_names_without_a_blank_before_the_dash) {
    // A dash separates only when the byte before it is a blank, and exactly that one byte is
    // removed. With two blanks before the dash one remains, whereas truncate_app_name trims them
    // all.
    struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Word Quiz - Pictures", "Word Quiz"},
        {"Word-Quiz", "Word-Quiz"},
        {"Word Quiz", "Word Quiz"},
        {"Word Quiz  - Pictures", "Word Quiz "},  // only the last byte goes
        {"Word Quiz ", "Word Quiz"},             // no dash: the whole name is the part before it
        {" - x", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(mod_utils::get_main_appname(c.name), c.expected) << c.name;
}

TEST(utils_form, escaping_leaves_letters_digits_and_underscores_only) {
    // Works byte by byte with lower-case hex, so the two UTF-8 bytes of "é" become two escapes.
    // Dash, dot and tilde are escaped as well, although URL encoders commonly leave them alone.
    EXPECT_EQ(mod_utils::url_escape("a b.c_D9-~/\xC3\xA9"), "a%20b%2ec_D9%2d%7e%2f%c3%a9");
    EXPECT_EQ(mod_utils::url_escape(""), "");
    // The explicit length is needed: built from the bare literal, the string would end at the zero
    // byte and be empty.
    EXPECT_EQ(mod_utils::url_escape(std::string("\0", 1)), "%00");
}

TEST(utils_form, array_to_urlvaluepair_encodes_each_entry_in_table_order) {
    // A json object iterates in key order, not in the order written here, so "count" comes before
    // "lang". Whole floating-point numbers lose their fraction (3.0 becomes 3), and a nested table
    // is dumped as JSON and then escaped.
    json body = {{"aid", 12}, {"ver", 1.5}, {"lang", "en us"}, {"ok", true}, {"count", 3.0}, {"ext", {{"a", 1}}}};
    EXPECT_EQ(mod_utils::array_to_urlvaluepair(body),
              "aid=12&count=3&ext=%7b%22a%22%3a1%7d&lang=en%20us&ok=true&ver=1%2e5");
    EXPECT_EQ(mod_utils::array_to_urlvaluepair(json::object()), "");
    // List entries have no keys, so their positions serve as names, counted from 1.
    EXPECT_EQ(mod_utils::array_to_urlvaluepair(json::array({"x", "y z"})), "1=x&2=y%20z");
    EXPECT_EQ(mod_utils::array_to_urlvaluepair(json("not a table")), "");
}

TEST(utils_file_code, only_letters_digits_dash_and_underscore_go_into_a_file_name) {
    struct {
        const char* code;
        bool safe;
    } cases[] = {
        {"en", true},        {"zh-Hans", true}, {"pt_BR", true}, {"de2", true},  {"", false},
        {"../en", false},    {"en/x", false},   {"en.jsn", false}, {"e n", false}, {"\xC3\xA9", false},
        {"en\\x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(mod_utils::is_safe_file_code(c.code), c.safe) << c.code;
    // Four bytes with a zero in the middle. A check that stopped at the zero would see "en" and
    // accept it.
    EXPECT_FALSE(mod_utils::is_safe_file_code(std::string("en\0x", 4)));
}

TEST(utils_tables, size_find_add_and_remove) {
    json obj = {{"b", 2}, {"a", 1}, {"c", 2}};
    json list = {"x", "y", "x"};
    EXPECT_EQ(mod_utils::table_size(obj), 3u);
    EXPECT_EQ(mod_utils::table_size(list), 3u);
    EXPECT_EQ(mod_utils::table_size(json(5)), 0u);
    EXPECT_EQ(mod_utils::table_find(obj, 2), "b");  // first in table order
    // Positions in a list count from 0 here, while array_to_urlvaluepair numbers from 1. No match
    // gives null, which is distinct from position 0.
    EXPECT_EQ(mod_utils::table_find(list, "x"), 0);
    EXPECT_EQ(mod_utils::table_find(list, "y"), 1);
    EXPECT_TRUE(mod_utils::table_find(list, "z").is_null());
    EXPECT_TRUE(mod_utils::table_find(json(1), 1).is_null());
    EXPECT_TRUE(mod_utils::table_find(json::array({1}), "1").is_null());  // values compare by type too

    // Removes the first match only; the "x" at the end stays.
    EXPECT_TRUE(mod_utils::table_remove_value(list, "x"));
    EXPECT_EQ(list, (json{"y", "x"}));
    EXPECT_FALSE(mod_utils::table_remove_value(list, "z"));
    EXPECT_EQ(list, (json{"y", "x"}));
    json not_list = obj;
    // The object does hold the value 1, yet removal applies to lists and refuses anything else.
    EXPECT_FALSE(mod_utils::table_remove_value(not_list, 1));

    json added = {1};
    // Returns the target itself, not a copy, which the address comparison proves.
    EXPECT_EQ(&mod_utils::table_add(added, json{2, 3}), &added);
    EXPECT_EQ(added, (json{1, 2, 3}));
    // Source and target are the same list, so the elements to add must be settled before it grows:
    // three become six.
    mod_utils::table_add(added, added);  // a list added to itself doubles once
    EXPECT_EQ(added, (json{1, 2, 3, 1, 2, 3}));
    // A null target turns into a list. Of an object source only the values are taken, and the keys
    // are dropped.
    json fresh;
    mod_utils::table_add(fresh, json{{"k", "v"}});
    EXPECT_EQ(fresh, json::array({"v"}));
}

TEST(utils_tables, a_copy_is_deep) {
    json original = {{"levels", {{"1", {{"done", false}}}}}, {"list", {1, 2}}};
    json copy = mod_utils::table_copy(original);
    // Writes two levels down as well as into a list; a copy sharing inner tables would change the
    // original.
    copy["levels"]["1"]["done"] = true;
    copy["list"].push_back(3);
    EXPECT_EQ(original["levels"]["1"]["done"], false);
    EXPECT_EQ(original["list"].size(), 2u);
}

TEST(utils_tables, table2str_is_the_log_dump) {
    json t = {{"a", {1, 2}}};
    EXPECT_EQ(mod_utils::table2str(t, 2), kx::log::table2str(t, 2));
    EXPECT_NE(mod_utils::table2str(t).find("[a]"), std::string::npos);
}

TEST(utils_dates, parse_php_date_drops_dashes_colons_and_blanks) {
    EXPECT_EQ(mod_utils::parse_php_date("2015-03-07 12:04:59"), "20150307120459");
    // Characters are dropped without any check or padding, so a time without seconds gives 12
    // digits instead of 14.
    EXPECT_EQ(mod_utils::parse_php_date(" 2015-03-07\t12:04 "), "201503071204");
    EXPECT_EQ(mod_utils::parse_php_date(""), "");
}

TEST(utils_numbers, cdiv_rounds_toward_zero) {
    struct {
        double a, b, q;
    } cases[] = {{7, 2, 3}, {-7, 2, -3}, {7, -2, -3}, {-7, -2, 3}, {6, 3, 2}, {1, 3, 0}, {7.5, 2.5, 3}};
    // The negative cases separate truncation from floor: -7 / 2 is -3.5, which gives -3 here where
    // floor would give -4.
    for (const auto& c : cases) EXPECT_EQ(mod_utils::cdiv(c.a, c.b), c.q) << c.a << "/" << c.b;
}

TEST(utils_functions, hook_func_wraps_the_old_function_and_gives_the_wrapper_result) {
    std::function<int(int, int)> add = [](int a, int b) { return a + b; };
    std::vector<int> seen;
    // Replaces the function held in add, so later calls through the same variable reach the
    // wrapper: (2 + 3) * 10 = 50.
    mod_utils::hook_func(add, [&](const std::function<int(int, int)>& old, int a, int b) {
        seen = {a, b};
        return old(a, b) * 10;
    });
    EXPECT_EQ(add(2, 3), 50);
    EXPECT_EQ(seen, (std::vector<int>{2, 3}));
    // Hooked twice: the second wrapper sees the first as the old function.
    mod_utils::hook_func(add, [](const std::function<int(int, int)>& old, int a, int b) { return old(a, b) + 1; });
    // (1 + 1) * 10 + 1 = 21. Nested the other way round it would be 30, so the latest hook is the
    // outermost.
    EXPECT_EQ(add(1, 1), 21);
}

TEST(utils_clock, utc_time_and_graphics_generation_come_from_the_engine) {
    kx_test::fw_env env;
    auto& utils = env.reg->get<mod_utils>();
    EXPECT_EQ(utils.get_curr_utc_time(), "20231114221320");  // 1700000000 s
    // The time is in milliseconds and moves the UTC clock along: 61 s after 22:13:20 is 22:14:21.
    env.set_time(61'000);
    EXPECT_EQ(utils.get_curr_utc_time(), "20231114221421");
    EXPECT_TRUE(utils.is_graphic2());  // the default profile's engine build is a newer one
    // Changed under the same utils object, so the build has to be read at each call and not kept
    // from the first one.
    env.eng->device().build = "2012.971";
    EXPECT_FALSE(utils.is_graphic2());
}

}  // namespace
