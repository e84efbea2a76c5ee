#pragma once
// Fresh folders and a fresh engine on the virtual clock for each test: nothing leaks between tests.
#include "platform/services/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test {

class temp_dir {
public:
    temp_dir() {
        auto base = std::filesystem::temp_directory_path() / "kx_test";
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "XXXXXX").string();
        _path = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~temp_dir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }
    // Writes a file below the folder, making its folders.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = *this / name;
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        EXPECT_TRUE(platform::file_system::write_atomic(p, bytes));
        return p;
    }

private:
    std::string _path;
};

// Where screenshot tests leave their pictures for a person to look at: beside the test
// program, in the build directory (the temporary folder when that cannot be found).
inline std::string shots_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto dir = (ec ? std::filesystem::temp_directory_path() : exe.parent_path()) / "render_shots";
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

// An engine on the virtual clock with its own resource and data folders.
struct engine_env {
    temp_dir res, data;
    std::unique_ptr<platform::engine> eng;

    explicit engine_env(platform::device_profile device = {}, platform::engine_config cfg = {}) {
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(),
                                                 platform::file_system({res.path()}, data.path()), device, cfg);
    }
    platform::engine& operator*() { return *eng; }
    platform::engine* operator->() { return eng.get(); }
};

}  // namespace test
