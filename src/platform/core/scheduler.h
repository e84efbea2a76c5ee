#pragma once
// Timers and transitions: one scheduler per loop, stepped once a frame with the loop's time.
// Both are keyed by an owner (a weak pointer, usually a platform::lifetime's ref()): when the
// owner is gone, what it started is dropped unfired. Transitions are also dropped when their
// object is removed.
#include "platform/core/display_object.h"
#include "platform/core/easing.h"
#include "platform/core/lifetime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

using timer_id = uint64_t;
using transition_id = uint64_t;

struct transition_params {
    int64_t time = 500;  // ms
    int64_t delay = 0;   // ms
    easing_fn easing = nullptr;  // nullptr is linear
    std::optional<double> x, y, x_scale, y_scale, rotation, alpha;
    bool delta = false;  // the values are added to the current ones
    std::function<void()> on_complete;
    owner_ref owner;  // set by the owned forms of to() and from()
};

class scheduler {
public:
    // Calls fn after delay_ms, `iterations` times (0 or less: for ever), each delay_ms apart,
    // for as long as its owner is there. A timer fires at most once per step.
    timer_id after(const owner_ref& owner, int64_t delay_ms, std::function<void()> fn, int iterations = 1);
    // All three answer false for an unknown, finished or cancelled timer and do nothing else.
    bool cancel(timer_id id);
    bool pause(timer_id id);
    bool resume(timer_id id);
    // A paused timer is still active: it has calls left to make.
    bool is_active(timer_id id) const;

    // Moves obj from its current values to those given, for as long as owner is there.
    transition_id to(const owner_ref& owner, const object_ptr& obj, transition_params p);
    // Sets obj to the values given, then moves it back to the values it had.
    transition_id from(const owner_ref& owner, const object_ptr& obj, transition_params p);
    bool cancel_transition(transition_id id);
    void cancel_transitions_of(const display_object* obj);
    // Timers and transitions whose owner is this object.
    void cancel_owned_by(const void* owner);

    // Fires the timers due at `now` (earliest first) and moves every transition to `now`.
    // A callback that throws is logged and dropped; the step goes on. True when it did
    // anything that can change the screen: a timer fired, or a transition moved or ended.
    bool update(int64_t now);
    int64_t now() const { return _now; }
    // Moves the clock forward without firing anything, so timers and transitions made before
    // the next update (by input handlers, say) count from the frame's own time.
    void set_now(int64_t now) {
        if (now > _now) _now = now;
    }
    // Time of the earliest timer or transition still to do something, or -1.
    int64_t next_due() const;

    size_t timer_count() const;
    size_t transition_count() const;

private:
    struct timer {
        int64_t due = 0;
        int64_t delay = 0;
        int remaining = 1;  // <= 0: for ever
        bool paused = false;
        int64_t paused_left = 0;
        // Shared so a callback that cancels its own timer does not destroy itself mid-call.
        std::shared_ptr<std::function<void()>> fn;
        owner_ref owner;
        const void* owner_key = nullptr;  // kept apart so cancel_owned_by needs no lock
        bool has_owner = false;
    };
    struct prop {
        double display_object::*field;
        double given;  // as passed in, before delta or the start values are known
        double from = 0, to = 0;
    };
    struct transition {
        object_ref target;
        const display_object* target_key = nullptr;
        int64_t start = 0;  // after the delay
        int64_t time = 0;
        easing_fn easing = nullptr;
        bool started = false;
        bool reverse = false;  // `from`: the end points were fixed when it was made
        bool delta = false;
        std::vector<prop> props;
        std::function<void()> on_complete;
        owner_ref owner;
        const void* owner_key = nullptr;
        bool has_owner = false;
    };
    transition_id add_transition(const object_ptr& obj, transition_params p, bool reverse);
    static void guarded(const std::function<void()>& fn, const char* what);
    static bool owner_gone(bool has_owner, const owner_ref& owner);
    bool timer_live(const timer& t) const;
    // The object a transition may still touch, or null when the transition must go.
    object_ptr live_target(const transition& t) const;
    void begin(transition& t, display_object& obj);
    bool fire_timers();
    bool step_transitions();
    // Moves one transition to `_now`; false once it has reached its end.
    bool step(transition& t, display_object& obj);

    int64_t _now = 0;
    uint64_t _next = 1;
    std::map<timer_id, timer> _timers;
    std::map<transition_id, transition> _transitions;
};

}  // namespace platform
