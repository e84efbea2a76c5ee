#pragma once
// The desktop program: a window (or an off-screen target) showing the game, fed with mouse
// touches and keys, run in real time or on the virtual clock, optionally driven by a script.
#include "platform/services/audio.h"
#include "sim/sim_options.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class engine;
class renderer;
}  // namespace platform

namespace sim {

// Runs the whole program; gives the process exit code. Messages go to stdout / stderr.
int run_simulator(sim_options opts);

// Where a build's folder and the framework's assets are looked for.
std::string find_app_dir(const std::string& app);
std::string default_data_dir(const std::string& app_dir);

// The run's sound: none on the virtual clock (tests and scripted checks never open the
// device), else SDL's, which opens the device with the first sound played.
std::unique_ptr<platform::audio_service> make_run_audio(const sim_options& opts, platform::post_function post);

// One turn of the window's real-time loop: sleeps until the next frame worth running is due
// (the window's events, posted completions and the caller's own `deadline`, -1 for none, end
// the sleep sooner) or runs that frame when it is due. The caller polls the window between
// turns. A screen where nothing moves costs a sleeping thread, not a frame every slot.
void window_frame(platform::engine& eng, platform::renderer& window, int64_t deadline);

}  // namespace sim
