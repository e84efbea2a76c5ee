// The device's codes, its identifier and the framework's resource paths.
#include "kobaltix/core/mod_utils.h"

#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/native_codes.h"
#include "kobaltix/core/values.h"

#include <cmath>

namespace kx {

namespace {

constexpr const char* resource_index_file = "index.jsn";
// The file whose folder is the resource directory where the platform gives no path for a
// missing resource.
constexpr const char* resource_marker_file = "Icon.png";
constexpr double tablet_side_inches = 5;

// The sides of the screen in inches, from the diagonal the profile reports.
std::pair<double, double> screen_sides(const platform::device_profile& d) {
    double w = d.pixel_width, h = d.pixel_height;
    double diagonal_px = std::hypot(w, h);
    if (diagonal_px <= 0) return {0, 0};
    return {d.inches * w / diagonal_px, d.inches * h / diagonal_px};
}

}  // namespace

std::string mod_utils::get_target() const {
    const std::string& store = _engine.device().store;
    return store == "none" ? std::string("apple") : store;
}

std::optional<int> mod_utils::get_target_type() const {
    std::string target = get_target();
    if (target == "apple") return 1;
    if (target == "google") return 2;
    if (target == "amazon") return 3;
    return std::nullopt;
}

bool mod_utils::is_tablet() const {
    const auto& d = _engine.device();
    if (get_target() == "apple") return d.hardware.starts_with("iPad");
    auto [w, h] = screen_sides(d);
    return w > tablet_side_inches || h > tablet_side_inches;
}

std::string mod_utils::get_device() const { return is_tablet() ? "tablet" : "mobile"; }

int mod_utils::get_device_type() const { return is_tablet() ? 2 : 1; }

int mod_utils::get_orientation_type() const { return _engine.content_width() < _engine.content_height() ? 1 : 2; }

bool mod_utils::is_android() const { return _engine.device().platform == "Android"; }

bool mod_utils::is_apple() const { return _engine.device().platform == "iPhone OS"; }

bool mod_utils::is_simulator() const { return _engine.device().is_simulator(); }

const std::string& mod_utils::get_device_id() {
    if (_device_id) return *_device_id;
    std::string id;
    // The profile, not syscfg's settled flag: the id may be wanted before the start-up ran.
    if (get_target() == "apple" && !is_simulator()) id = advertising_id();
    // Without the extension there is no advertising id; the device's own keeps requests apart.
    if (id.empty()) id = _engine.device().device_id;
    _device_id = std::move(id);
    return *_device_id;
}

const std::string& mod_utils::resource_dir() {
    if (!_resource_dir) {
        auto marker = _engine.files().find_resource(resource_marker_file);
        _resource_dir = marker ? marker->substr(0, marker->size() - std::string(resource_marker_file).size() - 1)
                               : _engine.files().dir_path(platform::base_dir::resource);
    }
    return *_resource_dir;
}

std::string mod_utils::path_for_file_safe(const std::string& name, platform::base_dir dir) {
    const std::string& platform_name = _engine.device().platform;
    if (dir != platform::base_dir::resource || platform_name == "Win" || platform_name == "Android")
        return _engine.files().path_for(name, dir);
    // The desktop's resources are an overlay of folders: a file present in any of them is
    // found there; only a missing one gets the folder of the marker file.
    if (auto found = _engine.files().find_resource(name)) return *found;
    return resource_dir() + "/" + name;
}

bool mod_utils::index_holds(const std::string& name) {
    if (!_file_index) {
        // Marked read before reading, so a reader that asks back here finds an empty index.
        _file_index = nlohmann::json::object();
        nlohmann::json index = read_resource_index();
        if (index.is_object()) _file_index = std::move(index);
    }
    return _file_index->contains(name);
}

bool mod_utils::file_exists(const std::string& name, platform::base_dir dir) {
    // Only on a real Android device: in the simulator, whatever platform it plays, the
    // files are on the desktop's disk and are tested there.
    if (dir == platform::base_dir::resource && is_android() && !is_simulator()) return index_holds(name);
    std::string path = path_for_file_safe(name, dir);
    return !path.empty() && platform::file_system::exists(path);
}

std::string mod_utils::get_kobaltix_image_path(const std::string& name, const std::string& style) {
    if (!style.empty()) {
        std::string styled = "kobaltix_app/images/" + style + "/" + name;
        if (file_exists(styled)) return styled;
    }
    std::string app_image = "kobaltix_app/images/" + name;
    if (file_exists(app_image)) return app_image;
    return "kobaltix/images/" + name;
}

std::string mod_utils::get_kobaltix_tui_path(const std::string& name) {
    std::string path = "kobaltix/tui/" + name;
    for (std::string first : {"res/" + name, "kobaltix_app/tui/" + name})
        if (file_exists(first)) {
            path = first;
            break;
        }
    _log.debug("get_kobaltix_tui_path", path);
    return path;
}

int64_t mod_utils::get_play_seconds() {
    int64_t banked = integer_or(sys_value("playseconds"), 0);
    auto start = to_integer(sys_value("time_session_start"));
    if (!start) return banked;
    return banked + _engine.clk().epoch_seconds() - *start;
}

int64_t mod_utils::get_max_level() { return integer_or(sys_value("max_level"), 0); }

double mod_utils::get_smartbanner_height() {
    if (auto stored = to_number(sys_value("banner_height"))) return *stored;
    std::string target = get_target();
    bool portrait = get_orientation_type() == 1;
    if (target != "apple" && target != "google" && target != "amazon") return 100;
    if (!is_tablet()) return portrait ? 100 : 64;
    if (target == "apple") return 90;
    return portrait ? 119 : 66;
}

}  // namespace kx

namespace kx {

nlohmann::json mod_utils::sys_value(const std::string& key) {
    if (!_registry.is_known("kobaltix.mod_data")) return nullptr;
    auto& data = _registry.get<mod_data>();
    // Before the start-up made the sections nothing is stored yet, which is no mistake.
    return data.has_section("sys") ? data.get("sys", key) : nlohmann::json();
}

nlohmann::json mod_utils::read_resource_index() {
    return read_file_jsnobj(resource_index_file, platform::base_dir::resource);
}

std::string mod_utils::advertising_id() {
    if (!_registry.is_known("kobaltix.mod_kxext")) return {};
    return _registry.get<native_codes>("kobaltix.mod_kxext").getifa().value_or("");
}

}  // namespace kx
