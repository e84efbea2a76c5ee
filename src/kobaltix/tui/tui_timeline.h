#pragma once
// What a layout needs of a keyframe timeline. A layout root turns one named sequence of its
// document into tracks on its nodes and hands them to a timeline to play; the timeline
// itself (easing, loops, speed, pause) lives in its own module, which gives the layout
// loader a maker of these.
#include "platform/core/display_object.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

struct tui_keyframe {
    double time = 0;      // ms from the start of a run
    nlohmann::json value; // a number, or a list of numbers for a list of properties
    std::string easing;   // an easing curve's name; "" holds the value until this keyframe
};

struct tui_track {
    // One display property ("rotation", "alpha"), or several set component by component
    // from a list value (["x", "y"], ["xScale", "yScale"]). Unused when `setter` is given.
    std::vector<std::string> properties;
    // For what is no plain property: the fill colour, the shown frame of a sprite.
    std::function<void(platform::display_object&, const nlohmann::json&)> setter;
    std::vector<tui_keyframe> keyframes;
};

class tui_timeline {
public:
    virtual ~tui_timeline() = default;
    // The target is held weakly: a timeline does nothing to what was removed.
    virtual void add_obj_ani(platform::object_ref target, std::vector<tui_track> tracks) = 0;
    // Starts the runs (0 loops: for ever); false when the tracks give it nothing to play.
    // The callback gets "completed" or "canceled".
    virtual bool play(int loops, std::function<void(const std::string& type)> on_done) = 0;
    virtual void cancel() = 0;
    // The layout root it plays for: once that is gone or removed, the timeline cancels itself.
    virtual void bind_to(platform::object_ref owner) { (void)owner; }
};

using tui_timeline_maker = std::function<std::shared_ptr<tui_timeline>()>;

}  // namespace kx
