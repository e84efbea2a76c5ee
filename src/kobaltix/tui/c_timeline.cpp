#include "kobaltix/tui/c_timeline.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/tui_node.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kx {

using nlohmann::json;

// ---- Easing

namespace timeline_easing {

namespace {
struct named_curve {
    const char* name;
    platform::easing_fn curve;
};
// In the order of the codes, from 1.
constexpr named_curve curves[] = {
    {"linear", platform::easing::linear},           {"inSine", platform::easing::in_sine},
    {"outSine", platform::easing::out_sine},         {"inOutSine", platform::easing::in_out_sine},
    {"inElastic", platform::easing::in_elastic},     {"outElastic", platform::easing::out_elastic},
    {"inOutElastic", platform::easing::in_out_elastic}, {"inBounce", platform::easing::in_bounce},
    {"outBounce", platform::easing::out_bounce},     {"inOutBounce", platform::easing::in_out_bounce},
    {"inBack", platform::easing::in_back},           {"outBack", platform::easing::out_back},
    {"outInBack", platform::easing::out_in_back},
};
constexpr int64_t code_count = static_cast<int64_t>(std::size(curves));
}  // namespace

std::string name_of_code(int64_t code) { return code >= 1 && code <= code_count ? curves[code - 1].name : ""; }

platform::easing_fn curve_of(std::string_view name) {
    for (const auto& c : curves)
        if (name == c.name) return c.curve;
    return nullptr;
}

double ease(std::string_view name, double elapsed, double start, double change, double span) {
    auto curve = curve_of(name);
    if (!curve || span <= 0) return start;
    return start + change * curve(elapsed / span);
}

}  // namespace timeline_easing

// ---- Display properties a track may name

namespace {

struct property_slot {
    const char* name;
    double platform::display_object::*field;
};
constexpr property_slot property_slots[] = {
    {"x", &platform::display_object::x},
    {"y", &platform::display_object::y},
    {"xScale", &platform::display_object::x_scale},
    {"yScale", &platform::display_object::y_scale},
    {"rotation", &platform::display_object::rotation},
    {"alpha", &platform::display_object::alpha},
    {"anchorX", &platform::display_object::anchor_x},
    {"anchorY", &platform::display_object::anchor_y},
};

double platform::display_object::* slot_of(const std::string& name) {
    for (const auto& s : property_slots)
        if (name == s.name) return s.field;
    return nullptr;
}

json read_property(const platform::display_object& o, const std::string& name) {
    auto slot = slot_of(name);
    return slot ? json(o.*slot) : json();
}

void write_property(platform::display_object& o, const std::string& name, const json& v) {
    auto slot = slot_of(name);
    if (slot && v.is_number()) o.*slot = v.get<double>();
}

bool is_removal(const tui_track& track) {
    return !track.setter && track.properties.size() == 1 && track.properties[0] == timeline::remove_property;
}
bool is_list(const tui_track& track) { return !track.setter && track.properties.size() > 1; }

// Each number of the value eases from start to end; what cannot ease keeps the start.
json ease_value(const std::string& curve, double elapsed, double span, const json& from, const json& to) {
    auto one = [&](const json& a, const json& b) -> json {
        if (a.is_number() && b.is_number()) {
            double s = a.get<double>();
            return timeline_easing::ease(curve, elapsed, s, b.get<double>() - s, span);
        }
        return a.is_null() ? b : a;
    };
    if (from.is_array() && to.is_array()) {
        json out = json::array();
        for (size_t i = 0; i < to.size(); ++i) out.push_back(one(i < from.size() ? from[i] : json(), to[i]));
        return out;
    }
    if (from.is_object() && to.is_object()) {
        json out = from;
        for (const auto& [key, end] : to.items()) out[key] = one(from.contains(key) ? from[key] : json(), end);
        return out;
    }
    return one(from, to);
}

}  // namespace

// ---- Timeline

timeline::timeline(std::weak_ptr<c_timeline> maker) : _maker(std::move(maker)) {}

timeline::~timeline() = default;

void timeline::reset() {
    auto keep = weak_from_this().lock();
    if (_playing) clean();
    _length = 0;
    _objects.clear();
    _playing = _paused = false;
    _loop = 0;
    _speed = 1;
    _begin_tm = _paused_begin_tm = 0;
    _paused_tm = 0;
}

void timeline::set_speed(double factor) {
    if (factor > 0) _speed = factor;
}

bool timeline::refuse_while_playing() {
    if (!_playing) return false;
    if (auto maker = _maker.lock()) maker->logger().error("c_timeline:add_animated_properties  while playing");
    return true;
}

bool timeline::set_length(double ms) {
    if (refuse_while_playing()) return false;
    _length = ms;
    return true;
}

