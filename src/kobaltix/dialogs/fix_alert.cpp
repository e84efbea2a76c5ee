#include "kobaltix/dialogs/fix_alert.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"

namespace kx {

fix_alert::fix_alert(registry& reg)
    : _engine(reg.engine()), _log(reg.get<log>()), _utils(reg.get<mod_utils>()) {}

void fix_alert::init() {
    if (is_installed()) return;
    auto& dialogs = _engine.dialogs();
    _real_show_alert = dialogs.get_show_op();
    _alert_queue.clear();
    // Once the framework is gone, alerts go straight to the platform again.
    dialogs.set_show_op(_life.guard_else(
        [this](const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               platform::alert_listener listener) {
            show_alert(title, message, buttons, std::move(listener));
            return platform::no_alert;
        },
        _real_show_alert));
}

void fix_alert::show_alert(const std::string& title, const std::string& content,
                           const std::vector<std::string>& buttons, platform::alert_listener listener) {
    _alert_queue.push_back({title, content, buttons, std::move(listener)});
    if (!_current_alert) schedule_next();
}

void fix_alert::schedule_next() {
    _utils.delay_scall(_life.guard([this] { show_next_alert(); }));
}

void fix_alert::show_next_alert() {
    if (_alert_queue.empty()) return;
    if (_current_alert) {
        _log.error("showNextAlert M.current_alert~=nil");
        return;
    }
    queued_alert next = std::move(_alert_queue.front());
    _alert_queue.pop_front();
    // On screen from here on, so an answer the platform gives inside the call clears it.
    _current_alert = platform::no_alert;
    auto show = _real_show_alert ? _real_show_alert : _engine.dialogs().get_show_op();
    auto handle = show(next.title, next.content, next.buttons, dismissal_listener(std::move(next.listener)));
    if (!_current_alert) return;
    if (handle != platform::no_alert) {
        _current_alert = handle;
        return;
    }
    // The platform could not show it: nothing is on screen, and the rest must not wait for it.
    _current_alert.reset();
    schedule_next();
}

platform::alert_listener fix_alert::dismissal_listener(platform::alert_listener own) {
    auto next = _life.guard([this] {
        _current_alert.reset();
        schedule_next();
    });
    return [next, own = std::move(own)](const platform::event& ev) mutable {
        next();
        // Directly, not through a safe call: the next alert is already on its way, so a
        // listener that fails cannot hold up the queue.
        if (own) own(ev);
    };
}

}  // namespace kx
