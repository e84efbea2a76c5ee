#include "kobaltix/core/values.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using nlohmann::json;

TEST(values_test, set_means_present_and_neither_false_nor_null) {
    struct row {
        // Zero, empty text and empty containers count as set, unlike in a C++ condition. The text
        // "false" does too, since only the boolean is unset.
        json value;
        bool set;
    } rows[] = {
        {nullptr, false}, {false, false}, {true, true},         {0, true},
        {0.0, true},      {"", true},     {"false", true},      {json::array(), true},
        {json::object(), true},
    };
    for (const auto& r : rows) EXPECT_EQ(kx::is_set(r.value), r.set) << r.value.dump();
}

TEST(values_test, a_field_that_is_missing_reads_as_absent_and_never_throws) {
    // A list of pairs that each begin with a string becomes a JSON object, so this is a table with
    // four keys.
    json t = {{"zero", 0}, {"empty", ""}, {"off", false}, {"none", nullptr}};
    EXPECT_TRUE(kx::is_absent(kx::field(t, "missing")));
    EXPECT_TRUE(kx::is_absent(kx::field(json(5), "zero")));  // not a table at all
    EXPECT_TRUE(kx::is_absent(kx::field(t, "none")));
    // Absent, 0 and "" are three different things.
    EXPECT_EQ(kx::field(t, "zero"), 0);
    EXPECT_EQ(kx::field(t, "empty"), "");
    EXPECT_TRUE(kx::is_set(t, "zero"));
    EXPECT_TRUE(kx::is_set(t, "empty"));
    EXPECT_FALSE(kx::is_set(t, "off"));
    EXPECT_FALSE(kx::is_set(t, "missing"));
}

TEST(values_test, numbers_come_from_numbers_and_numeric_text_only) {
    struct row {
        json value;
        // An empty optional keeps "no number" apart from 0. 1e999 is well formed but too large for
        // a double, so it is refused instead of becoming infinity.
        std::optional<double> number;
    } rows[] = {
        {7, 7.0},           {-2.5, -2.5},       {"7", 7.0},           {" 12 ", 12.0},     {"\t-3.25\n", -3.25},
        {"+4", 4.0},        {"1e3", 1000.0},    {"0x1A", 26.0},       {"-0x10", -16.0},   {".5", 0.5},
        {"", std::nullopt}, {" ", std::nullopt}, {"12abc", std::nullopt}, {"abc", std::nullopt},
        {"1 2", std::nullopt}, {"--1", std::nullopt}, {"+-1", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"0x", std::nullopt}, {"1e999", std::nullopt}, {true, std::nullopt},
        {nullptr, std::nullopt}, {json::array({1}), std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(kx::to_number(r.value), r.number) << r.value.dump();
    EXPECT_EQ(kx::number_or("x", 9), 9);
    // With no default given, the fallback is 0.
    EXPECT_EQ(kx::number_or(nullptr), 0);
}

TEST(values_test, whole_numbers_cut_a_fraction_toward_zero) {
    EXPECT_EQ(kx::to_integer(json(8)), 8);
    EXPECT_EQ(kx::to_integer(json("7")), 7);
    EXPECT_EQ(kx::to_integer(json(2.9)), 2);
    // Rounding down would give -3 here; cutting toward zero gives -2.
    EXPECT_EQ(kx::to_integer(json("-2.9")), -2);
    EXPECT_EQ(kx::to_integer(json(1e300)), std::nullopt);  // out of range is no whole number
    EXPECT_EQ(kx::to_integer(json(false)), std::nullopt);
    EXPECT_EQ(kx::integer_or(json("no"), 5), 5);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through one would
    // give 9007199254740992.
    EXPECT_EQ(kx::to_integer(json(int64_t{9007199254740993})), 9007199254740993);  // not through a double
}

TEST(values_test, number_text_drops_the_point_of_whole_numbers) {
    struct row {
        // A third is cut to fourteen significant digits, yet a whole number of fifteen digits
        // keeps them all. From 1e15 the exponent form appears, and negative zero loses its sign.
        double value;
        const char* text;
    } rows[] = {
        {3.0, "3"},   {-3.0, "-3"},        {0.0, "0"},       {-0.0, "0"},         {2.5, "2.5"},
        {0.1, "0.1"}, {1.0 / 3, "0.33333333333333"}, {1e15, "1e+15"}, {123456789012345.0, "123456789012345"},
    };
    for (const auto& r : rows) EXPECT_EQ(kx::number_text(r.value), r.text) << r.value;
    EXPECT_EQ(kx::number_text(std::numeric_limits<double>::infinity()), "inf");
}

TEST(values_test, text_of_a_value) {
    struct row {
        // The largest uint64_t fits neither int64_t nor, exactly, a double, so its text has to
        // come from the unsigned value itself.
        json value;
        std::optional<std::string> text;
    } rows[] = {
        {"abc", "abc"}, {"", ""},          {12, "12"},          {12.0, "12"},    {-1.5, "-1.5"},
        {true, "true"}, {false, "false"}, {nullptr, std::nullopt}, {json::object(), std::nullopt},
        {json(uint64_t{18446744073709551615u}), "18446744073709551615"},
    };
    for (const auto& r : rows) EXPECT_EQ(kx::to_text(r.value), r.text) << r.value.dump();
    EXPECT_EQ(kx::text_or(nullptr, "dflt"), "dflt");
}

}  // namespace
