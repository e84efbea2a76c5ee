#include "sim/play_script.h"

#include "kobaltix/core/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// A step and its argument are split and trimmed by the system's one set of blanks, so no
// blank can pass for an argument.
std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    for (size_t b = 0; b < s.size();) {
        if (kx::is_blank(s[b])) {
            ++b;
            continue;
        }
        size_t e = b;
        while (e < s.size() && !kx::is_blank(s[e])) ++e;
        out.push_back(s.substr(b, e - b));
        b = e;
    }
    return out;
}

// The number must fill the whole string: "12x" stops at the x and is refused, and so is an empty
// string.
bool parse_number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The step of one line, or an error text.
std::string parse_line(const std::string& line, play_step& step) {
    std::string word = words_of(line).front();  // the line is trimmed and not empty
    std::string rest = kx::trim_blanks(line.substr(word.size()));
    if (word == "tap") {
        auto args = words_of(rest);
        if (args.empty()) return "tap needs a node id or X Y";
        if (args.size() > 1) {
            if (args.size() > 2 || !parse_number(args[0], step.x) || !parse_number(args[1], step.y))
                return "tap X Y needs two numbers";
            step.kind = play_step::tap_point;
            return {};
        }
        step.kind = play_step::tap_id;
        step.arg = args[0];
        return {};
    }
    if (word == "tap-text") {
        if (rest.empty()) return "tap-text needs the text of a button";
        step.kind = play_step::tap_text;
        step.arg = rest;
        return {};
    }
    if (word == "type") {
        // Everything after the step's name, inner blanks included, is typed.
        if (rest.empty()) return "type needs the text to type";
        step.kind = play_step::type;
        step.arg = rest;
        return {};
    }
    if (word == "key") {
        if (rest != "back") return "key knows only 'back'";
        step.kind = play_step::key;
        step.arg = rest;
        return {};
    }
    if (word == "wait") {
        auto r = std::from_chars(rest.data(), rest.data() + rest.size(), step.ms);
        if (rest.empty() || r.ec != std::errc() || r.ptr != rest.data() + rest.size() || step.ms < 0)
            return "wait needs a whole number of milliseconds";
        step.kind = play_step::wait;
        return {};
    }
    if (word == "screenshot" || word == "dump") {
        if (rest.empty()) return word + " needs a file name";
        step.kind = word == "dump" ? play_step::dump : play_step::screenshot;
        step.arg = rest;
        return {};
    }
    if (word == "quit") {
        if (!rest.empty()) return "quit takes nothing after it";
        step.kind = play_step::quit;
        return {};
    }
    return "unknown step '" + word + "'";
}

}  // namespace

play_script parse_play_script(const std::string& text) {
    play_script out;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Skipped lines count too, so the number matches the line in the script's text.
        ++n;
        std::string line = kx::trim_blanks(raw);
        if (line.empty() || line[0] == '#') continue;
        // The kind is only a placeholder; parse_line sets it on every path that succeeds.
        play_step step{play_step::quit, n};
        std::string err = parse_line(line, step);
        if (!err.empty()) {
            out.error = "line " + std::to_string(n) + ": " + err + " ('" + line + "')";
            // A script with a bad line yields no steps, so none of it can be run by halves.
            out.steps.clear();
            return out;
        }
        out.steps.push_back(step);
    }
    return out;
}

}  // namespace sim
