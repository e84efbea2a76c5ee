#include "platform/controls/button.h"

#include "platform/services/engine.h"
#include "platform/controls/scroll_view.h"

#include <algorithm>
#include <iostream>

namespace platform {

button::button(engine& eng, button_options opts) : _eng(eng), _opts(std::move(opts)) {
    is_button = true;
    id = _opts.id;
    x = _opts.x;
    y = _opts.y;
    _on_event = std::move(_opts.on_event);
    build_looks();
    if (!_opts.label.empty()) set_label(_opts.label);
    add_listener("touch", [this](event& ev) { return on_touch(ev); });
}

std::shared_ptr<button> make_button(engine& eng, button_options opts) {
    return std::make_shared<button>(eng, std::move(opts));
}

// ---- looks

void button::build_looks() {
    const auto& o = _opts;
    if (!o.text_only) {
        if (o.sheet && o.nine_default) {
            _default_look = build_nine(*o.nine_default);
            if (o.nine_over) _over_look = build_nine(*o.nine_over);
        } else if (o.sheet && o.frame_default >= 0) {
            _default_look = build_picture(o.frame_default, {});
            if (o.frame_over >= 0) _over_look = build_picture(o.frame_over, {});
        } else if (!o.file_default.empty()) {
            _default_look = build_picture(-1, o.file_default);
            if (!o.file_over.empty()) _over_look = build_picture(-1, o.file_over);
        }
    }
    if (_default_look) insert(_default_look);
    if (_over_look) {
        _over_look->visible = false;
        insert(_over_look);
    }
    if (!_default_look && o.width > 0 && o.height > 0) {
        // A caption alone is a small target; a given size makes the whole box pressable.
        _hit_area = make<rect>(o.width, o.height);
        _hit_area->visible = false;
        _hit_area->hit_testable = true;
    }
}

std::shared_ptr<group> button::build_picture(int frame, const std::string& file) {
    auto look = std::make_shared<group>();
    if (frame >= 0) look->make<image>(_opts.sheet, frame);
    else look->make<image>(file);
    return look;
}

std::shared_ptr<group> button::build_nine(const nine_frames& f) {
    auto look = std::make_shared<group>();
    const auto& frames = _opts.sheet->frames;
    auto size_of = [&](int i) {
        return i >= 0 && i < static_cast<int>(frames.size()) ? frames[i] : image_sheet::frame{};
    };
    double l = size_of(f[0]).width, t = size_of(f[0]).height;
    double r = size_of(f[2]).width, b = size_of(f[6]).height;
    double w = _opts.width > 0 ? _opts.width : l + size_of(f[1]).width + r;
    double h = _opts.height > 0 ? _opts.height : t + size_of(f[3]).height + b;
    const double col_w[3] = {l, std::max(0.0, w - l - r), r};
    const double row_h[3] = {t, std::max(0.0, h - t - b), b};
    const double col_x[3] = {(l - w) / 2, (l - r) / 2, (w - r) / 2};
    const double row_y[3] = {(t - h) / 2, (t - b) / 2, (h - b) / 2};
    for (int i = 0; i < 9; ++i) {
        auto piece = look->make<image>(_opts.sheet, f[i]);
        piece->image_width = col_w[i % 3];
        piece->image_height = row_h[i / 3];
        piece->x = col_x[i % 3];
        piece->y = row_y[i / 3];
    }
    return look;
}

double button::look_width() const {
    if (_default_look) return _default_look->local_bounds().width();
    if (_hit_area) return _hit_area->rect_width;
    return _caption ? _caption->width() : 0;
}

double button::look_height() const {
    if (_default_look) return _default_look->local_bounds().height();
    if (_hit_area) return _hit_area->rect_height;
    return _caption ? _caption->height() : 0;
}

point button::child_origin() const {
    return {(0.5 - anchor_x) * look_width(), (0.5 - anchor_y) * look_height()};
}

void button::set_label(const std::string& s) {
    if (!_caption) {
        text_style st;
        st.font = _opts.font;
        st.size = _opts.font_size;
        _caption = make<text>(s, st);
        show_pressed(_pressed);
        return;
    }
    _caption->set_text(s);
}

std::string button::get_label() const { return _caption ? _caption->get_text() : std::string(); }

void button::show_pressed(bool on) {
    if (_over_look) {
        _default_look->visible = !on;
        _over_look->visible = on;
    }
    if (_caption) _caption->fill = on ? _opts.label_over_color.value_or(_opts.label_color) : _opts.label_color;
}

void button::set_enabled(bool on) {
    _enabled = on;
    if (on || !_pressed) return;
    _pressed = false;
    show_pressed(false);
}

// ---- touches

bool button::inside(double px, double py) const {
    double w = look_width(), h = look_height();
    point p = content_to_local(px, py);
    box b = w > 0 && h > 0 ? box{-anchor_x * w, -anchor_y * h, (1 - anchor_x) * w, (1 - anchor_y) * h} : local_bounds();
    return !b.empty() && b.contains(p.x, p.y);
}

bool button::on_touch(event& ev) {
    if (!_enabled) {
        _holding = false;
        return false;
    }
    auto keep = shared_from_this();  // a listener may take the button out of the tree
    if (ev.phase == "began") return begin_press(ev);
    if (!_holding) return false;  // a touch that began elsewhere passes over us
    if (ev.phase == "moved") return follow_press(ev);
    if (ev.phase == "ended") return end_press(ev);
    return cancel_press(ev);
}

bool button::begin_press(event& ev) {
    _holding = true;
    _pressed = true;
    show_pressed(true);
    _eng.input().set_focus(this);
    bool consumed = call_listener(ev, "began");
    if (_pressed && !removed() && _eng.input().focus() != this) cancel_press(ev);
    return consumed;
}

bool button::follow_press(event& ev) {
    if (!_pressed) {
        // Cancelled, but still ours: a drag may yet scroll the list we sit in.
        offer_drag_to_scroll_views(*this, ev);
        return true;
    }
    if (!inside(ev.x, ev.y)) {
        // A quick drag may leave the button before a scroll view around it has seen it;
        // the scroll view's taking over cancels the press as well.
        if (!offer_drag_to_scroll_views(*this, ev)) cancel_press(ev);
        return true;
    }
    bool consumed = call_listener(ev, "moved");
    if (!_pressed || removed()) return consumed;
    if (_eng.input().focus() != this) {
        cancel_press(ev);  // the listener handed the touch to someone else
        return consumed;
    }
    offer_drag_to_scroll_views(*this, ev);  // a taker sends us "cancelled"
    return consumed;
}

bool button::end_press(event& ev) {
    _holding = false;
    if (!_pressed) return true;
    if (!inside(ev.x, ev.y)) return cancel_press(ev);
    _pressed = false;
    show_pressed(false);
    return call_listener(ev, "ended");
}

bool button::cancel_press(event& ev) {
    bool was_pressed = _pressed;
    _pressed = false;
    show_pressed(false);
    bool touch_goes_on = ev.phase != "ended" && ev.phase != "cancelled";
    _holding = touch_goes_on && _eng.input().focus() == this;
    if (!was_pressed) return true;
    return call_listener(ev, "cancelled");
}

bool button::call_listener(event& ev, const std::string& phase) {
    auto fn = _on_event;  // the listener may replace itself
    if (!fn) return true;
    event out = ev;
    out.phase = phase;
    out.target = this;
    try {
        return fn(out);
    } catch (const std::exception& e) {
        std::cerr << "platform: button '" << id << "' listener failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: button '" << id << "' listener failed\n";
    }
    return true;
}

}  // namespace platform
