#pragma once
// Debug and error lines, to the console and to the log files. A line is the calling
// source file's name and line, then up to six values, each followed by a TAB. Debug lines
// are written only in debug mode (and dropped before the debug configuration ran); error
// lines always.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <concepts>
#include <source_location>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class syscfg;

// The values of one line; null reads "nil".
using log_values = std::vector<nlohmann::json>;

// The first value of a line, which also takes the caller's place in the source.
struct log_first {
    template <class T>
        requires std::constructible_from<nlohmann::json, T>
    log_first(T&& v, std::source_location where = std::source_location::current())
        : value(std::forward<T>(v)), where(where) {}

    nlohmann::json value;
    std::source_location where;
};

class log : public module {
public:
    static constexpr const char* module_name = "kobaltix.log";
    // How deep tables are dumped by default.
    static constexpr int table_depth = 3;

    explicit log(registry& reg);

    void debug(std::source_location where = std::source_location::current());
    void debug(log_first v1, const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
               const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
               const nlohmann::json& v6 = nullptr);
    void debug6(log_first v1, const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
                const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
                const nlohmann::json& v6 = nullptr);
    void debug12(log_first v1, const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
                 const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
                 const nlohmann::json& v6 = nullptr);
    void error(std::source_location where = std::source_location::current());
    void error(log_first v1, const nlohmann::json& v2 = nullptr, const nlohmann::json& v3 = nullptr,
               const nlohmann::json& v4 = nullptr, const nlohmann::json& v5 = nullptr,
               const nlohmann::json& v6 = nullptr);

    // For modules that report on behalf of their caller, naming the caller's place.
    void debug_at(const std::source_location& where, const log_values& values, int depth = table_depth);
    void error_at(const std::source_location& where, const log_values& values);

    bool is_debug_on() const;

    // The text forms of a line.
    static std::string table2str(const nlohmann::json& value, int depth);
    static std::string tostring(const nlohmann::json& value, int depth);
    static std::string params_to_string(const log_values& values, int depth);
    // file_path empty: no place is known and the line has no prefix.
    static std::string make_line(const log_values& values, int depth, const std::string& file_path, unsigned line);
    static std::vector<std::string> split(const std::string& text, const std::string& separator);

    std::string debug_log_file() const;
    std::string error_log_file() const;
    void reset_log_file(const std::string& path) const;
    // Appends the text and CR LF as they are; a file that cannot be opened is skipped.
    static void write_log_file(const std::string& path, const std::string& text);


private:
    std::string date_text() const;
    bool on_android_device() const;
    std::string android_log_file(const char* kind) const;

    platform::engine& _engine;
    syscfg& _cfg;
    // The engine may outlive this module (tests make a new world per test): what the
    // file system is handed is guarded by it.
    platform::lifetime _life;
};

}  // namespace kx
