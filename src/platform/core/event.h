#pragma once
// Events of the display tree, the scene manager and the runtime bus.
// One struct serves every kind: the platform fills the fields its kind uses and
// puts anything else in `data`, so framework notices travel the same road.
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class display_object;

struct event {
    std::string name;   // "touch", "tap", "enterFrame", "kobaltixEvent", "createScene", ...
    std::string phase;  // touch: "began", "moved", "ended", "cancelled"; framework: its phase
    double x = 0, y = 0;              // content coordinates
    double x_start = 0, y_start = 0;  // where the touch began
    int num_taps = 0;
    int64_t time = 0;                 // the loop clock, in milliseconds
    display_object* target = nullptr;  // only valid while the event is delivered
    nlohmann::json data = nlohmann::json::object();
};

// A listener answers true when it consumed the event.
using listener = std::function<bool(event&)>;
using listener_id = uint64_t;

class event_target;

// A listener for as long as this handle is held: it is removed when the handle goes, is
// reset or is moved over. Removing it from a target already gone does nothing.
class subscription {
public:
    subscription() = default;
    subscription(subscription&& other) noexcept;
    subscription& operator=(subscription&& other) noexcept;
    subscription(const subscription&) = delete;
    subscription& operator=(const subscription&) = delete;
    ~subscription() { reset(); }

    // Removes the listener now.
    void reset();
    // True while it holds a listener (its target may have gone since).
    explicit operator bool() const { return _id != 0; }

private:
    friend class event_target;
    subscription(std::weak_ptr<event_target> target, listener_id id) : _target(std::move(target)), _id(id) {}
    std::weak_ptr<event_target> _target;
    listener_id _id = 0;
};

// Anything that takes listeners by event name: display objects, scenes, the runtime bus.
class event_target {
public:
    virtual ~event_target() = default;

    // The listener stays until the subscription goes.
    [[nodiscard]] subscription listen(const std::string& name, listener fn);
    // The same, removed by hand with remove_listener.
    listener_id add_listener(const std::string& name, listener fn);
    void remove_listener(listener_id id);
    void remove_listeners(const std::string& name);
    bool has_listener(const std::string& name) const;

    // Calls the listeners of ev.name in the order they were added; true when one consumed it.
    // A listener may add or remove listeners while it runs: one added waits for the next
    // event, one removed is not called again, in this event or later.
    bool dispatch(event& ev);
    // The same, except that every listener hears it; true when any consumed it.
    bool broadcast(event& ev);

private:
    bool deliver(event& ev, bool stop_when_consumed);
    bool is_registered(listener_id id) const;
    struct entry {
        listener_id id;
        std::string name;
        std::shared_ptr<listener> fn;
    };
    std::vector<entry> _listeners;
    listener_id _next_id = 1;
    lifetime _life;  // what subscriptions hold: last, so they find the target gone first
};

}  // namespace platform
