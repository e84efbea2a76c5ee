#pragma once
// The phone's analytics library: started once with the app's key, then given events, each a
// name and a flat table of parameters (texts and numbers). The desktop has no such service,
// so the simulator's substitute drops everything; the tests put in the recording fake, which
// plays the device's side.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform {

class analytics_service {
public:
    analytics_service() = default;
    virtual ~analytics_service() = default;
    analytics_service(const analytics_service&) = delete;
    analytics_service& operator=(const analytics_service&) = delete;

    virtual void start(const std::string& key) = 0;
    // params: a flat object; an empty one when the event has none.
    virtual void log_event(const std::string& name, const nlohmann::json& params) = 0;
};

// The simulator's: nothing leaves the desktop.
class silent_analytics_service : public analytics_service {
public:
    void start(const std::string&) override {}
    void log_event(const std::string&, const nlohmann::json&) override {}
};

// For tests: keeps the key it was started with and every event, in order.
class recording_analytics_service : public analytics_service {
public:
    struct logged_event {
        std::string name;
        nlohmann::json params;
    };

    void start(const std::string& key) override { _keys.push_back(key); }
    void log_event(const std::string& name, const nlohmann::json& params) override {
        _events.push_back({name, params});
    }

    // Every start, in order: more than one means the service was started twice.
    const std::vector<std::string>& starts() const { return _keys; }
    bool started() const { return !_keys.empty(); }
    const std::vector<logged_event>& events() const { return _events; }

private:
    std::vector<std::string> _keys;
    std::vector<logged_event> _events;
};

}  // namespace platform
