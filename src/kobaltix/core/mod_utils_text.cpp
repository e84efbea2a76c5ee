// Text, table, time and number helpers.
#include "kobaltix/core/mod_utils.h"

#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"

#include <ctime>

namespace kx {

namespace {


bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string before_first_dash(const std::string& name) { return name.substr(0, name.find('-')); }

// A value's text in a form body; a table cannot be a form value, so it goes as its JSON.
std::string form_text(const nlohmann::json& v) { return v.is_structured() ? v.dump() : text_or(v); }

}  // namespace

std::optional<std::vector<std::string>> mod_utils::split(const std::string& separator, const std::string& text,
                                                         int max) {
    if (separator.empty()) return std::nullopt;
    size_t limit = max < 1 ? std::string::npos : static_cast<size_t>(max);
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; pieces.size() + 1 < limit && (at = text.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

bool mod_utils::begin_with(const std::string& text, const std::string& prefix) { return text.starts_with(prefix); }

std::string mod_utils::rm_begin_with(const std::string& text, const std::string& prefix) {
    return text.substr(std::min(prefix.size(), text.size()));
}

std::string mod_utils::truncate_app_name(const std::string& name, int length) {
    auto limit = static_cast<size_t>(std::max(length, 0));
    if (name.size() <= limit) return name;
    std::string main = trim_blanks(before_first_dash(name));
    if (main.size() <= limit) return main;
    size_t keep = length > 2 ? static_cast<size_t>(length - 2) : 0;
    return main.substr(0, utf8_prefix_bytes(main, keep)) + "...";
}

std::string mod_utils::get_main_appname(const std::string& name) {
    std::string main = before_first_dash(name);
    if (!main.empty() && main.back() == ' ') return main.substr(0, main.size() - 1);
    return name;
}

std::string mod_utils::url_escape(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        if (is_ascii_alnum(c) || c == '_') {
            out += c;
            continue;
        }
        auto b = static_cast<unsigned char>(c);
        out += '%';
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

std::string mod_utils::array_to_urlvaluepair(const nlohmann::json& table) {
    std::string out;
    if (!table.is_structured()) return out;
    size_t position = 0;
    for (auto it = table.begin(); it != table.end(); ++it, ++position) {
        // A list's keys are its positions from 1, as the server has always been sent them.
        std::string key = table.is_array() ? std::to_string(position + 1) : it.key();
        if (!out.empty()) out += '&';
        out += url_escape(key) + "=" + url_escape(form_text(*it));
    }
    return out;
}

bool mod_utils::is_safe_file_code(const std::string& code) {
    if (code.empty()) return false;
    for (char c : code)
        if (!is_ascii_alnum(c) && c != '-' && c != '_') return false;
    return true;
}

size_t mod_utils::table_size(const nlohmann::json& table) { return table.is_structured() ? table.size() : 0; }

nlohmann::json mod_utils::table_find(const nlohmann::json& table, const nlohmann::json& value) {
    if (table.is_array()) {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i] == value) return i;
    } else if (table.is_object()) {
        for (auto it = table.begin(); it != table.end(); ++it)
            if (*it == value) return it.key();
    }
    return nullptr;
}

nlohmann::json& mod_utils::table_add(nlohmann::json& list, const nlohmann::json& table) {
    if (list.is_null()) list = nlohmann::json::array();
    if (!list.is_array() || !table.is_structured()) return list;
    // Copied first: adding a list to itself must not walk what it is appending.
    nlohmann::json values = table;
    for (auto& v : values) list.push_back(std::move(v));
    return list;
}

bool mod_utils::table_remove_value(nlohmann::json& list, const nlohmann::json& value) {
    if (!list.is_array()) return false;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == value) {
            list.erase(i);
            return true;
        }
    return false;
}

std::string mod_utils::get_curr_utc_time() const {
    std::time_t t = static_cast<std::time_t>(_engine.clk().epoch_seconds());
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &parts);
    return buf;
}

std::string mod_utils::parse_php_date(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '-' && c != ':' && !is_blank(c)) out += c;
    return out;
}

bool mod_utils::is_graphic2() const { return syscfg::is_graphic2(_engine.device().build); }

}  // namespace kx
