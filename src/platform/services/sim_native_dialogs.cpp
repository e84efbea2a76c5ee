#include "platform/services/sim_native_dialogs.h"

#include "platform/services/engine.h"
#include "platform/services/sim_alert_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

bool swallow(event&) { return true; }

void set_pressed(group& button, bool pressed) {
    if (auto* box_r = dynamic_cast<rect*>(button.find(alert_ids::button_box))) box_r->fill = button_box_fill(pressed);
}

}  // namespace

sim_native_dialogs::sim_native_dialogs(engine& eng) : _engine(eng) {
    _key_listener = _engine.runtime().listen("key", _life.guard_or(false, [this](event& ev) { return on_key(ev); }));
}

sim_native_dialogs::~sim_native_dialogs() {
    for (auto& a : _open) a.view->remove_self();
    _open.clear();
    set_activity_indicator(false);
}

alert_handle sim_native_dialogs::show_native_alert(const std::string& title, const std::string& message,
                                                   const std::vector<std::string>& buttons, alert_listener listener) {
    alert_handle h = _next++;
    auto parts = build_alert_view(title, message, buttons, _engine.content_width(), _engine.content_height());
    parts.backdrop->add_listener("touch", swallow);
    parts.backdrop->add_listener("tap", swallow);
    for (size_t i = 0; i < parts.buttons.size(); ++i) {
        auto& b = parts.buttons[i];
        b->add_listener("touch", button_listener(h, static_cast<int>(i) + 1, b));
        b->add_listener("tap", swallow);
    }
    _engine.native_layer()->insert(parts.view);
    _open.push_back({h, parts.view, std::move(listener)});
    return h;
}

// A press counts where the finger lifts on the button it went down on, as on a phone: a
// finger that slides off lets the button go without answering.
listener sim_native_dialogs::button_listener(alert_handle handle, int number, const std::weak_ptr<group>& button) {
    return _life.guard_or(true, [this, handle, number, button](event& ev) {
        auto b = button.lock();
        if (!b || b->removed()) return true;
        bool inside = b->content_bounds().contains(ev.x, ev.y);
        if (ev.phase == "began") {
            _engine.input().set_focus(b.get());
            set_pressed(*b, true);
        } else if (ev.phase == "moved") {
            set_pressed(*b, inside);
        } else {
            set_pressed(*b, false);
            if (ev.phase == "ended" && inside) close(handle, alert_clicked_event(number));
        }
        return true;
    });
}

bool sim_native_dialogs::on_key(const event& ev) {
    if (_open.empty()) return false;
    // The key goes up at the end of a press: dismissing then leaves no half press to the app.
    if (ev.data.value("keyName", "") == "back" && ev.phase == "up") close(_open.back().handle, alert_cancelled_event());
    return true;
}

bool sim_native_dialogs::close(alert_handle handle, const event& answer_ev) {
    auto it = std::find_if(_open.begin(), _open.end(), [&](const open_alert& a) { return a.handle == handle; });
    if (it == _open.end()) return false;
    open_alert gone = std::move(*it);
    _open.erase(it);
    gone.view->remove_self();
    answer(gone.listener, answer_ev);
    return true;
}

bool sim_native_dialogs::cancel_alert(alert_handle handle) { return close(handle, alert_cancelled_event()); }

std::shared_ptr<group> sim_native_dialogs::alert_view(alert_handle handle) const {
    auto it = std::find_if(_open.begin(), _open.end(), [&](const open_alert& a) { return a.handle == handle; });
    return it == _open.end() ? nullptr : it->view;
}

void sim_native_dialogs::set_activity_indicator(bool on) {
    if (on == activity_indicator()) return;
    if (!on) {
        _engine.timers().cancel(_spin_timer);
        _indicator->remove_self();
        _indicator.reset();
        return;
    }
    _indicator = build_activity_indicator(_engine.content_width(), _engine.content_height());
    _engine.native_layer()->insert(_indicator);
    _spin_timer = _engine.timers().after(_life.ref(), spin_step_ms, [this] { spin(); }, 0);
}

void sim_native_dialogs::spin() {
    if (!_indicator) return;
    if (auto* spinner = _indicator->find(activity_spinner_id))
        spinner->rotation = std::fmod(spinner->rotation + 360.0 / spinner_spokes, 360.0);
}

void sim_native_dialogs::open_url(const std::string& url) { std::printf("open url: %s\n", url.c_str()); }

}  // namespace platform
