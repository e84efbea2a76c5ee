#pragma once
// How long an object is there, for the callbacks it hands out: timers, listeners, replies
// of services. Hold one as the LAST member of the class, so it ends before any other member
// is destroyed; a callback wrapped by guard() then does nothing once its owner is going.
//
//     class popup {
//         ...
//         platform::lifetime _life;  // last
//     };
//     timers.after(_life.ref(), 300, [this] { close(); });  // dropped with the popup
//     sound.play(clip, _life.guard([this](const platform::play_end&) { ended(); }));
//     bus.add_listener("tap", _life.guard_or(false, [this](platform::event& e) { return tap(e); }));
//
// A lifetime belongs to one object: copying or moving the object gives the new object a
// lifetime of its own, since the callbacks handed out so far point at the old one.
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// What timers and transitions are keyed by: once it expires, what it started is dropped.
using owner_ref = std::weak_ptr<const void>;

class lifetime {
public:
    lifetime() = default;
    lifetime(const lifetime&) {}
    lifetime(lifetime&&) noexcept {}
    lifetime& operator=(const lifetime&) { return *this; }
    lifetime& operator=(lifetime&&) noexcept { return *this; }
    ~lifetime() = default;

    // fn (returning nothing), called only while the owner is there.
    template <class F>
    auto guard(F fn) const {
        return [w = _weak, fn = std::move(fn)](auto&&... args) mutable {
            static_assert(std::is_void_v<decltype(fn(std::forward<decltype(args)>(args)...))>,
                          "a callable that returns a value needs guard_or(result, fn)");
            // Checked without locking: a lock held through the call would make the owner
            // look alive to guards called while it is destroyed inside fn.
            if (!w.expired()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    // fn, called only while the owner is there; `otherwise` once it is gone.
    template <class R, class F>
    auto guard_or(R otherwise, F fn) const {
        return [w = _weak, otherwise = std::move(otherwise), fn = std::move(fn)](auto&&... args) mutable -> R {
            if (w.expired()) return otherwise;
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // fn while the owner is there; once it is gone, `fallback` with the same arguments (an
    // operation that hands its work back to the one it replaced, say).
    template <class F, class G>
    auto guard_else(F fn, G fallback) const {
        return [w = _weak, fn = std::move(fn), fallback = std::move(fallback)](auto&&... args) mutable {
            if (w.expired()) return fallback(std::forward<decltype(args)>(args)...);
            return fn(std::forward<decltype(args)>(args)...);
        };
    }

    // The owner of timers and transitions started for this object.
    owner_ref ref() const { return _weak; }
    // The key of those timers and transitions, for scheduler::cancel_owned_by.
    const void* key() const { return _token.get(); }

    // A weak pointer to the owner itself (pass `this`), for code that must reach the owner
    // later: it locks to the owner while the owner is there and to nothing once it is gone.
    // Locking keeps neither the owner nor its guards alive past the owner's end.
    template <class T>
    std::weak_ptr<T> weak(T* self) const {
        return _token ? std::shared_ptr<T>(_token, self) : std::shared_ptr<T>();
    }

    // Ends the lifetime now, for a destructor that must silence its guards before its own
    // body runs. What was handed out, and what is handed out later, does nothing.
    void end() { _token.reset(); }
    bool ended() const { return !_token; }

private:
    std::shared_ptr<int> _token = std::make_shared<int>(0);
    // Kept after end() so refs handed out later still read as "owner gone", never "no owner".
    std::weak_ptr<int> _weak = _token;
};

}  // namespace platform
