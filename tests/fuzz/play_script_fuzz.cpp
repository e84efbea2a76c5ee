// The play-script parser over any text: it gives steps or one error naming a line, never
// both, and every step it gives has what its kind needs.
#include "fuzz_world.h"
#include "sim/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto script = sim::parse_play_script(fuzz::bytes_of(data, size));
    fuzz::require(script.error.empty() || script.steps.empty(), "steps beside an error");
    for (const auto& s : script.steps) {
        bool needs_arg = s.kind == sim::play_step::tap_id || s.kind == sim::play_step::tap_text ||
                         s.kind == sim::play_step::screenshot || s.kind == sim::play_step::dump;
        fuzz::require(!needs_arg || !s.arg.empty(), "a step without its argument");
        fuzz::require(s.arg.find_first_of(" \t\r\n\f\v") != 0, "an argument that begins with a blank");
        fuzz::require(s.kind != sim::play_step::wait || s.ms >= 0, "a wait into the past");
        fuzz::require(s.line >= 1, "a step without its line");
    }
    return 0;
}
