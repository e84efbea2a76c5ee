#pragma once
// The game network as an Apple device has it, for tests: records the provider it was
// started with and every request and screen, and lets the test log the player in or out.
#include "platform/services/game_network.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace test {

class fake_game_network : public platform::game_network {
public:
    struct call {
        std::string name;
        nlohmann::json params;
    };

    void init(const std::string& p, platform::game_network_listener l) override {
        providers.push_back(p);
        login_listener = std::move(l);
    }
    void request(const std::string& name, const nlohmann::json& params, platform::game_network_listener) override {
        requests.push_back({name, params});
    }
    void show(const std::string& screen, platform::game_network_listener) override { shown.push_back(screen); }

    // The login's answer; false before init.
    bool log_in(const nlohmann::json& player = {{"playerID", "G:1"}}) {
        if (!login_listener) return false;
        login_listener({{"data", player}});
        return true;
    }
    bool log_out() {
        if (!login_listener) return false;
        login_listener(nlohmann::json::object());
        return true;
    }

    std::vector<std::string> providers;
    platform::game_network_listener login_listener;
    std::vector<call> requests;
    std::vector<std::string> shown;
};

}  // namespace test
