#pragma once
// The desktop program: a window (or an off-screen target) showing the game, fed with mouse
// touches and keys, run in real time or on the virtual clock, optionally driven by a script.
#include "sim/sim_options.h"

#include <string>

namespace sim {

// Runs the whole program; gives the process exit code. Messages go to stdout / stderr.
int run_simulator(sim_options opts);

// Where a build's folder and the framework's assets are looked for.
std::string find_app_dir(const std::string& app);
std::string default_data_dir(const std::string& app_dir);

}  // namespace sim
