/*
 * Parses the command line and runs the simulator, ending early with code 2 for a bad option or 0
 * for help.
 */
#include "sim/sim_options.h"
#include "sim/simulator.h"

#include <iostream>

int main(int argc, char** argv) {
    auto parsed = sim::parse_command_line(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "guessgame: " << parsed.error << "\n";
        return 2;
    }
    if (!parsed.notice.empty()) std::cerr << "guessgame: " << parsed.notice << "\n";
    if (parsed.options.help) {
        std::cout << sim::usage_text();
        return 0;
    }
    return sim::run_simulator(parsed.options);
}
