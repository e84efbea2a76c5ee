#pragma once
// The resource index "index.jsn" that each app ships: on an Android device resource files
// cannot be tested for existence, so the framework asks this list instead. It is made from
// the files themselves (the app's folder over the shared assets, as the game sees them)
// whenever the content is built, and checked against them before the content ships.
#include "lib/content_check.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* resource_index_name = "index.jsn";

// Every file under the roots, relative to its root, as a key (the value is 1); a name in
// more than one root is listed once. The index itself is not listed.
nlohmann::json make_resource_index(const std::vector<std::filesystem::path>& roots);

// Writes the index of app_dir over assets_dir into app_dir/index.jsn, keys sorted, one a
// line, so a change of content shows as a change of lines. False when it cannot be written.
bool write_resource_index(const std::filesystem::path& app_dir, const std::filesystem::path& assets_dir);

// The shipped index against the files: missing or unreadable, a file it lacks, a name it
// holds that no file has.
std::vector<content_fault> check_resource_index(const std::filesystem::path& app_dir,
                                                const std::filesystem::path& assets_dir);

// The shared assets beside an app folder: apps/<gametype> -> assets.
std::filesystem::path assets_beside(const std::filesystem::path& app_dir);

// The command line: resource_index APP_DIR... writes each app's index; 0 on success, 1 when
// one could not be written, 2 when the command line is wrong.
int run_resource_index(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
