#pragma once
// The platform's native dialogs: the system alert (title, message, up to three buttons)
// and the activity indicator. The engine owns one; the desktop simulator draws its own
// (sim_native_dialogs), tests put a fake in its place that plays the user's side.
//
// Showing an alert goes through a replaceable operation, so a wrapper (the framework's
// alert queue) can take every alert of the app, framework and game: it keeps the current
// operation, installs its own and calls the kept one from it.
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using alert_handle = uint64_t;
inline constexpr alert_handle no_alert = 0;

// Gets the alert's answer: data "action" is "clicked" with "index" (the button's number
// from 1), or "cancelled" when the system dismissed the alert (back key, cancel_alert).
using alert_listener = std::function<void(const event&)>;

event alert_clicked_event(int index);
event alert_cancelled_event();

class native_dialogs {
public:
    static constexpr size_t max_buttons = 3;

    using show_alert_op = std::function<alert_handle(const std::string& title, const std::string& message,
                                                     const std::vector<std::string>& buttons, alert_listener listener)>;

    native_dialogs();
    virtual ~native_dialogs() = default;
    native_dialogs(const native_dialogs&) = delete;
    native_dialogs& operator=(const native_dialogs&) = delete;

    // Shows an alert through the installed operation. A wrapper may give no_alert.
    alert_handle show_alert(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons, alert_listener listener);
    show_alert_op get_show_op() const { return _show; }
    // An empty operation puts the platform's own back.
    void set_show_op(show_alert_op op);

    // The platform's own alert, whatever operation is installed. Buttons past the third
    // are not shown. The listener is called once, when the alert goes.
    virtual alert_handle show_native_alert(const std::string& title, const std::string& message,
                                           const std::vector<std::string>& buttons, alert_listener listener) = 0;
    // Dismisses an open alert as the system would: its listener gets "cancelled".
    // False for an unknown or closed alert.
    virtual bool cancel_alert(alert_handle handle) = 0;
    virtual size_t open_alert_count() const = 0;

    // Idempotent: a second "on" shows no second indicator.
    virtual void set_activity_indicator(bool on) = 0;
    virtual bool activity_indicator() const = 0;

    // Hands a web address to the system browser; nothing comes back. A platform without a
    // browser ignores it.
    virtual void open_url(const std::string& url) { (void)url; }

protected:
    // Calls an alert's listener as the device does: a listener that throws is reported and
    // the dialogs go on. True when it ran to its end.
    static bool answer(const alert_listener& listener, const event& ev);

private:
    show_alert_op platform_op();

    show_alert_op _show;
    // The default operation is guarded by it: a kept copy outliving the dialogs does nothing.
    lifetime _life;
};

}  // namespace platform
