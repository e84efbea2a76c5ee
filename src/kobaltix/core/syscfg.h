#pragma once
// Three facts about the run, settled once at start-up: debug mode, whether the app runs in
// the desktop simulator, and which graphics generation the platform is.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kx {

class syscfg : public module {
public:
    static constexpr const char* module_name = "kobaltix.syscfg";
    // In the resource directory; its key "debug" switches debug mode on a device.
    static constexpr const char* debug_file = "kobaltix_app/debug.jsn";

    explicit syscfg(registry& reg);

    void init();

    // Unset until init, so nothing is logged as debug while the modules load.
    std::optional<bool> debug() const { return _debug; }
    bool simulator() const { return _simulator; }
    bool graphic2() const { return _graphic2; }
    // The debug file's key "debug"; null when the file or the key is missing.
    const nlohmann::json& debug_file_value() const { return _debug_file_value; }

    bool is_debug() const;
    // The console's switch: debug mode for the rest of the run, never stored.
    void set_debugmode(bool on);
    bool is_simulator() const;
    bool is_graphic2() const { return is_graphic2(_engine.device().build); }
    // Newer graphics from the engine's build text "year.build": 2013.2100 and later.
    static bool is_graphic2(const std::string& build);

private:
    void read_debug_file();

    // The debug file is read in the stored form, whose reader is built after us.
    registry& _registry;
    platform::engine& _engine;
    std::optional<bool> _debug;
    bool _simulator = false;
    bool _graphic2 = false;
    nlohmann::json _debug_file_value;
    std::optional<bool> _debug_mode;
};

}  // namespace kx
