#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool touchable(const display_object& o) {
    for (const display_object* p = &o; p; p = p->parent()) {
        if (p->removed()) return false;
        bool seen = p->visible && p->alpha > 0;
        if (!seen && !p->hit_testable) return false;
    }
    return true;
}

namespace {

bool inside(const display_object& o, double x, double y) {
    affine t = o.content_transform();
    if (!t.invertible()) return false;
    point p = t.inverse().apply(point{x, y});
    box b = o.local_bounds();
    return !b.empty() && b.contains(p.x, p.y);
}

// Leaves under the point, top-most first; a container's children count only inside its clip.
void collect(const object_ptr& o, double x, double y, std::vector<object_ptr>& out) {
    if (!o->visible && !o->hit_testable) return;
    if (auto* g = dynamic_cast<group*>(o.get())) {
        if (auto* c = dynamic_cast<container*>(g)) {
            affine t = c->content_transform();
            point p = t.inverse().apply(point{x, y});
            if (!t.invertible() || !c->clip_box().contains(p.x, p.y)) return;
        }
        for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) collect(*it, x, y, out);
        return;
    }
    if (touchable(*o) && inside(*o, x, y)) out.push_back(o);
}

}  // namespace

std::vector<object_ptr> input_router::hit_list(double x, double y) const {
    std::vector<object_ptr> leaves;
    for (auto& root : _roots) collect(root, x, y, leaves);
    // Each leaf, then the groups holding it: a button group takes the touch of its picture.
    std::vector<object_ptr> out;
    auto add = [&](const object_ptr& o) {
        if (std::none_of(out.begin(), out.end(), [&](const object_ptr& q) { return q == o; })) out.push_back(o);
    };
    for (auto& leaf : leaves) {
        add(leaf);
        for (group* p = leaf->parent(); p; p = p->parent()) add(p->shared_from_this());
    }
    return out;
}

void input_router::set_focus(display_object* obj) {
    _focus = obj ? obj->weak_from_this() : object_ref{};
}

display_object* input_router::focus() const {
    auto f = _focus.lock();
    return f && !f->removed() ? f.get() : nullptr;
}

void input_router::set_keyboard_focus(display_object* obj) {
    _keyboard_focus = obj ? obj->weak_from_this() : object_ref{};
}

display_object* input_router::keyboard_focus() const {
    auto f = _keyboard_focus.lock();
    return f && !f->removed() ? f.get() : nullptr;
}

bool input_router::text_input(const std::string& text, const std::string& key, int64_t time) {
    auto f = _keyboard_focus.lock();
    if (!f || f->removed()) return false;
    event ev;
    ev.name = "textInput";
    ev.time = time;
    ev.target = f.get();
    if (key.empty()) ev.data["text"] = text;
    else ev.data["key"] = key;
    return f->dispatch(ev);
}

bool input_router::deliver(event& ev, const std::vector<object_ptr>& targets) {
    for (auto& t : targets) {
        if (t->removed()) continue;
        ev.target = t.get();
        if (t->dispatch(ev)) return true;
    }
    return false;
}

bool input_router::touch(const std::string& phase, double x, double y, int64_t time) {
    event ev;
    ev.name = "touch";
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.time = time;
    if (phase == "began") {
        _down = true;
        _x0 = x;
        _y0 = y;
    } else if (!_down) {
        return false;  // a move or end without a touch that began in the app
    }
    ev.x_start = _x0;
    ev.y_start = _y0;
    bool consumed = false;
    if (auto f = _focus.lock(); f && !f->removed() && phase != "began") {
        ev.target = f.get();
        consumed = f->dispatch(ev);
    } else {
        consumed = deliver(ev, hit_list(x, y));
    }
    if (phase == "ended" || phase == "cancelled") {
        _down = false;
        _focus.reset();
        if (phase == "ended" && std::hypot(x - _x0, y - _y0) <= tap_slop) {
            event tap_ev;
            tap_ev.name = "tap";
            tap_ev.x = x;
            tap_ev.y = y;
            tap_ev.x_start = _x0;
            tap_ev.y_start = _y0;
            tap_ev.num_taps = 1;
            tap_ev.time = time;
            deliver(tap_ev, hit_list(x, y));
        }
    }
    return consumed;
}

void input_router::tap(double x, double y, int64_t time) {
    touch("began", x, y, time);
    touch("ended", x, y, time);
}

}  // namespace platform
