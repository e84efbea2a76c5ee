/*
 * Raises and removes one stage-level rectangle that swallows input, switching the platform's
 * activity indicator along with it; set_busy acts on changes alone, so each raise is matched by
 * one take-down.
 */
#include "kobaltix/dialogs/mod_busy.h"

namespace kx {

mod_busy::mod_busy(registry& reg) : _engine(reg.engine()) {}

mod_busy::~mod_busy() {
    // Without this the stage would keep the rectangle and the indicator would stay on after the
    // module is gone.
    if (_is_busy) take_down();
}

bool mod_busy::set_busy(bool on) {
    if (on == _is_busy) return false;
    if (on) raise();
    else take_down();
    return true;
}

void mod_busy::raise() {
    _is_busy = true;
    double w = _engine.content_width(), h = _engine.content_height();
    _bg_rect = _engine.stage()->make<platform::rect>(w, h);
    _bg_rect->id = "kx_busy";
    _bg_rect->x = w / 2;
    _bg_rect->y = h / 2;
    _bg_rect->fill = {0.0f, 0.0f, 0.0f, 0.6f};
    _bg_rect->hit_testable = true;
    auto swallow = [](platform::event&) { return true; };
    _touch_listener = _bg_rect->listen("touch", swallow);
    _tap_listener = _bg_rect->listen("tap", swallow);
    _engine.dialogs().set_activity_indicator(true);
}

void mod_busy::take_down() {
    _engine.dialogs().set_activity_indicator(false);
    _touch_listener.reset();
    _tap_listener.reset();
    _bg_rect->remove_self();
    _bg_rect.reset();
    _is_busy = false;
}

}  // namespace kx
