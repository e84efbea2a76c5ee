#pragma once
// The app's directories. Resources are read-only and an overlay of folders (the build's
// own folder over the framework's assets); documents, caches and temporary files live
// under the data directory and all persist on the desktop.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class base_dir { resource, documents, caches, temporary };

// A name that stays inside the directory it is looked up in: not absolute, no ".." step,
// no backslash and no NUL. Names come from layouts, level tables, string tables and the
// server, and none of them may reach a file outside the app's folders.
bool is_inside_name(const std::string& name);

class file_system {
public:
    // resource_roots: first match wins. data_root: holds documents/, caches/, tmp/.
    file_system(std::vector<std::string> resource_roots, std::string data_root);

    // Path of a name in a directory. For resources, the first root holding the file, or
    // the first root when none does (so a path is given for a missing file too). A name
    // that would leave the directory gives no path: "".
    std::string path_for(const std::string& name, base_dir dir = base_dir::resource) const;
    // nullopt when no resource root holds the file, or the name would leave the folders.
    std::optional<std::string> find_resource(const std::string& name) const;
    // Told of every name refused for leaving its directory (the framework logs them).
    void set_refused_listener(std::function<void(const std::string&)> listener) { _refused = std::move(listener); }
    std::string dir_path(base_dir dir) const;
    const std::vector<std::string>& resource_roots() const { return _roots; }
    const std::string& data_root() const { return _data; }

    static bool exists(const std::string& path);
    static bool is_directory(const std::string& path);
    static bool make_dirs(const std::string& path);
    static std::optional<std::string> read_all(const std::string& path);
    // Writes a temporary file beside the target, then renames it over the target: a kill at
    // any moment leaves the old file or the new one, never half of one.
    [[nodiscard]] static bool write_atomic(const std::string& path, const std::string& bytes);
    // As write_atomic, through a spare file kept beside the target instead of a new one:
    // the bytes go into the spare in place and reach the disk, then spare and target trade
    // names in one step, so the target holds the new bytes whole and the spare what the
    // target held. Once both exist no file is made or deleted, which is most of a save's
    // cost on a journaling filesystem. The spare may be torn by a kill; the target never is.
    [[nodiscard]] static bool write_atomic_via(const std::string& path, const std::string& spare,
                                               const std::string& bytes);
    // Writes the bytes over the file in place, creating it only when it is missing; with sync,
    // waits until they are on disk. A kill in the middle leaves a torn file: only for files a
    // reader can tell torn or can do without.
    [[nodiscard]] static bool overwrite(const std::string& path, const std::string& bytes, bool sync = false);
    [[nodiscard]] static bool append(const std::string& path, const std::string& bytes);
    static bool remove(const std::string& path);
    [[nodiscard]] static bool copy(const std::string& from, const std::string& to);

private:
    bool refuse(const std::string& name) const;
    std::vector<std::string> _roots;
    std::string _data;
    std::function<void(const std::string&)> _refused;
};

}  // namespace platform
