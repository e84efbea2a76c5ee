#include "platform/core/event.h"

#include <algorithm>
#include <utility>

namespace platform {

subscription::subscription(subscription&& other) noexcept
    : _target(std::move(other._target)), _id(std::exchange(other._id, 0)) {}

subscription& subscription::operator=(subscription&& other) noexcept {
    if (this != &other) {
        reset();
        _target = std::move(other._target);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void subscription::reset() {
    if (auto target = _target.lock()) target->remove_listener(_id);
    _target.reset();
    _id = 0;
}

subscription event_target::listen(const std::string& name, listener fn) {
    return subscription(_life.weak(this), add_listener(name, std::move(fn)));
}

listener_id event_target::add_listener(const std::string& name, listener fn) {
    listener_id id = _next_id++;
    _listeners.push_back({id, name, std::make_shared<listener>(std::move(fn))});
    return id;
}

void event_target::remove_listener(listener_id id) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const entry& e) { return e.id == id; });
    if (it == _listeners.end()) return;
    // Destroyed once the list is whole again: what the listener held (a subscription, say)
    // may remove listeners of this target as it goes.
    auto gone = std::move(it->fn);
    _listeners.erase(it);
}

void event_target::remove_listeners(const std::string& name) {
    std::vector<entry> kept, gone;  // gone: destroyed after the list is whole again
    for (auto& e : _listeners) (e.name == name ? gone : kept).push_back(std::move(e));
    _listeners = std::move(kept);
}

bool event_target::has_listener(const std::string& name) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [&](const entry& e) { return e.name == name; });
}

bool event_target::dispatch(event& ev) { return deliver(ev, true); }

bool event_target::broadcast(event& ev) { return deliver(ev, false); }

bool event_target::deliver(event& ev, bool stop_when_consumed) {
    // Snapshot: listeners added during delivery wait for the next event. One removed by an
    // earlier listener of this event is not called; one that removes itself finishes (the
    // shared_ptr keeps its function alive).
    std::vector<std::pair<listener_id, std::shared_ptr<listener>>> calls;
    for (const auto& e : _listeners)
        if (e.name == ev.name) calls.emplace_back(e.id, e.fn);
    bool consumed = false;
    for (auto& [id, fn] : calls) {
        if (!is_registered(id)) continue;
        consumed = (*fn)(ev) || consumed;
        if (consumed && stop_when_consumed) break;
    }
    return consumed;
}

bool event_target::is_registered(listener_id id) const {
    return std::any_of(_listeners.begin(), _listeners.end(), [id](const entry& e) { return e.id == id; });
}

}  // namespace platform
