#pragma once
// The desktop simulator's native dialogs, drawn into the engine's native layer above the
// app. An open alert dims the screen and takes every touch; its buttons answer a press, and
// the back key (Escape) dismisses the newest alert as "cancelled". Every key is held back
// from the app while an alert is up, as a system dialog has the keyboard to itself.
#include "platform/services/native_dialogs.h"
#include "platform/core/display_object.h"
#include "platform/core/scheduler.h"

namespace platform {

class engine;

class sim_native_dialogs : public native_dialogs {
public:
    // One spinner step; twelve make a turn a second.
    static constexpr int64_t spin_step_ms = 1000 / 12;

    explicit sim_native_dialogs(engine& eng);
    // Takes its drawings away without answering: the app is going.
    ~sim_native_dialogs() override;

    alert_handle show_native_alert(const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons, alert_listener listener) override;
    bool cancel_alert(alert_handle handle) override;
    size_t open_alert_count() const override { return _open.size(); }
    void set_activity_indicator(bool on) override;
    bool activity_indicator() const override { return _indicator != nullptr; }
    // The desktop has no phone browser to hand over to: the address is printed instead.
    void open_url(const std::string& url) override;

    // The drawing of an open alert, or nullptr.
    std::shared_ptr<group> alert_view(alert_handle handle) const;
    std::shared_ptr<group> indicator_view() const { return _indicator; }

private:
    struct open_alert {
        alert_handle handle;
        std::shared_ptr<group> view;
        alert_listener listener;
    };
    listener button_listener(alert_handle handle, int number, const std::weak_ptr<group>& button);
    bool on_key(const event& ev);
    // Takes the alert off the screen, then gives the listener its answer.
    bool close(alert_handle handle, const event& answer_ev);
    void spin();

    engine& _engine;
    std::vector<open_alert> _open;  // oldest first
    alert_handle _next = 1;
    subscription _key_listener;
    std::shared_ptr<group> _indicator;
    timer_id _spin_timer = 0;
    // Guards the listeners and keys the timers.
    lifetime _life;
};

}  // namespace platform
