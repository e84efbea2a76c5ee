#pragma once
// The phone's game network (Game Center on Apple devices): initialised once with its
// provider and a login listener, whose event carries "data" (the player) on a successful
// login and none otherwise; then requests ("unlockAchievement", "setHighScore") and the
// network's own screens ("leaderboards"), each with a listener for its result.
// The desktop has no game network: its stand-in never logs in and answers nothing, and
// tests put in a fake that plays the device's side.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace platform {

using game_network_listener = std::function<void(const nlohmann::json& event)>;

class game_network {
public:
    game_network() = default;
    virtual ~game_network() = default;
    game_network(const game_network&) = delete;
    game_network& operator=(const game_network&) = delete;

    virtual void init(const std::string& provider, game_network_listener login_listener) = 0;
    // params: {"achievement": {...}} for "unlockAchievement", {"localPlayerScore": {...}} for
    // "setHighScore".
    virtual void request(const std::string& name, const nlohmann::json& params, game_network_listener listener) = 0;
    virtual void show(const std::string& screen, game_network_listener listener) = 0;
};

// The desktop's: no provider, so no login and nothing shown.
class no_game_network : public game_network {
public:
    void init(const std::string&, game_network_listener) override {}
    void request(const std::string&, const nlohmann::json&, game_network_listener) override {}
    void show(const std::string&, game_network_listener) override {}
};

}  // namespace platform
