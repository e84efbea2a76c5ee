#pragma once
// The framework's own alert: a title, a text and one or two buttons in the framework's
// dialog "kobaltix.scene_alert", shown modally over everything through the popup manager.
// The game's confirmations ("Cancel" / "OK") and notices ("OK") and the coins' not-enough
// notice use it.
//
//     alert.show_alert("Use a hint?", "It costs 10 coins.", {"Cancel", "OK"},
//                      [](const kx::alert_completion_event& e) { if (e.index == 2) ...; });
//
// The callback runs once, when a button (or the back key) answers, before the dialog has
// left the screen.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class log;
class mgr_popup;

// What the alert's callback learns: which button answered, from 1.
struct alert_completion_event {
    std::string name = "completion";
    std::string action = "clicked";
    int index = 0;
};
using alert_callback = std::function<void(const alert_completion_event&)>;

// What the dialog shows and whom it tells.
struct alert_params {
    std::string title;
    std::string content;
    std::vector<std::string> buttons;  // one or two texts; three are laid out in one row
    alert_callback onComplete;          // may be empty

    // The dialog's params as the popup manager carries them. A callback cannot travel in
    // JSON, so it waits in mod_alert under a number, and the dialog claims it by that number.
    nlohmann::json to_json(int64_t callback_id) const;
};

class mod_alert : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_alert";
    static constexpr const char* dialog_name = "kobaltix.scene_alert";
    static constexpr double bgalpha = 0.5;

    explicit mod_alert(registry& reg);

    // Opens the dialog: modal, the background at half strength, no effect. Refused (and
    // logged by the popup manager) while an alert is already open; its callback is then
    // never called.
    void show_alert(const std::string& title, const std::string& content, std::vector<std::string> buttons,
                    alert_callback onComplete = {});
    void show_alert(alert_params params);

    // The callback that waits under the number, handed over once; empty when none waits.
    alert_callback claim_callback(const nlohmann::json& id);

private:
    mgr_popup* popups();

    registry& _reg;
    log& _log;
    int64_t _next_id = 1;
    std::map<int64_t, alert_callback> _waiting;
};

}  // namespace kx
