#pragma once
// A sample app copied to a fresh folder, so a test can take a picture away or change a
// table entry, and the game started over it through the real entry script on the virtual
// clock (the framework's assets as they are).
#include "game/main.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace test {

class edited_app {
public:
    explicit edited_app(const std::string& gametype) {
        std::filesystem::copy(std::string(KX_SOURCE_DIR) + "/apps/" + gametype, _app.path(),
                              std::filesystem::copy_options::recursive);
    }
    ~edited_app() {
        _main.reset();
        _eng.reset();
    }

    void remove(const std::string& name) { std::filesystem::remove(_app / name); }
    void write(const std::string& name, const std::string& bytes) { _app.write(name, bytes); }
    // Changes one stage's entry of the stage table.
    void edit_stage(int stageid, const std::function<void(nlohmann::json&)>& edit) {
        std::string file = _app / "kobaltix_app/level/stages.jsn";
        auto stages = nlohmann::json::parse(std::ifstream(file));
        edit(stages[std::to_string(stageid)]);
        _app.write("kobaltix_app/level/stages.jsn", stages.dump());
    }

    void start() {
        _eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({_app.path(), std::string(KX_SOURCE_DIR) + "/assets"}, _data.path()),
            platform::device_profile{});
        _main = std::make_unique<game::main_app>(*_eng);
        _main->start();
        _eng->advance(200);
    }
    platform::engine& eng() { return *_eng; }
    kx::registry& modules() { return _main->modules(); }
    void tap(const std::string& id) {
        auto* o = _eng->stage()->find(id);
        ASSERT_NE(o, nullptr) << id;
        auto b = o->content_bounds();
        _eng->queue_touch("began", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        _eng->advance(20);
        _eng->queue_touch("ended", (b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
        _eng->advance(20);
    }
    // What the framework's error log holds so far.
    std::string error_log(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    temp_dir _app, _data;
    std::unique_ptr<platform::engine> _eng;
    std::unique_ptr<game::main_app> _main;
};

}  // namespace test
