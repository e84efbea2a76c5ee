/*
 * Turns up to six JSON values and the caller's place into one line of text and sends it to the
 * console and a log file. The public overloads gather their values into a list and pass it to
 * debug_at or error_at, which build the line through make_line, params_to_string and tostring.
 * Tables go on to table2str, whose dumper walks them recursively. Only the debug path asks syscfg
 * first, and stops there when debug mode is off. The target path is worked out anew for each line
 * and depends on the device.
 */
#include "kobaltix/core/log.h"

#include "kobaltix/core/syscfg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>

namespace kx {

namespace {

// The address is that of the JSON node itself. The logging overloads copy their values, so the
// same table logged twice can show two addresses.
std::string identity(const nlohmann::json& table) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(&table));
    return buf;
}

// A string comes back bare here; the quotes around strings inside a table are added by the dumper.
// Unsigned numbers have their own case because values above the int64 range would otherwise print
// as negative.
std::string plain_text(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "nil";
        case nlohmann::json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: return v.get_ref<const std::string&>();
        case nlohmann::json::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case nlohmann::json::value_t::number_float: {
            // As the system's numbers print: whole floats without a fraction.
            char buf[64];
            // Fourteen significant digits hide binary rounding: 3.0 prints as "3" and 0.1 + 0.2 as
            // "0.3".
            std::snprintf(buf, sizeof buf, "%.14g", v.get<double>());
            return buf;
        }
        default: return v.dump();
    }
}

// Array entries are numbered from 1, so element 0 shows as [1]. The iterator's key() may only be
// asked of an object; on an array it throws.
std::string key_text(const nlohmann::json& table, const nlohmann::json::const_iterator& it, size_t index) {
    return table.is_array() ? std::to_string(index + 1) : it.key();
}

// One dump: the tables already shown, so a table met again is not opened twice. Values of
// one JSON document never share a node, but the rule costs nothing.
struct dumper {
    int depth;
    std::set<const nlohmann::json*> seen;
    std::string out;

    // Levels count from 1 and the check comes before any entry is printed: with depth 3, the
    // entries of levels 1 and 2 appear, and a table reached at level 3, even an empty one, shows
    // only the notice.
    void entries(const nlohmann::json& table, const std::string& indent, int level) {
        if (!seen.insert(&table).second) {
            out += indent + "*" + identity(table) + "\n";
            return;
        }
        if (level >= depth) {
            out += indent + "more than " + std::to_string(depth) + " level\n";
            return;
        }
        size_t index = 0;
        for (auto it = table.begin(); it != table.end(); ++it, ++index) {
            std::string key = key_text(table, it, index);
            const auto& val = *it;
            std::string head = indent + "[" + key + "] => ";
            if (val.is_structured()) {
                out += head + identity(val) + " {\n";
                // "[key] => " is six characters longer than the key, so the closing brace stands
                // under the start of the table's identity and the nested entries two columns
                // further in.
                entries(val, indent + std::string(key.size() + 8, ' '), level + 1);
                out += indent + std::string(key.size() + 6, ' ') + "}\n";
            } else if (val.is_string()) {
                out += head + "\"" + val.get_ref<const std::string&>() + "\"\n";
            } else {
                out += head + plain_text(val) + "\n";
            }
        }
    }
};

std::string file_name_of(const std::string& path) {
    auto pieces = log::split(path, path.find('/') != std::string::npos ? "/" : "\\");
    return pieces.empty() ? path : pieces.back();
}

// Texts of different length are unequal, since both ends are given to std::equal. The casts matter
// because tolower is undefined for negative char values.
bool equals_ignoring_case(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

}  // namespace

log::log(registry& reg) : _engine(reg.engine()), _cfg(reg.get<syscfg>()) {
    // Debug mode is not known yet while the modules load, so as things stand the debug
    // log is never started afresh and only grows.
    if (is_debug_on()) reset_log_file(debug_log_file());
    _engine.files().set_refused_listener(_life.guard(
        [this](const std::string& name) { error("file name leaves its folder, treated as missing", name); }));
}

// An unset debug flag counts as off.
bool log::is_debug_on() const { return _cfg.debug().value_or(false); }

void log::debug(std::source_location where) { debug_at(where, {nullptr}); }

void log::debug(log_first v1, const nlohmann::json& v2, const nlohmann::json& v3, const nlohmann::json& v4,
                const nlohmann::json& v5, const nlohmann::json& v6) {
    debug_at(v1.where, {v1.value, v2, v3, v4, v5, v6});
}

void log::debug6(log_first v1, const nlohmann::json& v2, const nlohmann::json& v3, const nlohmann::json& v4,
                 const nlohmann::json& v5, const nlohmann::json& v6) {
    debug_at(v1.where, {v1.value, v2, v3, v4, v5, v6}, 6);
}

