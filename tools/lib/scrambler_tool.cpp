#include "lib/scrambler_tool.h"

#include "platform/core/files.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace kx {

namespace {

constexpr std::string_view scrambled_mark = "zzz";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

constexpr const char* usage_text =
    "usage: scrambler decode FILE [--pretty] [--settings BUILD_JSN] [-o OUT]\n"
    "       scrambler encode FILE [--settings BUILD_JSN] [-o OUT]\n"
    "\n"
    "decode  writes the JSON of a stored file (plain or \"zzz\" scrambled) to standard output\n"
    "encode  writes the \"zzz\" scrambled form of a plain JSON file to standard output\n"
    "\n"
    "  --settings BUILD_JSN  use the storage key and constant of a build's settings file\n"
    "                        (kobaltix_app/build.jsn) instead of the framework's own\n"
    "  --pretty              decode: indent the JSON\n"
    "  -o OUT                write to OUT instead of standard output\n"
    "  -h, --help            this text\n"
    "\n"
    "exit codes: 0 done, 1 a file could not be read, written or decoded, 2 wrong command line\n";

std::string_view without_bom(std::string_view text) {
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return text;
}

struct tool_options {
    std::string command, input, output, settings;
    bool pretty = false;
};

// An error text, empty when the command line is good.
std::string parse_args(const std::vector<std::string>& args, tool_options& o) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "--settings") {
            if (!value(o.settings)) return "--settings needs a file";
        } else if (a == "-o") {
            if (!value(o.output)) return "-o needs a file";
        } else if (a == "--pretty") {
            o.pretty = true;
        } else if (a.starts_with("-") && a != "-") {
            return "unknown option '" + a + "'";
        } else if (o.command.empty()) {
            if (a != "decode" && a != "encode") return "unknown command '" + a + "'";
            o.command = a;
        } else if (o.input.empty()) {
            o.input = a;
        } else {
            return "one file at a time";
        }
    }
    if (o.command.empty()) return "no command";
    if (o.input.empty()) return "no file";
    if (o.pretty && o.command != "decode") return "--pretty is for decode";
    return {};
}

// The scrambler of a build, or the framework's own without a settings file.
std::optional<scrambler> key_of(const tool_options& o, std::ostream& err) {
    if (o.settings.empty()) return scrambler();
    auto bytes = platform::file_system::read_all(o.settings);
    if (!bytes) {
        err << "scrambler: cannot read settings '" << o.settings << "'\n";
        return std::nullopt;
    }
    auto settings = nlohmann::json::parse(without_bom(*bytes), nullptr, false);
    if (!settings.is_object()) {
        err << "scrambler: settings '" << o.settings << "' is not a JSON object\n";
        return std::nullopt;
    }
    auto configured = scrambler_from_settings(settings);
    for (const auto& problem : configured.problems) err << "scrambler: warning: " << problem << "\n";
    return configured.value;
}

}  // namespace

std::optional<std::string> stored_to_plain(const scrambler& key, std::string_view bytes) {
    std::string text;
    if (bytes.starts_with(scrambled_mark))
        text = key.decode(bytes.substr(scrambled_mark.size()));
    else
        text = bytes;
    std::string_view body = without_bom(text);
    if (!nlohmann::json::accept(body)) return std::nullopt;
    return std::string(body);
}

std::optional<std::string> plain_to_stored(const scrambler& key, std::string_view bytes) {
    std::string_view body = without_bom(bytes);
    if (!nlohmann::json::accept(body)) return std::nullopt;
    return std::string(scrambled_mark) + key.encode(body);
}

int run_scrambler_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const auto& a : args) {
        if (a == "-h" || a == "--help") {
            out << usage_text;
            return tool_ok;
        }
    }
    tool_options o;
    if (auto problem = parse_args(args, o); !problem.empty()) {
        err << "scrambler: " << problem << "\n" << usage_text;
        return tool_usage;
    }
    auto key = key_of(o, err);
    if (!key) return tool_failed;
    auto bytes = platform::file_system::read_all(o.input);
    if (!bytes) {
        err << "scrambler: cannot read '" << o.input << "'\n";
        return tool_failed;
    }
    std::optional<std::string> result;
    if (o.command == "decode") {
        result = stored_to_plain(*key, *bytes);
        if (!result) {
            err << "scrambler: '" << o.input << "' does not decode to JSON"
                << (bytes->starts_with(scrambled_mark) ? " (another build's key?)" : "") << "\n";
            return tool_failed;
        }
        if (o.pretty) *result = nlohmann::json::parse(*result).dump(2) + "\n";
    } else {
        result = plain_to_stored(*key, *bytes);
        if (!result) {
            err << "scrambler: '" << o.input << "' is not plain JSON"
                << (bytes->starts_with(scrambled_mark) ? " (it is scrambled already)" : "") << "\n";
            return tool_failed;
        }
    }
    if (o.output.empty()) {
        out << *result;
        return out.good() ? tool_ok : tool_failed;
    }
    if (!platform::file_system::write_atomic(o.output, *result)) {
        err << "scrambler: cannot write '" << o.output << "'\n";
        return tool_failed;
    }
    return tool_ok;
}

}  // namespace kx
