/*
 * Turns names into paths over the resource roots and the data folders, and reads and writes files
 * by path. Names are checked by refuse before they are joined to a folder; the static functions
 * take finished paths and do not check them. File errors come back as false or nullopt. Of the
 * writers, write_atomic also serves copy and the first save of write_atomic_via, whose later saves
 * go through overwrite.
 */
#include "platform/core/files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

file_system::file_system(std::vector<std::string> resource_roots, std::string data_root)
    : _roots(std::move(resource_roots)), _data(std::move(data_root)) {
    // The writers below create a file but no missing folder, so the data folders are made up
    // front. A name with a subfolder needs make_dirs first.
    for (auto dir : {base_dir::documents, base_dir::caches, base_dir::temporary}) make_dirs(dir_path(dir));
}

std::string file_system::dir_path(base_dir dir) const {
    switch (dir) {
        case base_dir::resource: return _roots.empty() ? std::string(".") : _roots.front();
        case base_dir::documents: return _data + "/documents";
        case base_dir::caches: return _data + "/caches";
        case base_dir::temporary: return _data + "/tmp";
    }
    return _data;
}

bool is_inside_name(const std::string& name) {
    if (!name.empty() && name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    // Compares whole steps between slashes: "a/../b" is refused, while "a..b" passes. The bound
    // includes name.size() so that an empty last step is visited too; an empty name passes.
    for (size_t from = 0; from <= name.size();) {
        size_t end = std::min(name.find('/', from), name.size());
        if (name.compare(from, end - from, "..") == 0) return false;
        from = end + 1;
    }
    return true;
}

bool file_system::refuse(const std::string& name) const {
    if (is_inside_name(name)) return false;
    if (_refused) _refused(name);
    return true;
}

std::optional<std::string> file_system::find_resource(const std::string& name) const {
    if (refuse(name)) return std::nullopt;
    for (auto& root : _roots) {
        std::string p = root + "/" + name;
        if (exists(p)) return p;
    }
    return std::nullopt;
}

std::string file_system::path_for(const std::string& name, base_dir dir) const {
    // Returning here, before find_resource runs its own check, means the listener hears of a
    // refused name once.
    if (refuse(name)) return {};
    if (dir == base_dir::resource) {
        if (auto found = find_resource(name)) return *found;
    }
    return dir_path(dir) + "/" + name;
}

bool file_system::exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool file_system::is_directory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool file_system::make_dirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the result.
    return is_directory(path);
}

std::optional<std::string> file_system::read_all(const std::string& path) {
    if (is_directory(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Asks the input stream, not ss: inserting an empty file sets the fail bit on ss, yet that
    // file must give an empty string and not nullopt.
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool file_system::write_atomic(const std::string& path, const std::string& bytes) {
    // One fixed name: a save cut short leaves at most this one file, which the next save replaces.
    std::string tmp = path + ".tmp";
    {
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) return false;
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Each call stands left of && so that it runs even after a failure, and the file gets
        // closed. The flush hands the buffered bytes to the system before fsync sends them to
        // disk, and both must come before the rename.
        ok = std::fflush(f) == 0 && ok;
        ok = ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool file_system::overwrite(const std::string& path, const std::string& bytes, bool sync) {
    // Opened without O_TRUNC, so the old length stays until all bytes are written. Saving 3 bytes
    // over a file of 10 replaces the first 3, then ftruncate drops the other 7.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte moved is retried; a short write
        // carries on from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool ok = done == bytes.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    if (ok && sync) ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool file_system::write_atomic_via(const std::string& path, const std::string& spare, const std::string& bytes) {
    // A first write goes the plain way, so a torn spare never stands alone for a file.
    if (!exists(path)) return write_atomic(path, bytes);
    // The sync matters: the spare's bytes must be on disk before it takes the target's name. This
    // call also creates a missing spare, which the exchange needs, as both names must exist.
    if (!overwrite(spare, bytes, true)) return false;
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) return true;
    // A filesystem that cannot trade names: the spare becomes the target and is made again.
    return std::rename(spare.c_str(), path.c_str()) == 0;
}

bool file_system::append(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so its result counts too. Nothing is synced, and a
    // failed append may leave part of the bytes in the file.
    return std::fclose(f) == 0 && ok;
}

bool file_system::remove(const std::string& path) {
    // False both when nothing was there and on an error; a folder goes only if it is empty.
    std::error_code ec;
    return fs::remove(path, ec);
}

bool file_system::copy(const std::string& from, const std::string& to) {
    // The source is read whole before the destination is touched: a missing source leaves it as it was.
    auto bytes = read_all(from);
    if (!bytes) return false;
    return write_atomic(to, *bytes);
}

}  // namespace platform
