#include "platform/services/engine.h"

#include "platform/services/sim_native_dialogs.h"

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

void engine::set_http(std::unique_ptr<http_client> h) {
    _http = h ? std::move(h) : std::make_unique<curl_http_client>([this](std::function<void()> fn) { post(std::move(fn)); });
}

void engine::post(std::function<void()> fn) {
    std::lock_guard lock(_post_mutex);
    _posted.push_back(std::move(fn));
}

void engine::run_posted() {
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
}

void engine::queue_touch(const std::string& phase, double x, double y) {
    _input_queue.push_back({false, {}, phase, x, y});
}

void engine::queue_key(const std::string& key_name, const std::string& phase) {
    _input_queue.push_back({true, key_name, phase, 0, 0});
}

void engine::system_event(const std::string& type) {
    event ev;
    ev.name = "system";
    ev.time = now();
    ev.data["type"] = type;
    _runtime.dispatch(ev);
}

bool engine::key_event(const std::string& key_name, const std::string& phase) {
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

void engine::update_animated(int64_t t) {
    std::erase_if(_animated, [](const object_ref& r) {
        auto o = r.lock();
        return !o || o->removed();
    });
    auto live = _animated;  // an update may start more animations
    for (auto& r : live) {
        auto o = r.lock();
        if (!o) continue;
        if (auto* s = dynamic_cast<sprite*>(o.get())) s->update(t);
        else if (auto* e = dynamic_cast<emitter*>(o.get())) e->update(t);
    }
}

void engine::frame() {
    int64_t t = now();
    _sched.set_now(t);
    // 1. input
    while (!_input_queue.empty()) {
        auto in = std::move(_input_queue.front());
        _input_queue.pop_front();
        if (in.is_key) key_event(in.a, in.phase);
        else _input.touch(in.phase, in.x, in.y, t);
    }
    // 2. timers, transitions, completions, frame listeners
    _sched.update(t);
    run_posted();
    update_animated(t);
    event ev;
    ev.name = "enterFrame";
    ev.time = t;
    _runtime.dispatch(ev);
    // 3. scene changes run inside their timers, so nothing is pending here.
    // 4. drawing
    if (_renderer) _renderer->draw({_stage.get(), _native.get(), _cfg.content_width, _cfg.content_height, background});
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
