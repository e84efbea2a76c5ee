/*
 * Keeps a lasting record of each alert shown and, apart from it, the listeners of those still
 * open. Clicks and cancels meet in one closing step, which marks the record closed, takes the
 * listener out and then runs it, so an alert is answered at most once. A click without a handle
 * goes to the newest open alert.
 */
#include "support/fake_native_dialogs.h"

#include <algorithm>

namespace platform {

alert_handle fake_native_dialogs::show_native_alert(const std::string& title, const std::string& message,
                                                    const std::vector<std::string>& buttons, alert_listener listener) {
    alert_handle h = _next++;
    _shown.push_back({h, title, message, buttons, _now ? _now() : 0, true});
    _listeners.emplace_back(h, std::move(listener));
    return h;
}

// The pointer goes into _shown, so the next alert shown may leave it dangling.
fake_native_dialogs::shown_alert* fake_native_dialogs::find_open(alert_handle handle) {
    auto it = std::find_if(_shown.begin(), _shown.end(),
                           [&](const shown_alert& a) { return a.handle == handle && a.open; });
    return it == _shown.end() ? nullptr : &*it;
}

const fake_native_dialogs::shown_alert* fake_native_dialogs::top() const {
    auto it = std::find_if(_shown.rbegin(), _shown.rend(), [](const shown_alert& a) { return a.open; });
    return it == _shown.rend() ? nullptr : &*it;
}

alert_handle fake_native_dialogs::top_handle() const {
    const auto* t = top();
    return t ? t->handle : no_alert;
}

size_t fake_native_dialogs::open_alert_count() const {
    return static_cast<size_t>(std::count_if(_shown.begin(), _shown.end(), [](const shown_alert& a) { return a.open; }));
}

bool fake_native_dialogs::finish(alert_handle handle, const event& ev) {
    auto* a = find_open(handle);
    if (!a) return false;
    a->open = false;
    // An open alert still has its listener entry, since both end here together; the search
    // therefore finds one.
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& p) { return p.first == handle; });
    alert_listener fn = std::move(it->second);
    _listeners.erase(it);
    // Closed before the answer, as on the device: the listener may show the next alert.
    if (!answer(fn, ev)) ++_failures;
    return true;
}

bool fake_native_dialogs::click(int index, alert_handle handle) {
    if (!handle) handle = top_handle();
    auto* a = find_open(handle);
    // An unknown or closed alert counts as zero buttons, so any index fails. With two buttons, 0
    // and 3 are refused.
    size_t shown_buttons = a ? std::min(a->buttons.size(), max_buttons) : 0;
    if (index < 1 || static_cast<size_t>(index) > shown_buttons) return false;
    return finish(handle, alert_clicked_event(index));
}

bool fake_native_dialogs::cancel_alert(alert_handle handle) { return finish(handle, alert_cancelled_event()); }

void fake_native_dialogs::set_activity_indicator(bool on) {
    _indicator_calls.push_back(on);
    _indicator = on;
}

}  // namespace platform
