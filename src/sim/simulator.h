#pragma once
// The desktop program: a window (or an off-screen target) showing the game, fed with mouse
// touches and keys, run in real time or on the virtual clock, optionally driven by a script.
#include "platform/services/audio.h"
#include "sim/sim_options.h"

#include <memory>
#include <string>

namespace sim {

// Runs the whole program; gives the process exit code. Messages go to stdout / stderr.
int run_simulator(sim_options opts);

// Where a build's folder and the framework's assets are looked for.
std::string find_app_dir(const std::string& app);
std::string default_data_dir(const std::string& app_dir);

// The run's sound: none on the virtual clock (tests and scripted checks never open the
// device), else SDL's, which opens the device with the first sound played.
std::unique_ptr<platform::audio_service> make_run_audio(const sim_options& opts, platform::post_function post);

}  // namespace sim
