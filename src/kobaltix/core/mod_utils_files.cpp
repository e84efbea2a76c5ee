// File and path helpers.
#include "kobaltix/core/mod_utils.h"

namespace kx {

std::string mod_utils::remove_last_slash(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

std::optional<std::pair<std::string, std::string>> mod_utils::split_file_name(const std::string& path) {
    std::string p = remove_last_slash(path);
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return std::pair{p.substr(0, slash), p.substr(slash + 1)};
}

std::optional<std::string> mod_utils::get_path(const std::string& path) {
    auto parts = split_file_name(path);
    if (!parts) return std::nullopt;
    return parts->first;
}

bool mod_utils::forcemkdir(const std::string& folder) {
    if (folder.empty()) return false;
    if (platform::file_system::is_directory(folder)) return true;
    return platform::file_system::make_dirs(folder);
}

bool mod_utils::forcemkfiledir(const std::string& file_path) {
    if (platform::file_system::exists(file_path)) return true;
    auto folder = get_path(file_path);
    // A bare name lies in the current folder, which is there; "/x" lies in the root.
    if (!folder || folder->empty()) return true;
    return forcemkdir(*folder);
}

bool mod_utils::copy_file(const std::string& from, const std::string& to) {
    return platform::file_system::copy(from, to);
}

std::optional<std::string> mod_utils::load_string_from_file(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return platform::file_system::read_all(path);
}

bool mod_utils::append_to_file(const std::string& path, const std::string& text) {
    return platform::file_system::append(path, text + "\r\n");
}

std::optional<std::string> mod_utils::get_file_ext(const std::string& name) {
    auto point = name.rfind('.');
    if (point == std::string::npos || name.find('/', point) != std::string::npos) return std::nullopt;
    return name.substr(point);
}

std::string mod_utils::change_file_ext(const std::string& name, const std::string& ext) {
    auto old = get_file_ext(name);
    return name.substr(0, name.size() - (old ? old->size() : 0)) + ext;
}

}  // namespace kx
