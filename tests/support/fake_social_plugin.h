#pragma once
// The social-network plugin as a device has it, for tests: records every call and lets the
// test answer as the network would (login granted, refused or cancelled, replies to graph
// requests, dialogs completed or cancelled), or with anything at all.
#include "platform/services/social_plugin.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace test {

class fake_social_plugin : public platform::social_plugin {
public:
    struct call {
        std::string kind;  // "login", "request", "dialog", "logout"
        std::string what;  // app id, path or action
        std::string method;
        nlohmann::json params;
        std::string ticket;
        platform::social_listener listener;
        bool answered = false;
    };

    void login(const std::string& app_id, platform::social_listener l, const std::vector<std::string>& perms) override {
        calls.push_back({"login", app_id, "", perms, "", std::move(l)});
    }
    void request(const std::string& path, const std::string& method, const nlohmann::json& params,
                 platform::social_listener l, const std::string& ticket) override {
        calls.push_back({"request", path, method, params, ticket, std::move(l)});
    }
    void show_dialog(const std::string& action, const nlohmann::json& params, platform::social_listener l,
                     const std::string& ticket) override {
        calls.push_back({"dialog", action, "", params, ticket, std::move(l)});
    }
    void logout() override { calls.push_back({"logout", "", "", nullptr, "", {}}); }

    // The oldest unanswered call of the kind (and path or action, when given).
    call* open(const std::string& kind, const std::string& what = "") {
        for (auto& c : calls)
            if (!c.answered && c.kind == kind && (what.empty() || c.what == what)) return &c;
        return nullptr;
    }
    int count(const std::string& kind, const std::string& what = "") const {
        int n = 0;
        for (const auto& c : calls)
            if (c.kind == kind && (what.empty() || c.what == what)) ++n;
        return n;
    }

    // The device's answers; false when no such call is waiting.
    bool grant_login() { return answer("login", "", {{"type", "session"}, {"phase", "login"}, {"isError", false}, {"ticket_id", ""}}); }
    bool refuse_login(const std::string& phase = "loginFailed") {
        return answer("login", "", {{"type", "session"}, {"phase", phase}, {"isError", true}, {"ticket_id", ""}});
    }
    bool reply(const std::string& path, const nlohmann::json& body, bool is_error = false) {
        return answer_ticketed("request", path, body.dump(), is_error);
    }
    bool complete_dialog(const std::string& action, const nlohmann::json& body = nlohmann::json::object()) {
        return answer_ticketed("dialog", action, body.dump(), false);
    }
    bool cancel_dialog(const std::string& action) { return answer_ticketed("dialog", action, "", true); }
    // Any event at all, to the listener of the latest call.
    void raise(const nlohmann::json& event) {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->listener) {
                auto l = it->listener;
                l(event);
                return;
            }
    }

    std::vector<call> calls;

private:
    bool answer_ticketed(const std::string& kind, const std::string& what, const std::string& response, bool is_error) {
        call* c = open(kind, what);
        if (!c) return false;
        return answer(kind, what, {{"type", "request"}, {"isError", is_error}, {"response", response}, {"ticket_id", c->ticket}});
    }
    bool answer(const std::string& kind, const std::string& what, const nlohmann::json& event) {
        call* c = open(kind, what);
        if (!c) return false;
        c->answered = true;
        auto l = c->listener;  // the call list may grow while the listener runs
        if (l) l(event);
        return true;
    }
};

}  // namespace test
