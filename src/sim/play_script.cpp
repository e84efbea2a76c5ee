#include "sim/play_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

namespace sim {

namespace {

// One idea of white space for the whole parser: a step and its argument are split, trimmed
// and counted by the same characters, so no blank can pass for an argument.
constexpr const char* blanks = " \t\r\f\v";

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words_of(const std::string& s) {
    std::vector<std::string> out;
    for (size_t b = s.find_first_not_of(blanks); b != std::string::npos; b = s.find_first_not_of(blanks, b)) {
        size_t e = std::min(s.find_first_of(blanks, b), s.size());
        out.push_back(s.substr(b, e - b));
        b = e;
    }
    return out;
}

bool parse_number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The step of one line, or an error text.
std::string parse_line(const std::string& line, play_step& step) {
    std::string word = line.substr(0, line.find_first_of(blanks));
    std::string rest = trim(line.substr(word.size()));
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
        ++n;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        play_step step{play_step::quit, n};
        std::string err = parse_line(line, step);
        if (!err.empty()) {
            out.error = "line " + std::to_string(n) + ": " + err + " ('" + line + "')";
            out.steps.clear();
            return out;
        }
        out.steps.push_back(step);
    }
    return out;
}

}  // namespace sim
