// Writes the resource index "index.jsn" of app folders from their files:
// resource_index apps/<gametype>... (the content builder runs it too).
#include "lib/resource_index.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::run_resource_index(args, std::cout, std::cerr);
}
