#pragma once
// The settings screen: the reminder and sound switches, the restart of stage 1, the
// social-network disconnect, the Game Center leaderboards, the app's name and version, and
// the hidden trigger of the testers' console. While one of its alerts is pending or open
// the screen's buttons do nothing.
#include "kobaltix/tui/tui_node.h"
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace kx {
class registry;
class kobaltix_public;
}  // namespace kx

namespace game {

class scn_info : public platform::scene {
public:
    static constexpr const char* scene_name = "scn_info";
    static constexpr int64_t press_protection_ms = 100;
    static constexpr int64_t alert_delay_ms = 200;
    static constexpr double top_y = 120, content_gap = 50, title_y = 38;

    explicit scn_info(kx::registry& reg) : _reg(reg) {}

    const kx::tui_node_ptr& root() const { return _root; }
    bool busy() const { return _busy; }

    bool has_go_back() const override { return true; }
    void go_back() override;
    // The restart confirmation's answer.
    void restartCallback(const platform::event& ev);

protected:
    void create_scene(platform::event& ev) override;
    void destroy_scene(platform::event& ev) override;

private:
    bool on_press(kx::tui_event& ev);
    void place_content();
    void show_info_text();
    void show_switches();
    void show_accounts();
    void translate_labels();
    // Hands btn_admin to the testers' console. Until the console is built, the trigger
    // only keeps its touches from reaching anything below.
    void set_console_trigger();

    void switch_reminders(bool on);
    void switch_sound(bool on);
    void ask_restart();
    void ask_disconnect();
    void press_leaderboard();
    void after_delay(std::function<void()> fn);
    void back_to_menu();

    void show(const char* id, bool visible);
    kx::kobaltix_public& kobaltix() const;
    std::string gametype() const;
    bool arabic() const;
    void click() const;

    kx::registry& _reg;
    kx::tui_node_ptr _root;
    bool _busy = false;
    // Delayed alerts and alert answers check this before touching the screen.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace game
