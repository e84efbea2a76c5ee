#pragma once
// One native alert at a time. Once installed, every native alert of the app, framework
// and game goes through this queue: alerts asked for while one is open wait and follow in
// call order, each 100 ms after the one before was dismissed.
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"
#include "platform/services/native_dialogs.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_utils;

class fix_alert : public module {
public:
    static constexpr const char* module_name = "kobaltix.fix_alert";
    explicit fix_alert(registry& reg);

    // Puts the queue in the place of the platform's alert operation; a second call does nothing.
    void init();
    bool is_installed() const { return static_cast<bool>(_real_show_alert); }

    // The queue's alert operation. It gives no handle, so a queued alert cannot be
    // cancelled by its caller.
    void show_alert(const std::string& title, const std::string& content, const std::vector<std::string>& buttons,
                    platform::alert_listener listener);
    // Shows the first waiting alert, unless one is on screen.
    void show_next_alert();

    size_t waiting() const { return _alert_queue.size(); }
    bool alert_on_screen() const { return _current_alert.has_value(); }

private:
    struct queued_alert {
        std::string title, content;
        std::vector<std::string> buttons;
        platform::alert_listener listener;
    };
    void schedule_next();
    platform::alert_listener dismissal_listener(platform::alert_listener own);

    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    platform::native_dialogs::show_alert_op _real_show_alert;
    std::deque<queued_alert> _alert_queue;
    std::optional<platform::alert_handle> _current_alert;
    // Guards the installed operation, the dismissal listeners and the delayed shows.
    platform::lifetime _life;
};

}  // namespace kx
