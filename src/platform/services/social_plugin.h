#pragma once
// The phone's social-network plugin (Facebook): a login with permissions, graph requests,
// the network's own dialogs (app requests, share link) and a log-out. Every answer is an
// event given to the one listener of the latest login (a dialog's own listener as well):
//   {"type": "session" | "request", "phase": "login" on a successful login, "isError": bool,
//    "response": a JSON text, "ticket_id": the ticket of the call, "" for the login}
// The desktop has no social network: the simulator's substitute answers with a sample
// player from the loop's next frame, as a device would answer later, and tests put in a
// fake that plays the device's side.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace platform {

using social_listener = std::function<void(const nlohmann::json& event)>;

class social_plugin {
public:
    social_plugin() = default;
    virtual ~social_plugin() = default;
    social_plugin(const social_plugin&) = delete;
    social_plugin& operator=(const social_plugin&) = delete;

    virtual void login(const std::string& app_id, social_listener listener, const std::vector<std::string>& permissions) = 0;
    // method "GET", "POST" or "DELETE"; params a flat object (empty for none).
    virtual void request(const std::string& path, const std::string& method, const nlohmann::json& params,
                         social_listener listener, const std::string& ticket) = 0;
    virtual void show_dialog(const std::string& action, const nlohmann::json& params, social_listener listener,
                             const std::string& ticket) = 0;
    virtual void logout() = 0;
};

// Hands a function to the loop thread (the engine's post).
using social_poster = std::function<void(std::function<void()>)>;

// The simulator's: a logged-in sample player with two friends, every dialog completed.
class sim_social_plugin : public social_plugin {
public:
    explicit sim_social_plugin(social_poster post) : _post(std::move(post)) {}
    void login(const std::string& app_id, social_listener listener, const std::vector<std::string>& permissions) override;
    void request(const std::string& path, const std::string& method, const nlohmann::json& params,
                 social_listener listener, const std::string& ticket) override;
    void show_dialog(const std::string& action, const nlohmann::json& params, social_listener listener,
                     const std::string& ticket) override;
    void logout() override {}

    // The sample answer to a graph request: "me", "me/friends", "me/apprequests", else {}.
    static nlohmann::json sample_reply(const std::string& path);

private:
    void answer(social_listener listener, nlohmann::json event);
    social_poster _post;
};

}  // namespace platform
