#pragma once
// The simulator's command line: the same binary serves a person and the tests.
#include "platform/services/device.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct sim_options {
    std::string app = "apps/normal";
    std::string data;        // empty: the app's folder under $XDG_DATA_HOME
    platform::device_profile device;
    std::string server;      // the maker's server base address; empty is offline
    bool headless = false;   // no window: draw off screen, only for screenshots
    bool fast = false;       // virtual clock, as fast as it can
    int64_t quit_after = -1; // ms of app time; -1 runs until the window closes
    std::string screenshot;  // written when the run ends
    std::string play;        // a script of steps
    bool help = false;
};

struct parse_result {
    sim_options options;
    std::string error;   // empty on success
    std::string notice;  // something the options were taken to mean, to tell the person
};

parse_result parse_command_line(int argc, const char* const* argv);
std::string usage_text();

}  // namespace sim