void log::debug12(log_first v1, const nlohmann::json& v2, const nlohmann::json& v3, const nlohmann::json& v4,
                  const nlohmann::json& v5, const nlohmann::json& v6) {
    debug_at(v1.where, {v1.value, v2, v3, v4, v5, v6}, 12);
}

void log::error(std::source_location where) { error_at(where, {nullptr}); }

void log::error(log_first v1, const nlohmann::json& v2, const nlohmann::json& v3, const nlohmann::json& v4,
                const nlohmann::json& v5, const nlohmann::json& v6) {
    error_at(v1.where, {v1.value, v2, v3, v4, v5, v6});
}

void log::debug_at(const std::source_location& where, const log_values& values, int depth) {
    // Leaving before make_line spares the cost of dumping tables when debug mode is off.
    if (!is_debug_on()) return;
    std::string line = make_line(values, depth, where.file_name(), where.line());
    std::cout << line << "\n";
    // The date goes into the file only; the console line is without it.
    write_log_file(debug_log_file(), date_text() + line);
}

void log::error_at(const std::source_location& where, const log_values& values) {
    std::string line = make_line(values, table_depth, where.file_name(), where.line());
    std::cerr << line << "\n";
    write_log_file(error_log_file(), line);
}

std::string log::table2str(const nlohmann::json& value, int depth) {
    dumper d{depth, {}, {}};
    if (value.is_structured()) {
        d.out = identity(value) + " {\n";
        d.entries(value, "  ", 1);
        d.out += "}\n";
    } else {
        d.out = "  " + plain_text(value) + "\n";
    }
    d.out += "\n";
    return d.out;
}

std::string log::tostring(const nlohmann::json& value, int depth) {
    return value.is_structured() ? table2str(value, depth) : plain_text(value);
}

std::string log::params_to_string(const log_values& values, int depth) {
    // Trailing nulls, such as the overloads' unused parameters, are cut, but a null between values
    // stays: "a", null, 5, null gives "a", nil and 5. Starting at 1 makes an empty or all-null
    // list print a single nil.
    size_t count = 1;
    for (size_t i = 0; i < values.size(); ++i)
        if (!values[i].is_null()) count = i + 1;
    std::string out;
    for (size_t i = 0; i < count; ++i) out += (i < values.size() ? tostring(values[i], depth) : "nil") + "\t";
    return out;
}

std::string log::make_line(const log_values& values, int depth, const std::string& file_path, unsigned line) {
    std::string text = params_to_string(values, depth);
    if (file_path.empty()) return text;
    return file_name_of(file_path) + ":" + std::to_string(line) + " " + text;
}

std::vector<std::string> log::split(const std::string& text, const std::string& separator) {
    // An empty separator would match at the same position forever, so the text is returned whole.
    if (separator.empty()) return {text};
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        pieces.push_back(text.substr(from, at - from));
    // The rest after the last separator is always added, so the result is never empty: "a//b"
    // split at "/" gives "a", "" and "b", and an empty text gives one empty piece.
    pieces.push_back(text.substr(from));
    return pieces;
}

bool log::on_android_device() const {
    const auto& dev = _engine.device();
    // The environment must match exactly, while the platform name may vary in case.
    return equals_ignoring_case(dev.platform, "android") && dev.environment == "device";
}

// The device's public folder, under the app's own package so that two apps' logs stay apart.
std::string log::android_log_file(const char* kind) const {
    const std::string& package = _engine.device().package_name;
    return "/sdcard/Download/" + (package.empty() ? std::string("kobaltix") : package) + "." + kind + ".log";
}

std::string log::debug_log_file() const {
    if (on_android_device()) return android_log_file("debug");
    return _engine.files().path_for("debug.log", platform::base_dir::documents);
}

std::string log::error_log_file() const {
    if (on_android_device()) return android_log_file("error");
    return _engine.files().path_for("error.log", platform::base_dir::documents);
}

std::string log::date_text() const {
    std::time_t t = static_cast<std::time_t>(_engine.clk().epoch_seconds());
    std::tm local{};
    localtime_r(&t, &local);
    char buf[128];
    // strftime returns 0 when the text does not fit, which makes the date empty instead of reading
    // an unfinished buffer.
    size_t n = std::strftime(buf, sizeof buf, "%c", &local);
    return std::string(buf, n);
}

void log::reset_log_file(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << "logstart:" << date_text() << "\r\n";
}

void log::write_log_file(const std::string& path, const std::string& text) {
    // Binary mode keeps the CR LF as written on every platform. The file is opened and closed for
    // each line, so no line waits in this stream's buffer after the call.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << text << "\r\n";
}

}  // namespace kx
