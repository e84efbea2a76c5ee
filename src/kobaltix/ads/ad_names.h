#pragma once
// App names from the ad data, shortened for a tile or a row. A name that is too long is
// cut to its part before the first "-", then to length - 2 characters and "...". Counted
// in characters: the names come in every script, and a count of bytes would give a
// Japanese name a third of the room of an English one.
#include "kobaltix/core/utf8_text.h"

#include <string>

namespace kx {

inline std::string shorten_app_name(const std::string& name, int length) {
    size_t limit = static_cast<size_t>(length > 0 ? length : 0);
    if (utf8_length(name) <= limit) return name;
    std::string main = trim_blanks(name.substr(0, name.find('-')));
    if (utf8_length(main) <= limit) return main;
    if (length <= 2) return "...";
    return utf8_sub(main, 1, length - 2) + "...";
}

}  // namespace kx
