#include "platform/services/engine.h"

#include "platform/services/sim_native_dialogs.h"

#include <algorithm>
#include <iostream>

namespace platform {

engine::engine(std::unique_ptr<clock> clk, file_system files, device_profile device, engine_config cfg)
    : _clock(std::move(clk)), _files(std::move(files)), _device(std::move(device)), _cfg(cfg),
      _stage(std::make_shared<group>()), _native(std::make_shared<group>()) {
    _stage->id = "stage";
    _native->id = "native";
    auto scene_layer = _stage->make<group>();
    scene_layer->id = "scenes";
    _scenes = std::make_unique<scene_manager>(_sched, scene_layer, _cfg.content_width, _cfg.content_height);
    _input.set_roots({_native, _stage});
    _sched.update(_clock->now_ms());
    _dialogs = std::make_unique<sim_native_dialogs>(*this);
    set_http(nullptr);
    set_social(nullptr);
}

engine::~engine() {
    _http.reset();
    _dialogs.reset();
    _scenes.reset();
}

void engine::set_dialogs(std::unique_ptr<native_dialogs> d) {
    if (!d) return;
    _dialogs.reset();  // the old one takes its drawings and key listener away first
    _dialogs = std::move(d);
}

void engine::set_social(std::unique_ptr<social_plugin> s) {
    _social = s ? std::move(s) : std::make_unique<sim_social_plugin>([this](std::function<void()> fn) { post(std::move(fn)); });
}

void engine::set_http(std::unique_ptr<http_client> h) {
    _http = h ? std::move(h) : std::make_unique<curl_http_client>([this](std::function<void()> fn) { post(std::move(fn)); });
}

void engine::post(std::function<void()> fn) {
    std::lock_guard lock(_post_mutex);
    _posted.push_back(std::move(fn));
    // Under the lock, so once set_waker(nullptr) returns no thread is still inside the old one.
    if (_waker) _waker();
}

void engine::set_waker(std::function<void()> fn) {
    std::lock_guard lock(_post_mutex);
    _waker = std::move(fn);
}

bool engine::posted_waiting() const {
    std::lock_guard lock(_post_mutex);
    return !_posted.empty();
}

bool engine::run_posted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(_post_mutex);
        batch.swap(_posted);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            std::cerr << "platform: posted completion failed: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "platform: posted completion failed\n";
        }
    }
    return !batch.empty();
}

void engine::queue_touch(const std::string& phase, double x, double y) {
    _input_queue.push_back({queued_input::touch, {}, phase, x, y});
}

void engine::queue_key(const std::string& key_name, const std::string& phase) {
    _input_queue.push_back({queued_input::key, key_name, phase, 0, 0});
}

void engine::queue_text(const std::string& text) { _input_queue.push_back({queued_input::text, text, {}, 0, 0}); }

void engine::queue_text_key(const std::string& key) { _input_queue.push_back({queued_input::text_key, key, {}, 0, 0}); }

void engine::system_event(const std::string& type) {
    _redraw = true;
    event ev;
    ev.name = "system";
    ev.time = now();
    ev.data["type"] = type;
    _runtime.dispatch(ev);
}

bool engine::key_event(const std::string& key_name, const std::string& phase) {
    _redraw = true;
    event ev;
    ev.name = "key";
    ev.phase = phase;
    ev.time = now();
    ev.data["keyName"] = key_name;
    ev.data["phase"] = phase;
    return _runtime.dispatch(ev);
}

void engine::animate(const object_ptr& obj) {
    if (obj) _animated.push_back(obj);
}

namespace {

// Whether the object's next update can change how it looks: a stopped sprite stays on its
// frame, an emitter with nothing to emit and no particles left shows nothing.
bool will_move(const display_object& o) {
    if (auto* s = dynamic_cast<const sprite*>(&o)) return s->playing && !s->sequences.empty();
    if (auto* e = dynamic_cast<const emitter*>(&o)) return e->emitting || !e->particles.empty();
    return false;
}

}  // namespace

bool engine::update_animated(int64_t t) {
    std::erase_if(_animated, [](const object_ref& r) {
        auto o = r.lock();
        return !o || o->removed();
    });
    bool moved = false;
    auto live = _animated;  // an update may start more animations
    for (auto& r : live) {
        auto o = r.lock();
        if (!o) continue;
        moved = moved || will_move(*o);
        if (auto* s = dynamic_cast<sprite*>(o.get())) s->update(t);
        else if (auto* e = dynamic_cast<emitter*>(o.get())) e->update(t);
    }
    return moved;
}

bool engine::animating() const {
    return std::any_of(_animated.begin(), _animated.end(), [](const object_ref& r) {
        auto o = r.lock();
        return o && !o->removed() && will_move(*o);
    });
}

bool engine::has_frame_work() const {
    return _redraw || !_input_queue.empty() || _runtime.has_listener("enterFrame") || animating() ||
           posted_waiting();
}

int64_t engine::first_slot_at(int64_t t) const {
    // frame_time rounds down, so slot k is at or after t exactly when k * 1000 >= t * fps.
    int64_t fps = std::max(1, _cfg.fps);
    return (std::max<int64_t>(0, t) * fps + 999) / 1000;
}

int64_t engine::next_frame_due() const {
    int64_t slot = frame_time(_frames);
    if (has_frame_work()) return slot;
    int64_t due = _sched.next_due();
    if (due < 0) return -1;
    return std::max(slot, frame_time(first_slot_at(due)));
}

void engine::skip_frames_to(int64_t t) {
    // The frame about to run takes the slot t falls in; the next one is the slot after.
    _frames = std::max(_frames, first_slot_at(t + 1) - 1);
}

void engine::frame() {
    int64_t t = now();
    _sched.set_now(t);
    // 1. input
    if (!_input_queue.empty()) _redraw = true;
    while (!_input_queue.empty()) {
        auto in = std::move(_input_queue.front());
        _input_queue.pop_front();
        switch (in.kind) {
            case queued_input::key: key_event(in.a, in.phase); break;
            case queued_input::touch: _input.touch(in.phase, in.x, in.y, t); break;
            case queued_input::text: _input.text_input(in.a, {}, t); break;
            case queued_input::text_key: _input.text_input({}, in.a, t); break;
        }
    }
    // 2. timers, transitions, completions, frame listeners
    bool changed = _sched.update(t);
    changed = run_posted() || changed;
    changed = update_animated(t) || changed;
    // A frame listener can change anything; once it is gone, frames stop drawing.
    changed = _runtime.has_listener("enterFrame") || changed;
    event ev;
    ev.name = "enterFrame";
    ev.time = t;
    _runtime.dispatch(ev);
    if (changed) _redraw = true;
    // 3. scene changes run inside their timers, so nothing is pending here.
    // 4. drawing, when the tree may show something new
    if (_renderer && _redraw) {
        _renderer->draw({_stage.get(), _native.get(), _cfg.content_width, _cfg.content_height, background});
        ++_draws;
    }
    _redraw = false;
    ++_frames;
}

void engine::advance(int64_t ms) {
    auto* vc = virtual_time();
    if (!vc) return;
    int64_t target = vc->now_ms() + ms;
    for (;;) {
        int64_t next = frame_time(_frames);
        if (next > target) break;
        if (next > vc->now_ms()) vc->set(next);
        frame();
    }
    vc->set(target);
}

}  // namespace platform
