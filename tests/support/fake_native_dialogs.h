#pragma once
// Native dialogs for tests: records every alert and indicator change and lets the test
// answer as the user or the system would. Nothing is drawn.
#include "platform/services/native_dialogs.h"

#include <optional>

namespace platform {

class fake_native_dialogs : public native_dialogs {
public:
    struct shown_alert {
        alert_handle handle = no_alert;
        std::string title, message;
        std::vector<std::string> buttons;  // as given, even past the third
        int64_t shown_at = 0;              // the time the test's clock gave, see set_time_source
        bool open = true;
    };

    alert_handle show_native_alert(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons, alert_listener listener) override;
    bool cancel_alert(alert_handle handle) override;
    size_t open_alert_count() const override;
    void set_activity_indicator(bool on) override;
    bool activity_indicator() const override { return _indicator; }
    void open_url(const std::string& url) override { _opened_urls.push_back(url); }
    // Every address handed to the browser, in order.
    const std::vector<std::string>& opened_urls() const { return _opened_urls; }

    // Every alert shown, oldest first.
    const std::vector<shown_alert>& shown() const { return _shown; }
    // The newest alert still open, or nullptr.
    const shown_alert* top() const;

    // The user presses button `index` (from 1) of an alert (the newest open one when no
    // handle is given). False when there is no such open alert or button.
    bool click(int index, alert_handle handle = no_alert);
    // The system dismisses an alert (the back key).
    bool cancel(alert_handle handle = no_alert) { return cancel_alert(handle ? handle : top_handle()); }

    // Every on/off the indicator was asked for, in order, repeats included.
    const std::vector<bool>& indicator_calls() const { return _indicator_calls; }
    // Answers whose listener threw.
    int listener_failures() const { return _failures; }

    // Stamps shown alerts with a time (the engine's clock, say); none stamps 0.
    void set_time_source(std::function<int64_t()> now) { _now = std::move(now); }

private:
    alert_handle top_handle() const;
    shown_alert* find_open(alert_handle handle);
    bool finish(alert_handle handle, const event& ev);

    std::vector<shown_alert> _shown;
    std::vector<std::pair<alert_handle, alert_listener>> _listeners;
    alert_handle _next = 1;
    bool _indicator = false;
    std::vector<bool> _indicator_calls;
    int _failures = 0;
    std::function<int64_t()> _now;
    std::vector<std::string> _opened_urls;
};

}  // namespace platform
