#pragma once
// The phone's local notifications: a text with a sound, shown by the system after a delay
// even when the app is not running. The desktop has no such system, so this service only
// keeps what the app asked for: what is pending, and every schedule and cancel in order,
// which is what a test checks and what a device would have been told.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct local_notification {
    uint64_t id = 0;
    std::string text;
    int64_t delay_s = 0;  // seconds from the moment it was scheduled
    std::string sound;    // a sound file of the app; "" for the system's own
    int64_t scheduled_at_ms = 0;  // the loop clock's time when it was asked for
};

class local_notifications {
public:
    // What the app asked for, in order.
    struct request {
        enum kind_t { schedule, cancel_all } kind;
        local_notification notification;  // schedule only
    };

    uint64_t schedule(std::string text, int64_t delay_s, std::string sound, int64_t now_ms = 0);
    // Every pending notification of the app goes.
    void cancel_all();

    const std::vector<local_notification>& pending() const { return _pending; }
    const std::vector<request>& history() const { return _history; }

private:
    std::vector<local_notification> _pending;
    std::vector<request> _history;
    uint64_t _next = 1;
};

}  // namespace platform
