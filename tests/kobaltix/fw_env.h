#pragma once
// A throw-away world for the framework's tests: a resource folder and a data folder of
// their own, an engine on a virtual clock and a fresh registry with the framework defined.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/core/registry.h"
#include "platform/services/engine.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace kx_test {

// A fixed wall-clock start, so date texts do not depend on when the test runs.
inline constexpr int64_t test_epoch = 1700000000;

class fw_env {
public:
    explicit fw_env(platform::device_profile device = {}) {
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("kx_fw_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root / "res");
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(test_epoch),
                                                 platform::file_system({(root / "res").string()}, (root / "data").string()),
                                                 device);
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
    }
    ~fw_env() {
        reg.reset();
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void write_resource(const std::string& name, const std::string& bytes) {
        auto path = root / "res" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string documents_file(const std::string& name) const { return (root / "data" / "documents" / name).string(); }
    // The whole file, or "" when it is missing.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // How often `what` stands in `text` (a log line, say).
    static size_t count_of(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
        return n;
    }
    void set_time(int64_t ms) { eng->virtual_time()->set(ms); }

    std::filesystem::path root;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;
};

// A phone, not the simulator. Not Android by default: there the log files leave the data folder.
inline platform::device_profile on_device(std::string platform_name = "iPhone OS") {
    platform::device_profile d;
    d.environment = "device";
    d.platform = std::move(platform_name);
    return d;
}

}  // namespace kx_test
