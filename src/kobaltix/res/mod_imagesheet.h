#pragma once
// Image sheets as the app ships them: a picture "x.png" and beside it a description "x.jsn"
// (stored JSON form) holding the frame rectangles under "options" and the frame names under
// "names" (name to frame number, from 1).
//
// "options" takes either a list of rectangles,
//     {"frames": [{"x": 0, "y": 0, "width": 64, "height": 32}, ...]}
// or one frame size cut row by row from the picture, left to right,
//     {"width": 64, "height": 32, "numFrames": 8, "border": 0}
// where the rows are as wide as "sheetContentWidth", else as the picture itself.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/files.h"
#include "platform/core/image_info.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_utils;

struct named_sheet {
    platform::sheet_ptr sheet;
    nlohmann::json names = nlohmann::json::object();  // frame name -> frame number from 1

    // The number (from 1) of a named frame; nothing for a name the table lacks.
    std::optional<int> frame_number(const std::string& name) const;
    int frame_count() const { return sheet ? static_cast<int>(sheet->frames.size()) : 0; }
};

class mod_imagesheet : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_imagesheet";
    explicit mod_imagesheet(registry& reg);

    // The decoded description; null when it is missing or does not decode.
    nlohmann::json load_options_from_file(const std::string& path, platform::base_dir dir);
    // The sheet of the description at path and its picture beside it (the last extension
    // changed to ".png"). Nothing for an empty path; nothing, and an error line, when the
    // picture or the description is missing or the description gives no frames.
    std::optional<named_sheet> new_imagesheet(const std::string& path, platform::base_dir dir);
    // A sheet from a picture and options already in hand.
    std::optional<named_sheet> sheet_from_options(const std::string& picture, platform::base_dir dir,
                                                  const nlohmann::json& options, nlohmann::json names);

    // The frames that options describe; nothing when it describes none. The picture's
    // size is needed only to cut rows when options names no sheet width.
    static std::optional<std::vector<platform::image_sheet::frame>> parse_frames(
        const nlohmann::json& options, std::optional<platform::image_size> picture);

private:
    mod_utils& utils();

    registry& _registry;
    log& _log;
    mod_utils* _utils = nullptr;
};

}  // namespace kx
