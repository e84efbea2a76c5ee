#include "platform/core/scene_manager.h"

#include "platform/core/scheduler.h"

#include <iostream>

namespace platform {

bool scene::deliver(event& ev) {
    using hook = void (scene::*)(event&);
    static const std::pair<const char*, hook> hooks[] = {
        {"createScene", &scene::create_scene},   {"willEnterScene", &scene::will_enter_scene},
        {"enterScene", &scene::enter_scene},     {"exitScene", &scene::exit_scene},
        {"didExitScene", &scene::did_exit_scene}, {"destroyScene", &scene::destroy_scene},
        {"overlayBegan", &scene::overlay_began}, {"overlayEnded", &scene::overlay_ended},
    };
    for (auto& [name, fn] : hooks)
        if (ev.name == name) {
            run_wrapped(_wrapper, ev, [&, fn = fn] { (this->*fn)(ev); });
            // Life-cycle events reach the listeners too.
            dispatch(ev);
            return true;
        }
    return on_event(ev) || dispatch(ev);
}

scene_manager::scene_manager(scheduler& sched, std::shared_ptr<group> layer, double content_w, double content_h)
    : _sched(sched), _layer(std::move(layer)), _w(content_w), _h(content_h) {
    _goto = [this](const std::string& name, const scene_options& opts) { change_scene(name, opts); };
}

scene_manager::~scene_manager() {
    // Teardown: the scenes' modules may be gone already, so no hooks run here. A change
    // under way ends with the manager: its timer is keyed by the manager's lifetime.
    for (auto& [name, s] : _scenes)
        if (s->_view) s->_view->remove_self();
}

void scene_manager::register_scene(const std::string& name, scene_factory factory) {
    _factories[name] = std::move(factory);
}

bool scene_manager::has_factory(const std::string& name) const { return _factories.count(name) > 0; }

void scene_manager::goto_scene(const std::string& name, const scene_options& opts) {
    auto op = _goto;  // a copy: the operation may replace itself while it runs
    op(name, opts);
}

scene* scene_manager::get_scene(const std::string& name) const {
    auto it = _scenes.find(name);
    return it == _scenes.end() ? nullptr : it->second.get();
}

void scene_manager::send(scene& s, const char* name, const nlohmann::json& params) {
    event ev;
    ev.name = name;
    ev.time = _sched.now();
    if (!params.is_null()) ev.data["params"] = params;
    s.deliver(ev);
}

namespace {

void reset_view(group& v) {
    v.x = v.y = 0;
    v.x_scale = v.y_scale = 1;
    v.alpha = 1;
}

}  // namespace

void scene_manager::change_scene(const std::string& name, const scene_options& opts) {
    if (_change_timer) finish_change();
    scene* next = get_scene(name);
    if (next && next == _current) return;  // already there
    if (!next) {
        auto f = _factories.find(name);
        if (f == _factories.end()) {
            std::cerr << "platform: no scene named '" << name << "'\n";
            return;
        }
        auto made = f->second();
        if (!made) return;
        made->_name = name;
        made->_view = std::make_shared<group>();
        made->_view->id = name;
        next = made.get();
        _scenes[name] = std::move(made);
        _layer->insert(next->_view);
        send(*next, "createScene", opts.params);
        if (get_scene(name) != next) return;  // the scene went away while it was made
    } else {
        _layer->insert(next->_view);
    }
    next->_view->visible = true;
    reset_view(*next->_view);

    _previous = _current;
    _incoming = next;
    _incoming_params = opts.params;
    send(*next, "willEnterScene", opts.params);
    if (_previous) send(*_previous, "exitScene", nullptr);
    _current = next;

    int64_t t = std::max<int64_t>(0, opts.time);
    std::string fx = t > 0 ? opts.effect : std::string();
    auto in = next->_view;
    auto out = _previous ? _previous->_view : nullptr;
    auto move = [&](const std::shared_ptr<group>& v, transition_params p) {
        if (!v) return;
        p.time = p.time ? p.time : t;
        _sched.to(_life.ref(), v, std::move(p));
    };
    auto slide_in = [&](double dx, double dy) {
        in->x = dx;
        in->y = dy;
        move(in, {.x = 0.0, .y = 0.0});
    };
    if (fx == "fade") {
        in->alpha = 0;
        move(out, {.time = t / 2, .alpha = 0.0});
        move(in, {.time = t - t / 2, .delay = t / 2, .alpha = 1.0});
    } else if (fx == "crossFade") {
        in->alpha = 0;
        move(out, {.alpha = 0.0});
        move(in, {.alpha = 1.0});
    } else if (fx == "slideLeft" || fx == "slideRight" || fx == "slideUp" || fx == "slideDown") {
        double dx = fx == "slideLeft" ? _w : fx == "slideRight" ? -_w : 0;
        double dy = fx == "slideUp" ? _h : fx == "slideDown" ? -_h : 0;
        slide_in(dx, dy);
        move(out, {.x = -dx, .y = -dy});
    } else if (fx == "fromLeft" || fx == "fromRight" || fx == "fromTop" || fx == "fromBottom") {
        slide_in(fx == "fromLeft" ? -_w : fx == "fromRight" ? _w : 0, fx == "fromTop" ? -_h : fx == "fromBottom" ? _h : 0);
    } else if (fx == "zoomOutIn") {
        in->x_scale = in->y_scale = 0.001;
        move(out, {.time = t / 2, .x_scale = 0.001, .y_scale = 0.001});
        move(in, {.time = t - t / 2, .delay = t / 2, .x_scale = 1.0, .y_scale = 1.0});
    } else {
        t = 0;
    }
    _change_timer = _sched.after(_life.ref(), t, [this] { finish_change(); });
}

void scene_manager::finish_change() {
    _sched.cancel(_change_timer);
    _change_timer = 0;
    scene* old = _previous;
    scene* next = _incoming;
    _previous = _incoming = nullptr;
    if (next && next->_view) {
        _sched.cancel_transitions_of(next->_view.get());
        reset_view(*next->_view);
    }
    if (old) {
        _sched.cancel_transitions_of(old->_view.get());
        send(*old, "didExitScene", nullptr);
        old->_view->visible = false;
        reset_view(*old->_view);
    }
    if (next) send(*next, "enterScene", _incoming_params);
    if (old && old != _current && _discard) destroy(old->name());
}

void scene_manager::destroy(const std::string& name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end()) return;
    scene* s = it->second.get();
    send(*s, "destroyScene", nullptr);
    if (s->_view) s->_view->remove_self();
    // The hook may have changed scenes; look the scene up again before letting it go.
    it = _scenes.find(name);
    if (it != _scenes.end() && it->second.get() == s && s != _current) _scenes.erase(it);
}

void scene_manager::remove_scene(const std::string& name) {
    scene* s = get_scene(name);
    if (!s || s == _current || s == _incoming) return;
    if (s == _previous) finish_change();
    destroy(name);
}

bool scene_manager::send_to_current(event& ev) {
    return _current ? _current->deliver(ev) : false;
}

}  // namespace platform