void timeline::prepare_tracks(std::vector<tui_track>& tracks) const {
    auto maker = _maker.lock();
    for (auto& track : tracks) {
        std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                         [](const tui_keyframe& a, const tui_keyframe& b) { return a.time < b.time; });
        if (track.setter || is_removal(track) || !maker) continue;
        for (const auto& name : track.properties)
            if (!slot_of(name)) maker->logger().error("c_timeline  a track of no display property", name);
    }
}

void timeline::add_obj_ani(platform::object_ref target, std::vector<tui_track> tracks) {
    if (refuse_while_playing()) return;
    prepare_tracks(tracks);
    _objects.push_back({std::move(target), nullptr, true, std::move(tracks)});
}

void timeline::add_obj_ani(target_fn target, std::vector<tui_track> tracks) {
    if (refuse_while_playing()) return;
    prepare_tracks(tracks);
    _objects.push_back({{}, std::move(target), false, std::move(tracks)});
}

double timeline::latest_keyframe() const {
    double latest = 0;
    for (const auto& o : _objects)
        for (const auto& track : o.ani_data)
            if (!track.keyframes.empty()) latest = std::max(latest, track.keyframes.back().time);
    return latest;
}

bool timeline::play(int loops, done_fn on_done) {
    auto maker = _maker.lock();
    if (!maker) return false;
    if (_playing) {
        maker->logger().error("_timeline:play  while playing");
        return false;
    }
    _call_back_func = std::move(on_done);
    maker->enter(shared_from_this());
    if (_length <= 0) _length = latest_keyframe();
    if (_length <= 0) return false;
    _playing = true;
    _paused = false;
    _loop = loops;
    _begin_tm = maker->engine().now();
    _paused_tm = 0;
    ++_run;
    listen();
    return true;
}

bool timeline::pause() {
    auto maker = _maker.lock();
    if (!maker) return false;
    if (!_playing || _paused) {
        maker->logger().error("c_timeline:pause while not playing");
        return false;
    }
    _paused = true;
    _paused_begin_tm = maker->engine().now();
    return true;
}

bool timeline::resume() {
    auto maker = _maker.lock();
    if (!maker) return false;
    if (!_playing || !_paused) {
        maker->logger().error("c_timeline:resume while not playing");
        return false;
    }
    _paused_tm += static_cast<double>(maker->engine().now() - _paused_begin_tm);
    _paused = false;
    return true;
}

void timeline::cancel() {
    auto keep = weak_from_this().lock();  // leaving the started list may drop the last owner
    clean();
    report("canceled");
}

void timeline::bind_to(platform::object_ref owner) {
    _owner = std::move(owner);
    _has_owner = true;
}

bool timeline::owner_gone() const {
    if (!_has_owner) return false;
    auto owner = _owner.lock();
    return !owner || owner->removed();
}

void timeline::listen() {
    auto maker = _maker.lock();
    if (!maker || _frame_listener) return;
    _frame_listener = maker->engine().runtime().listen("enterFrame", [weak = weak_from_this()](platform::event& ev) {
        if (auto t = weak.lock()) t->enterFrame(ev.time);
        return false;  // every timeline and every other listener gets the frame
    });
}

void timeline::stop_listening() {
    _frame_listener.reset();
    _playing = _paused = false;
}

void timeline::clean() {
    _playing = _paused = false;
    ++_run;
    stop_listening();
    if (auto maker = _maker.lock()) maker->leave(this);
}

void timeline::report(const std::string& type) {
    auto maker = _maker.lock();
    if (!maker || !_call_back_func) return;
    auto callback = _call_back_func;  // it may replace itself, or reset the timeline
    maker->utils().scall(callback, type);
}

void timeline::enterFrame(int64_t now) {
    if (!_playing) return;
    auto keep = shared_from_this();
    if (owner_gone()) {
        cancel();
        return;
    }
    if (_paused) return;
    double t = static_cast<double>(now - _begin_tm) * _speed - _paused_tm;
    if (_loop > 0 && t >= _loop * _length) {
        uint64_t run = _run;
        render_ani(_length);
        if (run != _run) return;  // a removal the last frame made cancelled it meanwhile
        clean();
        report("completed");
        return;
    }
    render_ani(std::fmod(t, _length));
}

// ---- Rendering

platform::object_ptr timeline::live_target(size_t object_index) {
    if (!_objects[object_index].has_target && _objects[object_index].target_func) {
        auto ask = std::move(_objects[object_index].target_func);
        _objects[object_index].target_func = nullptr;
        _objects[object_index].has_target = true;
        platform::object_ptr given;
        if (auto maker = _maker.lock())
            if (auto got = maker->utils().scall(ask); got.value) given = *got.value;
        // The call may have reset the timeline or added objects.
        if (object_index >= _objects.size()) return nullptr;
        _objects[object_index].target = given;
    }
    auto target = _objects[object_index].target.lock();
    if (!target || target->removed()) return nullptr;
    return target;
}

