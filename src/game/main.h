#pragma once
// The entry script: brings the system up in its fixed order on a ready platform.
#include "platform/services/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
class registry;
}

namespace game {

class main_app {
public:
    explicit main_app(platform::engine& eng);
    ~main_app();
    main_app(const main_app&) = delete;
    main_app& operator=(const main_app&) = delete;

    // Binds the services and the game's managers, loads and starts the framework, shows the
    // main menu and listens for the console's game commands.
    void start();

    kx::registry& modules();
    platform::engine& eng() { return _eng; }

private:
    void on_console_command(platform::event& ev);
    void jump_to_last_level(const std::string& stage_text);
    void jump_to_level(const std::string& rest);

    platform::engine& _eng;
    std::unique_ptr<kx::registry> _modules;
    std::vector<platform::subscription> _listeners;  // on the engine's bus, removed with the app
    std::vector<std::string> _scenes;  // factories on the engine's scene manager, taken back with the app
};

}  // namespace game
