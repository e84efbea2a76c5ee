#pragma once
// Scripts of steps for --play: what a person would do, one step a line.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct play_step {
    enum kind_t { tap_id, tap_point, tap_text, type, key, wait, screenshot, dump, quit } kind;
    int line = 0;
    std::string arg;  // id, text, typed text, key name or file
    double x = 0, y = 0;
    int64_t ms = 0;
};

struct play_script {
    std::vector<play_step> steps;
    std::string error;  // "line N: ..." for the first bad line; empty when the script is good
};

// Blank lines and lines starting with "#" are skipped.
play_script parse_play_script(const std::string& text);

}  // namespace sim
