/*
 * Routes show_alert through a replaceable operation whose default reaches the virtual
 * show_native_alert, and builds the events that carry an alert's answer. Listeners are called
 * through answer, which keeps their exceptions from reaching the caller.
 */
#include "platform/services/native_dialogs.h"

#include <exception>
#include <iostream>

namespace platform {

event alert_clicked_event(int index) {
    event ev;
    ev.name = "alert";
    ev.data["action"] = "clicked";
    ev.data["index"] = index;
    return ev;
}

event alert_cancelled_event() {
    event ev;
    ev.name = "alert";
    ev.data["action"] = "cancelled";
    return ev;
}

// Set in the body because _life, which platform_op uses, is declared after _show and so is
// constructed later. The virtual call happens only when the operation runs, not during
// construction.
native_dialogs::native_dialogs() { _show = platform_op(); }

native_dialogs::show_alert_op native_dialogs::platform_op() {
    return _life.guard_or(no_alert, [this](const std::string& title, const std::string& message,
                                           const std::vector<std::string>& buttons, alert_listener listener) {
        return show_native_alert(title, message, buttons, std::move(listener));
    });
}

alert_handle native_dialogs::show_alert(const std::string& title, const std::string& message,
                                        const std::vector<std::string>& buttons, alert_listener listener) {
    // A copy: the operation may replace itself while it runs.
    auto op = _show;
    return op(title, message, buttons, std::move(listener));
}

void native_dialogs::set_show_op(show_alert_op op) { _show = op ? std::move(op) : platform_op(); }

bool native_dialogs::answer(const alert_listener& listener, const event& ev) {
    // Calling an empty std::function would throw, so an alert without a listener counts as
    // answered.
    if (!listener) return true;
    try {
        listener(ev);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "platform: alert listener failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: alert listener failed\n";
    }
    return false;
}

}  // namespace platform
