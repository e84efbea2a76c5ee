#pragma once
// The game network: on Apple devices an achievement when a level the achievement table
// names is completed, the high score on one leaderboard, and the network's leaderboards.
// On Android and in the simulator Game Center is never started, so nothing is reported and
// the leaderboards never open; the simulator shows an alert for an achievement and a score
// instead, so a tester sees what a device would have sent.
#include "kobaltix/core/registry.h"
#include "kobaltix/levels/level_hooks.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {

class mod_data;
class mod_utils;

class mgr_gamenetworks : public module, public level_game_network {
public:
    static constexpr const char* module_name = "kobaltix.mgr_gamenetworks";
    static constexpr const char* provider = "gamecenter";

    explicit mgr_gamenetworks(registry& reg);
    ~mgr_gamenetworks() override;

    void init();
    // Both callbacks are kept for the next login result too.
    void checkGameCenterLogin(std::function<void()> onSuccess, std::function<void()> onFailure);
    void onLevelComplete(int level_id) override;
    // False when the player is not logged in; the simulator's alert shows either way.
    bool report_level(const nlohmann::json& level_id);
    void setScore(int64_t score) override;
    bool post_score(int64_t score);
    bool showBoard();

    bool loggedIntoGC() const { return _loggedIntoGC; }
    const std::string& achievement_field() const { return _achievement_field; }

private:
    void start_game_center();
    void on_login(const nlohmann::json& event);
    void sim_alert(const std::string& title);

    registry& _reg;
    mod_data& _data;
    mod_utils& _utils;
    nlohmann::json _achievements;
    std::string _achievement_field = "achievement_apple";
    bool _loggedIntoGC = false;
    std::function<void()> _onSuccess, _onFailure;
    platform::subscription _start_listener;  // on the engine's bus, removed with the manager
    // Guards the platform's login listener.
    platform::lifetime _life;
};

}  // namespace kx
