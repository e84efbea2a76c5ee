#pragma once
// In the simulator the game network answers every solved level with its own native alerts,
// "<score> Record!" and, for a level the achievement table names, "<identifier> Complete!",
// where a device would report to Game Center. A test that plays rounds for something else
// puts this in front of the platform's alert before the game starts: those alerts are noted
// and closed at once, as a tester presses their OK; every other alert shows as before.
#include "platform/services/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

inline bool is_game_network_alert(const std::string& title) {
    auto ends_with = [&](const std::string& tail) {
        return title.size() >= tail.size() && title.compare(title.size() - tail.size(), tail.size(), tail) == 0;
    };
    return ends_with(" Record!") || ends_with(" Complete!");
}

// The titles closed, oldest first, for a test that wants to see them.
inline std::shared_ptr<std::vector<std::string>> close_game_network_alerts(platform::engine& eng) {
    auto seen = std::make_shared<std::vector<std::string>>();
    auto& dialogs = eng.dialogs();
    auto shown = dialogs.get_show_op();
    dialogs.set_show_op([seen, shown](const std::string& title, const std::string& message,
                                      const std::vector<std::string>& buttons, platform::alert_listener listener) {
        if (!is_game_network_alert(title)) return shown(title, message, buttons, std::move(listener));
        seen->push_back(title);
        if (listener) listener(platform::alert_clicked_event(1));
        return platform::no_alert;
    });
    return seen;
}

}  // namespace test
