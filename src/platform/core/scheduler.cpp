#include "platform/core/scheduler.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>

namespace platform {

namespace {

// A weak pointer that was never given an owner shares no control block with an empty one;
// an expired one does. That tells "no owner" from "owner gone".
bool holds_owner(const owner_ref& o) {
    owner_ref none;
    return o.owner_before(none) || none.owner_before(o);
}

struct prop_name {
    std::optional<double> transition_params::*value;
    double display_object::*field;
};
constexpr prop_name animated_props[] = {
    {&transition_params::x, &display_object::x},
    {&transition_params::y, &display_object::y},
    {&transition_params::x_scale, &display_object::x_scale},
    {&transition_params::y_scale, &display_object::y_scale},
    {&transition_params::rotation, &display_object::rotation},
    {&transition_params::alpha, &display_object::alpha},
};

}  // namespace

void scheduler::guarded(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        std::cerr << "platform: " << what << " failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: " << what << " failed\n";
    }
}

bool scheduler::owner_gone(bool has_owner, const owner_ref& owner) {
    return has_owner && owner.expired();
}

// ---- timers

timer_id scheduler::after(const owner_ref& owner, int64_t delay_ms, std::function<void()> fn, int iterations) {
    if (!fn) return 0;
    timer t;
    t.delay = std::max<int64_t>(0, delay_ms);
    t.due = _now + t.delay;
    t.remaining = std::max(0, iterations);
    t.fn = std::make_shared<std::function<void()>>(std::move(fn));
    t.has_owner = holds_owner(owner);
    t.owner_key = owner.lock().get();
    t.owner = std::move(owner);
    timer_id id = _next++;
    _timers.emplace(id, std::move(t));
    return id;
}

bool scheduler::timer_live(const timer& t) const {
    return !owner_gone(t.has_owner, t.owner);
}

bool scheduler::cancel(timer_id id) {
    return _timers.erase(id) > 0;
}

bool scheduler::pause(timer_id id) {
    auto it = _timers.find(id);
    if (it == _timers.end() || it->second.paused || !timer_live(it->second)) return false;
    it->second.paused = true;
    it->second.paused_left = std::max<int64_t>(0, it->second.due - _now);
    return true;
}

bool scheduler::resume(timer_id id) {
    auto it = _timers.find(id);
    if (it == _timers.end() || !it->second.paused || !timer_live(it->second)) return false;
    it->second.paused = false;
    it->second.due = _now + it->second.paused_left;
    return true;
}

bool scheduler::is_active(timer_id id) const {
    auto it = _timers.find(id);
    return it != _timers.end() && timer_live(it->second);
}

bool scheduler::fire_timers() {
    // Only the timers due when the step begins fire in it, each once: a timer made or
    // resumed by a callback waits for the next step, so a zero delay cannot spin.
    std::vector<std::pair<int64_t, timer_id>> due;
    for (const auto& [id, t] : _timers)
        if (!t.paused && t.due <= _now) due.emplace_back(t.due, id);
    std::sort(due.begin(), due.end());
    bool fired = false;
    for (const auto& [when, id] : due) {
        auto it = _timers.find(id);
        if (it == _timers.end()) continue;  // cancelled by an earlier callback
        timer& t = it->second;
        if (!timer_live(t)) {
            _timers.erase(it);
            continue;
        }
        if (t.paused) continue;
        auto fn = t.fn;
        // The bookkeeping is done before the call, so the callback sees its timer as it
        // will be afterwards (a last call already gone, cancel answering false).
        if (t.remaining == 1) {
            _timers.erase(it);
        } else {
            if (t.remaining > 1) --t.remaining;
            t.due += t.delay;
        }
        fired = true;
        guarded(*fn, "timer callback");
    }
    return fired;
}

// ---- transitions

transition_id scheduler::to(const owner_ref& owner, const object_ptr& obj, transition_params p) {
    p.owner = owner;
    return add_transition(obj, std::move(p), false);
}

transition_id scheduler::from(const owner_ref& owner, const object_ptr& obj, transition_params p) {
    p.owner = owner;
    return add_transition(obj, std::move(p), true);
}

