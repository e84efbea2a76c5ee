#pragma once
// The testers' hidden console. Many quick touches on a screen element (the settings
// screen's admin button) open a text prompt; the typed command switches debug mode on,
// fills or empties the item counters, shortens the ads' waits or stores test flags.
// Every command, known or not, then goes out as the framework event "backdoor" (type the
// command, is_error true for one the framework does not know), so the game carries out
// its own.
//
// The console is for testing builds only: it opens in the simulator, or when debug mode
// was on at start (the debug configuration file says so). Anywhere else the element still
// swallows its touches and nothing opens, so no player can give himself coins.
//
//     kobaltix.dbg_set_back_door_button(*btn_admin);   // the screen's element
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class mod_backdoor : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_backdoor";
    static constexpr int64_t default_interval_time = 10;  // seconds
    static constexpr int default_should_nums = 30;
    static constexpr int fast_should_nums = 2;
    static constexpr int64_t rich_value = 999;
    static constexpr int64_t poor_value = 1;

    explicit mod_backdoor(registry& reg);

    // Makes the object the console's trigger: the count starts again now, and the object's
    // every touch is the console's.
    void dbg_set_back_door_button(platform::display_object& object);
    // Opens the prompt (what the trigger does on its last counted touch).
    void open_console();
    // Runs a typed command; the prompt gives it lower-cased.
    void inputCallback(const std::string& command);
    void dispatch_kad(bool is_error, const std::string& command);

    // Whether this build opens the console at all.
    bool allowed() const;

    int64_t interval_time = default_interval_time;
    int total_should_nums = default_should_nums;
    int total_touch_nums = 1;
    int touch_nums = 0;
    int nums = 0;
    int64_t start_time = 0;

private:
    bool on_touch(platform::event& ev);
    // The framework's own commands; false for one it does not know.
    bool run_command(const std::string& cmd);
    void show_native(const std::string& title, const std::string& text);
    std::string ad_ids_of(const nlohmann::json& params) const;
    void set_sys(const std::string& key, nlohmann::json value);
    int64_t now_s() const;

    registry& _reg;
    platform::engine& _eng;
    // The trigger's touch handler: one at a time, gone with the console.
    platform::subscription _listener;
    // Guards the trigger's handler and the prompt's answer: a console that is gone hears nothing.
    platform::lifetime _life;
};

}  // namespace kx
