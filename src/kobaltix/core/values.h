#pragma once
// The lenient readings of the dynamic values the framework stores and receives. Stored
// tables, server replies and shipped files were written by hand or by other programs over
// the years, so a count may arrive as 3, 3.0 or "3", and a flag as true, 1 or "yes". Every
// module reads such values through these few helpers, so all of them agree on what
// "set", "a number" and "its text" mean:
//   - absent is null (a missing field reads as null through `field`);
//   - set is present and neither false nor null: 0 and "" are set;
//   - a number is a JSON number or a text holding one; nothing else is.
#include "kobaltix/core/utf8_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

// The entry of an object under the key; null when the value is no object or lacks the key.
// nlohmann's const operator[] must not be given a missing key, this may.
inline const nlohmann::json& field(const nlohmann::json& table, std::string_view key) {
    static const nlohmann::json none;
    if (!table.is_object()) return none;
    auto it = table.find(key);
    return it == table.end() ? none : *it;
}

inline bool is_absent(const nlohmann::json& v) { return v.is_null(); }

inline bool is_set(const nlohmann::json& v) { return !v.is_null() && v != false; }
inline bool is_set(const nlohmann::json& table, std::string_view key) { return is_set(field(table, key)); }

namespace detail {

// A whole text as a number: blanks around it allowed, an optional sign, decimal with
// fraction and exponent, or a 0x hexadecimal whole number. Infinity and NaN are no numbers.
inline std::optional<double> parse_number(std::string_view text) {
    while (!text.empty() && kx::is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && kx::is_blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    double value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint64_t whole = 0;
        auto body = text.substr(2);
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), whole, 16);
        if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
        value = static_cast<double>(whole);
    } else {
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace detail

// A number from a JSON number or from numeric text; booleans, tables and null are none.
inline std::optional<double> to_number(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return detail::parse_number(v.get_ref<const std::string&>());
    return std::nullopt;
}
inline double number_or(const nlohmann::json& v, double fallback = 0) { return to_number(v).value_or(fallback); }

// A whole number from a number or numeric text; a fraction is cut off toward zero, as the
// stored counters were always whole and a stray fraction must not make them unreadable.
inline std::optional<int64_t> to_integer(const nlohmann::json& v) {
    if (v.is_number_integer()) return v.get<int64_t>();
    auto n = to_number(v);
    if (!n || *n >= 9.2e18 || *n <= -9.2e18) return std::nullopt;
    return static_cast<int64_t>(std::trunc(*n));
}
inline int64_t integer_or(const nlohmann::json& v, int64_t fallback = 0) { return to_integer(v).value_or(fallback); }

// Amounts of coins and hints: rewards, prices, start values of counters. The server, the
// content and the files on the device can all hold anything, so an amount is a whole
// number (a fraction is cut off) from 0 to max_amount, and whatever else is there — a
// negative or huge number, something that is no number — is no amount at all.
inline constexpr int64_t max_amount = 1'000'000;
// What a counter the player owns may hold: never below 0, never past this.
inline constexpr int64_t max_count = 1'000'000'000;
inline std::optional<int64_t> to_amount(const nlohmann::json& v, int64_t low = 0, int64_t high = max_amount) {
    auto n = to_number(v);
    if (!n || *n < static_cast<double>(low) || *n > static_cast<double>(high)) return std::nullopt;
    return static_cast<int64_t>(std::trunc(*n));
}

// A number as the system prints it: whole numbers without ".0" ("3", never "3.0"), others
// with 14 significant digits, so texts built from numbers match what the server expects.
inline std::string number_text(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

// The text of a value: a text as it is, a number by `number_text`, "true" / "false"; null
// and tables have none.
inline std::optional<std::string> to_text(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::string: return v.get<std::string>();
        case nlohmann::json::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case nlohmann::json::value_t::number_float: return number_text(v.get<double>());
        case nlohmann::json::value_t::boolean: return std::string(v.get<bool>() ? "true" : "false");
        default: return std::nullopt;
    }
}
inline std::string text_or(const nlohmann::json& v, std::string fallback = {}) {
    auto t = to_text(v);
    return t ? std::move(*t) : std::move(fallback);
}

}  // namespace kx