json timeline::value_at(tui_track& track, double t, platform::display_object& target) {
    auto& frames = track.keyframes;
    size_t end = std::find_if(frames.begin(), frames.end(), [t](const tui_keyframe& k) { return k.time > t; }) -
                 frames.begin();
    if (end == frames.size()) return frames.back().value;  // past the last: it stays
    size_t start = end - 1;  // the caller saw that t is not before the first keyframe
    tui_keyframe& from = frames[start];
    const tui_keyframe& to = frames[end];
    // A start without a value begins where the target stands now, and keeps that.
    if (!track.setter && !is_removal(track)) {
        if (is_list(track)) {
            if (from.value.is_null()) from.value = json::array();
            if (from.value.is_array())
                for (size_t i = 0; i < track.properties.size(); ++i) {
                    if (i >= from.value.size()) from.value.push_back(nullptr);
                    if (from.value[i].is_null()) from.value[i] = read_property(target, track.properties[i]);
                }
        } else if (from.value.is_null() && !track.properties.empty()) {
            from.value = read_property(target, track.properties[0]);
        }
    }
    if (from.value.is_null()) return nullptr;  // a function's start without a value
    // No curve holds the start value until the end keyframe's time; so does a missing end.
    if (to.easing.empty() || to.value.is_null()) return from.value;
    return ease_value(to.easing, t - from.time, to.time - from.time, from.value, to.value);
}

void timeline::render_ani(double t) {
    if (t < 0 || t > _length)
        if (auto maker = _maker.lock()) maker->logger().error(" c_timeline:render_ani out of range ", t);
    // By index, and nothing held across an apply: a removal may cancel the timeline and
    // its callback may refill it.
    for (size_t i = 0; i < _objects.size(); ++i) {
        for (size_t k = 0; i < _objects.size() && k < _objects[i].ani_data.size(); ++k) {
            auto& track = _objects[i].ani_data[k];
            if (track.keyframes.empty() || track.keyframes.front().time > t) continue;
            auto target = live_target(i);
            if (!target || i >= _objects.size() || k >= _objects[i].ani_data.size()) continue;
            json value = value_at(_objects[i].ani_data[k], t, *target);
            if (!value.is_null()) apply(i, k, target, value);
        }
    }
}

void timeline::apply(size_t object_index, size_t track_index, const platform::object_ptr& target, const json& value) {
    const tui_track& track = _objects[object_index].ani_data[track_index];
    if (is_removal(track)) {
        if (value.is_number() && value.get<double>() == 1) remove_target(object_index, target);
        return;
    }
    if (track.setter) {
        auto setter = track.setter;
        if (auto maker = _maker.lock()) maker->utils().scall(setter, *target, value);
        return;
    }
    if (is_list(track)) {
        for (size_t i = 0; i < track.properties.size() && value.is_array() && i < value.size(); ++i)
            write_property(*target, track.properties[i], value[i]);
        return;
    }
    if (!track.properties.empty())
        write_property(*target, track.properties[0], value.is_array() && !value.empty() ? value[0] : value);
}

void timeline::remove_target(size_t object_index, const platform::object_ptr& target) {
    // It loses its target first: what the removal sets off may come back here.
    auto& o = _objects[object_index];
    o.target.reset();
    o.target_func = nullptr;
    o.has_target = true;
    if (auto node = tui_node::node_of(*target)) node->tui_removeSelf();
    else target->remove_self();
}

// ---- The class

c_timeline::c_timeline(registry& reg)
    : _engine(reg.engine()), _log(reg.get<log>()), _utils(reg.get<mod_utils>()) {}

c_timeline::~c_timeline() {
    // Nothing calls back while the framework goes down; the timelines only stop listening.
    for (auto& t : _timelines) t->stop_listening();
}

timeline_ptr c_timeline::new_timeline() { return std::make_shared<timeline>(_life.weak(this)); }

void c_timeline::cancel_all() {
    auto started = _timelines;
    for (auto it = started.rbegin(); it != started.rend(); ++it) (*it)->cancel();
}

void c_timeline::enter(const timeline_ptr& t) {
    if (std::find(_timelines.begin(), _timelines.end(), t) == _timelines.end()) _timelines.push_back(t);
}

void c_timeline::leave(const timeline* t) {
    std::erase_if(_timelines, [t](const timeline_ptr& p) { return p.get() == t; });
}

}  // namespace kx
