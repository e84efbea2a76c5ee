#pragma once
// Keyframe timelines: tracks of display properties (position, rotation, scale, opacity,
// colour, shown frame) keyframed over time on display objects, stepped once a frame by
// the loop's "enterFrame" with the loop's own time, with an easing curve per stretch,
// loops, speed, pause, resume, cancel and one completion callback.
//
// The module is the class: it makes timelines and keeps those that were started and are
// not cleaned up yet, so a started timeline plays on even when its maker lets go of it.
//
//     auto t = reg.get<kx::c_timeline>().new_timeline();
//     t->add_obj_ani(obj, {{{"alpha"}, {}, {{0, 0, ""}, {500, 1, "outSine"}}}});
//     t->play(1, [](const std::string& type) { /* "completed" or "canceled" */ });
//
// Targets are held weakly and checked for removal: a timeline touches nothing that left
// the display tree. A timeline bound to an owner (a layout root) cancels itself once the
// owner is gone or removed.
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_timeline.h"
#include "platform/core/display_object.h"
#include "platform/core/easing.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class c_timeline;
class log;
class mod_utils;

namespace timeline_easing {
// A layout keyframe's easing code: 1 "linear", 2 to 4 the sine curves, 5 to 7 elastic,
// 8 to 10 bounce (each "in", "out", "inOut"), 11 "inBack", 12 "outBack", 13 "outInBack";
// any other code "", which holds the value until the keyframe and then jumps.
std::string name_of_code(int64_t code);
// The curve of one of those names; nullptr for "" and for any name not among them.
platform::easing_fn curve_of(std::string_view name);
// From `start` at elapsed 0 to start + change at elapsed = span by the named curve; the
// start value when the name has no curve.
double ease(std::string_view name, double elapsed, double start, double change, double span);
}  // namespace timeline_easing

class timeline : public tui_timeline, public std::enable_shared_from_this<timeline> {
public:
    using done_fn = std::function<void(const std::string& type)>;
    // Gives the target the first time one of its tracks has something to apply.
    using target_fn = std::function<platform::object_ptr()>;

    // The property name that takes the target out of the display tree at the value 1.
    static constexpr const char* remove_property = "_remove";

    // Made by c_timeline::new_timeline.
    explicit timeline(std::weak_ptr<c_timeline> maker);
    ~timeline() override;
    timeline(const timeline&) = delete;
    timeline& operator=(const timeline&) = delete;

    // Back to empty: no objects, not playing, length 0, loops 0, speed 1. A playing
    // timeline stops without a report.
    void reset();
    // A factor above 0 becomes the speed; anything else is ignored.
    void set_speed(double factor);
    // 0 (the default) means the time of the latest keyframe, worked out at play. Refused
    // (false) while playing.
    bool set_length(double ms);
    // A target with a copy of the tracks, each track's keyframes sorted by time. Refused
    // (with an error line) while playing.
    void add_obj_ani(platform::object_ref target, std::vector<tui_track> tracks) override;
    void add_obj_ani(target_fn target, std::vector<tui_track> tracks);
    // Starts the runs: `loops` of them, for ever when 0 or less. False when playing already,
    // or when all keyframes stand at 0 ms: then it never calls back by itself.
    bool play(int loops, done_fn on_done) override;
    // False while not playing, or already paused.
    bool pause();
    // False while not playing, or not paused. The pause's length is taken off the time
    // position as it is, after the speed: at speed 2 a pause of 500 ms moves it back 500.
    bool resume();
    // Stops it and reports "canceled", in any state, a completed timeline too.
    void cancel() override;
    void bind_to(platform::object_ref owner) override;

    // The frame step at the loop's time `now`; the loop calls it while the timeline plays.
    void enterFrame(int64_t now);
    // Applies every track's value at the time t (ms) within a run.
    void render_ani(double t);

    bool is_playing() const { return _playing; }
    bool is_paused() const { return _paused; }
    double length() const { return _length; }
    double speed() const { return _speed; }
    int loops() const { return _loop; }
    size_t object_count() const { return _objects.size(); }

private:
    struct animated_object {
        platform::object_ref target;
        target_fn target_func;  // asked once, when nothing was given as the target
        bool has_target = false;
        std::vector<tui_track> ani_data;
    };

    bool refuse_while_playing();
    // Sorts each track's keyframes by time; names no display property has are reported.
    void prepare_tracks(std::vector<tui_track>& tracks) const;
    double latest_keyframe() const;
    platform::object_ptr live_target(size_t object_index);
    // The value of a track at t, nullptr when it applies nothing; fills missing start values.
    nlohmann::json value_at(tui_track& track, double t, platform::display_object& target);
    void apply(size_t object_index, size_t track_index, const platform::object_ptr& target, const nlohmann::json& value);
    void remove_target(size_t object_index, const platform::object_ptr& target);
    void report(const std::string& type);
    void listen();
    void stop_listening();
    void clean();
    bool owner_gone() const;

    std::weak_ptr<c_timeline> _maker;
    double _length = 0;
    std::vector<animated_object> _objects;
    bool _playing = false;
    bool _paused = false;
    int _loop = 0;
    double _speed = 1;
    int64_t _begin_tm = 0;
    int64_t _paused_begin_tm = 0;
    double _paused_tm = 0;
    done_fn _call_back_func;
    platform::subscription _frame_listener;
    platform::object_ref _owner;
    bool _has_owner = false;
    // Counts starts and clean-ups, so a step knows when a callback it caused ended its run.
    uint64_t _run = 0;

    friend class c_timeline;
};

using timeline_ptr = std::shared_ptr<timeline>;

class c_timeline : public module {
public:
    static constexpr const char* module_name = "kobaltix.c_timeline";
    explicit c_timeline(registry& reg);
    ~c_timeline() override;

    timeline_ptr new_timeline();
    // Cancels every started timeline, the last started first.
    void cancel_all();
    // Started and not cleaned up, in the order they were started.
    const std::vector<timeline_ptr>& timelines() const { return _timelines; }

    // For the timelines.
    platform::engine& engine() { return _engine; }
    log& logger() { return _log; }
    mod_utils& utils() { return _utils; }
    void enter(const timeline_ptr& t);
    void leave(const timeline* t);

private:
    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    std::vector<timeline_ptr> _timelines;
    // Timelines hold their maker through it: one that outlives the framework does nothing.
    platform::lifetime _life;
};

}  // namespace kx
