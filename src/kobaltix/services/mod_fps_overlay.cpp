#include "kobaltix/services/mod_fps_overlay.h"

#include "platform/services/engine.h"

#include <cstdio>

namespace kx {

mod_fps_overlay::mod_fps_overlay(registry& reg) : _eng(reg.engine()) {}

mod_fps_overlay::~mod_fps_overlay() {
    if (_timer) _eng.timers().cancel(_timer);
    if (is_open()) _view->remove_self();
}

std::string mod_fps_overlay::text_for(int64_t frames, size_t bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "FPS %lld  TEX %.1f MB", static_cast<long long>(frames),
                  static_cast<double>(bytes) / (1024.0 * 1024.0));
    return buf;
}

void mod_fps_overlay::open() {
    if (is_open()) return;
    _view = std::make_shared<platform::group>();
    _view->id = "kx_fps_overlay";
    auto bg = _view->make<platform::rect>(260, 34);
    bg->anchor_x = bg->anchor_y = 0;
    bg->fill = {0, 0, 0, 0.6f};
    platform::text_style st;
    st.font = "Helvetica-Bold";
    st.size = 20;
    st.wrap = false;
    _label = _view->make<platform::text>(text_for(0, 0), st);
    _label->anchor_x = _label->anchor_y = 0;
    _label->x = 8;
    _label->y = 6;
    _label->fill = {0.4f, 1, 0.4f, 1};
    _eng.stage()->insert(_view);
    _last_frames = _eng.frame_count();
    // The module holds the view, so the timer ends by hand: here, at the update after the
    // view has left the screen, and with the module.
    if (_timer) _eng.timers().cancel(_timer);
    _timer = _eng.timers().after(_view, update_ms, [this] { update(); }, 0);
}

void mod_fps_overlay::update() {
    if (!is_open()) {
        // Taken off the screen: nothing more to count, and no reason to wake the loop.
        _eng.timers().cancel(_timer);
        _timer = 0;
        return;
    }
    int64_t frames = _eng.frame_count() - _last_frames;
    _last_frames = _eng.frame_count();
    auto* r = _eng.get_renderer();
    _label->set_text(text_for(frames, r ? r->texture_bytes() : 0));
}

}  // namespace kx
