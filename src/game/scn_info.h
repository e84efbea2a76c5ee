#pragma once
// The settings screen: the reminder and sound switches, the restart of stage 1, the
// social-network disconnect, the Game Center leaderboards, the app's name and version, and
// the hidden trigger of the testers' console. While one of its alerts is pending or open
// the screen's buttons do nothing.
#include "game/game_screen.h"
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class scn_info : public game_screen<platform::scene> {
public:
    static constexpr const char* scene_name = "scn_info";
    static constexpr int64_t alert_delay_ms = 200;
    static constexpr double top_y = 120, content_gap = 50, title_y = 38;

    explicit scn_info(kx::registry& reg) : game_screen(reg) {}

    bool busy() const { return _busy; }

    bool has_go_back() const override { return true; }
    void go_back() override;
    // The restart confirmation's answer.
    void restartCallback(const platform::event& ev);

protected:
    void create_scene(platform::event& ev) override;
    void destroy_scene(platform::event& ev) override;

private:
    void add_clicks();
    // While an alert is pending or open, presses do nothing.
    std::optional<bool> hold_press() const override { return _busy ? std::optional<bool>(true) : std::nullopt; }
    void place_content();
    void show_info_text();
    void show_switches();
    void show_accounts();
    void translate_labels();
    // Hands btn_admin to the testers' console, which takes every touch on it.
    void set_console_trigger();

    void switch_reminders(bool on);
    void switch_sound(bool on);
    void ask_restart();
    void ask_disconnect();
    void press_leaderboard();
    void after_delay(std::function<void()> fn);
    void back_to_menu();

    bool arabic() const;

    bool _busy = false;
};

}  // namespace game
