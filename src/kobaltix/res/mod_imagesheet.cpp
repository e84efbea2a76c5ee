#include "kobaltix/res/mod_imagesheet.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <algorithm>

namespace kx {

std::optional<int> named_sheet::frame_number(const std::string& name) const {
    auto n = to_integer(field(names, name));
    if (!n || *n < 1 || *n > 1'000'000) return std::nullopt;
    return static_cast<int>(*n);
}

mod_imagesheet::mod_imagesheet(registry& reg) : _registry(reg), _log(reg.get<log>()) {}

mod_utils& mod_imagesheet::utils() {
    if (!_utils) _utils = &_registry.get<mod_utils>();
    return *_utils;
}

nlohmann::json mod_imagesheet::load_options_from_file(const std::string& path, platform::base_dir dir) {
    return utils().read_file_jsnobj(path, dir);
}

std::optional<named_sheet> mod_imagesheet::new_imagesheet(const std::string& path, platform::base_dir dir) {
    if (path.empty()) return std::nullopt;
    nlohmann::json description = load_options_from_file(path, dir);
    if (!description.is_object()) {
        _log.error("mod_imagesheet  no sheet description", path);
        return std::nullopt;
    }
    nlohmann::json names = field(description, "names");
    return sheet_from_options(mod_utils::change_file_ext(path, ".png"), dir, field(description, "options"),
                              names.is_object() ? std::move(names) : nlohmann::json::object());
}

std::optional<named_sheet> mod_imagesheet::sheet_from_options(const std::string& picture, platform::base_dir dir,
                                                              const nlohmann::json& options, nlohmann::json names) {
    if (!utils().file_exists(picture, dir)) {
        _log.error("mod_imagesheet  no sheet picture", picture);
        return std::nullopt;
    }
    std::string picture_path = utils().path_for_file_safe(picture, dir);
    auto frames = parse_frames(options, platform::read_image_size(picture_path));
    if (!frames) {
        _log.error("mod_imagesheet  no frames in the sheet options", picture);
        return std::nullopt;
    }
    auto sheet = std::make_shared<platform::image_sheet>();
    sheet->path = picture_path;
    sheet->frames = std::move(*frames);
    return named_sheet{std::move(sheet), std::move(names)};
}

namespace {

int whole(const nlohmann::json& table, std::string_view key) {
    return static_cast<int>(std::clamp<int64_t>(integer_or(field(table, key)), -1'000'000, 1'000'000));
}

}  // namespace

std::optional<std::vector<platform::image_sheet::frame>> mod_imagesheet::parse_frames(
    const nlohmann::json& options, std::optional<platform::image_size> picture) {
    if (!options.is_object()) return std::nullopt;
    std::vector<platform::image_sheet::frame> out;
    if (const auto& list = field(options, "frames"); list.is_array()) {
        for (const auto& f : list) {
            if (!f.is_object()) return std::nullopt;
            out.push_back({whole(f, "x"), whole(f, "y"), whole(f, "width"), whole(f, "height")});
        }
        return out.empty() ? std::nullopt : std::optional(std::move(out));
    }
    int w = whole(options, "width"), h = whole(options, "height"), count = whole(options, "numFrames");
    int border = std::max(0, whole(options, "border"));
    int sheet_width = whole(options, "sheetContentWidth");
    if (sheet_width <= 0 && picture) sheet_width = picture->width;
    if (w <= 0 || h <= 0 || count <= 0 || sheet_width <= 0) return std::nullopt;
    int per_row = std::max(1, (sheet_width - border) / (w + border));
    for (int i = 0; i < count; ++i) {
        int col = i % per_row, row = i / per_row;
        out.push_back({border + col * (w + border), border + row * (h + border), w, h});
    }
    return out;
}

}  // namespace kx
