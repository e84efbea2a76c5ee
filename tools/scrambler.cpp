// Shows stored data files as plain JSON and scrambles plain JSON into the stored form.
// Run with --help for the usage.
#include "lib/scrambler_tool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kx::run_scrambler_tool(args, std::cout, std::cerr);
}
