#pragma once
// Natural sizes of picture files, read once per path, with no window needed.
#include <optional>
#include <string>
#include <utility>

namespace platform {

struct image_size {
    int width = 0, height = 0;
};

// nullopt when the file is missing or not a picture.
std::optional<image_size> read_image_size(const std::string& path);

}  // namespace platform
