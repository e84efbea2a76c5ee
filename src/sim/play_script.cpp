#include "sim/play_script.h"

#include <charconv>
#include <sstream>

namespace sim {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool parse_number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The step of one line, or an error text.
std::string parse_line(const std::string& line, play_step& step) {
    std::string word = line.substr(0, line.find_first_of(" \t"));
    std::string rest = trim(line.substr(word.size()));
    if (word == "tap") {
        if (rest.empty()) return "tap needs a node id or X Y";
        std::istringstream ss(rest);
        std::string a, b, extra;
        ss >> a >> b >> extra;
        if (!b.empty()) {
            if (!extra.empty() || !parse_number(a, step.x) || !parse_number(b, step.y))
                return "tap X Y needs two numbers";
            step.kind = play_step::tap_point;
            return {};
        }
        step.kind = play_step::tap_id;
        step.arg = a;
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