transition_id scheduler::add_transition(const object_ptr& obj, transition_params p, bool reverse) {
    if (!obj || obj->removed()) return 0;
    transition t;
    t.target = obj;
    t.target_key = obj.get();
    t.start = _now + std::max<int64_t>(0, p.delay);
    t.time = std::max<int64_t>(0, p.time);
    t.easing = p.easing;
    t.reverse = reverse;
    t.delta = p.delta;
    t.on_complete = std::move(p.on_complete);
    t.has_owner = holds_owner(p.owner);
    t.owner_key = p.owner.lock().get();
    t.owner = std::move(p.owner);
    for (const auto& n : animated_props)
        if (const auto& v = p.*n.value) t.props.push_back({n.field, *v});
    if (reverse) {
        // The object shows the given values at once; where it stands now is where it ends.
        for (auto& pr : t.props) {
            pr.to = (*obj).*pr.field;
            pr.from = t.delta ? pr.to + pr.given : pr.given;
            (*obj).*pr.field = pr.from;
        }
    }
    transition_id id = _next++;
    _transitions.emplace(id, std::move(t));
    return id;
}

bool scheduler::cancel_transition(transition_id id) {
    return _transitions.erase(id) > 0;
}

void scheduler::cancel_transitions_of(const display_object* obj) {
    std::erase_if(_transitions, [obj](const auto& kv) { return kv.second.target_key == obj; });
}

void scheduler::cancel_owned_by(const void* owner) {
    if (!owner) return;
    std::erase_if(_timers, [owner](const auto& kv) { return kv.second.owner_key == owner; });
    std::erase_if(_transitions, [owner](const auto& kv) { return kv.second.owner_key == owner; });
}

object_ptr scheduler::live_target(const transition& t) const {
    if (owner_gone(t.has_owner, t.owner)) return nullptr;
    auto obj = t.target.lock();
    if (!obj || obj->removed()) return nullptr;
    return obj;
}

void scheduler::begin(transition& t, display_object& obj) {
    t.started = true;
    if (t.reverse) return;
    for (auto& pr : t.props) {
        pr.from = obj.*pr.field;
        pr.to = t.delta ? pr.from + pr.given : pr.given;
    }
}

bool scheduler::step(transition& t, display_object& obj) {
    if (!t.started) {
        if (_now < t.start) return true;
        begin(t, obj);
    }
    double progress = t.time <= 0 ? 1.0 : double(_now - t.start) / double(t.time);
    if (progress >= 1) {
        // The exact end values, whatever the curve's rounding.
        for (const auto& pr : t.props) obj.*pr.field = pr.to;
        return false;
    }
    double eased = (t.easing ? t.easing : easing::linear)(std::max(0.0, progress));
    for (const auto& pr : t.props) obj.*pr.field = pr.from + (pr.to - pr.from) * eased;
    return true;
}

bool scheduler::step_transitions() {
    // Transitions started by a completion in this step begin moving at the next one.
    bool moved = false;
    std::vector<transition_id> ids;
    ids.reserve(_transitions.size());
    for (const auto& kv : _transitions) ids.push_back(kv.first);
    for (transition_id id : ids) {
        auto it = _transitions.find(id);
        if (it == _transitions.end()) continue;
        auto obj = live_target(it->second);
        if (!obj) {
            _transitions.erase(it);
            continue;
        }
        bool going = step(it->second, *obj);
        // One still waiting out its delay has touched nothing yet.
        moved = moved || it->second.started;
        if (going) continue;
        auto done = std::move(it->second.on_complete);
        _transitions.erase(it);
        guarded(done, "transition completion");
    }
    return moved;
}

// ---- the step

bool scheduler::update(int64_t now) {
    _now = now;
    std::erase_if(_timers, [this](const auto& kv) { return !timer_live(kv.second); });
    bool fired = fire_timers();
    bool moved = step_transitions();
    return fired || moved;
}

int64_t scheduler::next_due() const {
    int64_t best = -1;
    auto consider = [&best](int64_t t) { best = best < 0 ? t : std::min(best, t); };
    for (const auto& [id, t] : _timers)
        if (!t.paused && timer_live(t)) consider(t.due);
    // A running transition has work at every step; a delayed one when its delay ends.
    for (const auto& [id, t] : _transitions)
        if (live_target(t)) consider(t.started ? _now : t.start);
    return best;
}

size_t scheduler::timer_count() const {
    return std::count_if(_timers.begin(), _timers.end(), [this](const auto& kv) { return timer_live(kv.second); });
}

size_t scheduler::transition_count() const {
    return std::count_if(_transitions.begin(), _transitions.end(),
                         [this](const auto& kv) { return live_target(kv.second) != nullptr; });
}

}  // namespace platform
