#pragma once
// The command-line scrambler for content authors: shows a stored file as plain JSON and
// turns a plain JSON file into the "zzz" form, with the key and constant of the framework
// (or of a build, from its settings file). The tool's main only hands over its arguments.
#include "kobaltix/core/enc.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Exit codes of the tool.
inline constexpr int tool_ok = 0;
inline constexpr int tool_failed = 1;  // a file could not be read or written, or is no JSON
inline constexpr int tool_usage = 2;   // the command line is wrong

// The JSON text of a file in the stored form, byte-order marks dropped; nothing when it is
// neither plain JSON nor the scrambled form of JSON under this key.
std::optional<std::string> stored_to_plain(const scrambler& key, std::string_view bytes);
// The "zzz" form of a file of plain JSON (a byte-order mark dropped), its text kept as the
// author wrote it; nothing when it is no JSON.
std::optional<std::string> plain_to_stored(const scrambler& key, std::string_view bytes);

// args without the program's name. Results go to out, messages to err.
int run_scrambler_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kx
