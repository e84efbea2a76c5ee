/*
 * Builds, writes and verifies a JSON object that names each file found under an app folder and the
 * shared assets folder. Writing and checking both go through the same builder, so the two agree on
 * what counts as a shipped file.
 */
#include "lib/resource_index.h"

#include "platform/core/files.h"

#include <ostream>

namespace fs = std::filesystem;

namespace game {

// Names are relative to their root, so a file present under both roots gives one entry.
nlohmann::json make_resource_index(const std::vector<fs::path>& roots) {
    nlohmann::json index = nlohmann::json::object();
    for (const auto& root : roots) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // The generic form uses "/" on every platform, which keeps the index independent of
            // where it was made.
            std::string name = it->path().lexically_relative(root).generic_string();
            // The index leaves itself out, or its content would depend on whether it had been
            // written before.
            if (name != resource_index_name) index[name] = 1;
        }
    }
    return index;
}

fs::path assets_beside(const fs::path& app_dir) {
    // Made absolute first so that two parents exist: /work/apps/normal leads to /work/assets.
    return fs::absolute(app_dir).lexically_normal().parent_path().parent_path() / "assets";
}

bool write_resource_index(const fs::path& app_dir, const fs::path& assets_dir) {
    std::string text = make_resource_index({app_dir, assets_dir}).dump(1) + "\n";
    return platform::file_system::write_atomic((app_dir / resource_index_name).string(), text);
}

std::vector<content_fault> check_resource_index(const fs::path& app_dir, const fs::path& assets_dir) {
    std::vector<content_fault> faults;
    auto fault = [&](std::string subject, std::string message) {
        faults.push_back({resource_index_name, std::move(subject), std::move(message)});
    };
    auto text = platform::file_system::read_all((app_dir / resource_index_name).string());
    auto shipped = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // A missing file gives null and bad JSON a discarded value; neither is an object.
    if (!shipped.is_object()) {
        fault("", text ? "is not a JSON object" : "is missing (make it with resource_index)");
        return faults;
    }
    auto actual = make_resource_index({app_dir, assets_dir});
    // Compared in both directions by name only; the stored values play no part.
    for (const auto& [name, _] : actual.items())
        if (!shipped.contains(name)) fault(name, "is a file the index lacks");
    for (const auto& [name, _] : shipped.items())
        if (!actual.contains(name)) fault(name, "is in the index but no such file ships");
    return faults;
}

int run_resource_index(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << "usage: resource_index APP_DIR...\n";
        return 2;
    }
    // A failed write is remembered while the remaining apps are still handled, but a path that is
    // no folder ends the run at once.
    int status = 0;
    for (const auto& app : args) {
        if (!fs::is_directory(app)) {
            err << "resource_index: no app folder '" << app << "'\n";
            return 2;
        }
        if (write_resource_index(app, assets_beside(app))) {
            out << (fs::path(app) / resource_index_name).string() << "\n";
        } else {
            err << "resource_index: cannot write " << (fs::path(app) / resource_index_name).string() << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace game
