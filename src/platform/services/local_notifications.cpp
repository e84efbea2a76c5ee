/*
 * Keeps two records of notification requests: a pending list that cancelling empties, and a
 * history that only grows.
 */
#include "platform/services/local_notifications.h"

#include <utility>

namespace platform {

uint64_t local_notifications::schedule(std::string text, int64_t delay_s, std::string sound, int64_t now_ms) {
    local_notification n{_next++, std::move(text), delay_s, std::move(sound), now_ms};
    // Copied here, before the history entry takes n's strings by move.
    _pending.push_back(n);
    _history.push_back({request::schedule, std::move(n)});
    return _pending.back().id;
}

void local_notifications::cancel_all() {
    _pending.clear();
    _history.push_back({request::cancel_all, {}});
}

}  // namespace platform
