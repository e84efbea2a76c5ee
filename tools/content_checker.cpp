// Checks the content of one app folder before it ships: content_checker apps/<gametype>.
// Each fault is printed with its file and level; the exit code is 1 when there is any.
#include "lib/content_check.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return game::run_content_checker(args, std::cout, std::cerr);
}
