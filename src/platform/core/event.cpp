#include "platform/core/event.h"

#include <algorithm>

namespace platform {

listener_id event_target::add_listener(const std::string& name, listener fn) {
    listener_id id = _next_id++;
    _listeners.push_back({id, name, std::make_shared<listener>(std::move(fn))});
    return id;
}

void event_target::remove_listener(listener_id id) {
    std::erase_if(_listeners, [id](const entry& e) { return e.id == id; });
}

void event_target::remove_listeners(const std::string& name) {
    std::erase_if(_listeners, [&](const entry& e) { return e.name == name; });
}

bool event_target::has_listener(const std::string& name) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const entry& e) { return e.name == name; });
}

bool event_target::dispatch(event& ev) {
    // Snapshot: listeners added during delivery wait for the next event, removed ones
    // still finish this one (the shared_ptr keeps the function alive).
    std::vector<std::shared_ptr<listener>> calls;
    for (const auto& e : _listeners)
        if (e.name == ev.name) calls.push_back(e.fn);
    for (auto& fn : calls)
        if ((*fn)(ev)) return true;
    return false;
}

}  // namespace platform
