#pragma once
// The content checker: reads one app folder (apps/<gametype>) the way the game will and
// reports every fault a player would meet: an answer the keys cannot spell or the grid
// cannot hold, a board count that is no square, a zoom square outside its picture, a price
// that is no number, a gap in the ids, a picture or string that a level names but the
// folder lacks. The game itself never fails on such content; it shows a blank or an
// unsolvable round, which is why this runs over every shipped app in the tests.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

struct content_fault {
    std::string file;     // relative to the app folder
    std::string subject;  // "level 12", "stage 3", "guide of stage 1"; "" for the file as a whole
    std::string message;

    bool operator==(const content_fault&) const = default;
};

// "file: subject: message", the subject left out when there is none.
std::string describe(const content_fault& fault);

std::vector<content_fault> check_app_content(const std::filesystem::path& app_dir);

// The command line: content_checker APP_DIR. Prints each fault to out and gives 1 when
// there is any, 0 when there is none, 2 when the command line is wrong.
int run_content_checker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
