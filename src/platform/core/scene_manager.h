#pragma once
// Named scenes made by factories. A change creates the new scene (inside the call),
// runs its effect, then enters it and lets the old one go. The manager calls the life-cycle
// hooks itself, in a fixed order; a scene overrides hooks and never has to call a base.
#include "platform/core/display_object.h"
#include "platform/core/event.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class scheduler;

// Runs around a scene's own life-cycle hook: it gets the event and the scene's own handler,
// which it calls in its turn. The ads' scene hooks wrap scenes and popups this way, so that
// what they do comes before the scene's own handling, as the handler they saved would.
using lifecycle_wrapper = std::function<void(event&, const std::function<void()>& own)>;

// Runs the handler through the wrapper when there is one.
inline void run_wrapped(const lifecycle_wrapper& wrapper, event& ev, const std::function<void()>& own) {
    if (!wrapper) {
        own();
        return;
    }
    auto copy = wrapper;  // the wrapper may be replaced while it runs
    copy(ev, own);
}

class scene : public event_target {
public:
    ~scene() override = default;
    const std::string& name() const { return _name; }
    // The scene's display group; made before create_scene, removed when the scene is destroyed.
    const std::shared_ptr<group>& view() const { return _view; }

    // Back key; scenes that take it answer true from has_go_back.
    virtual bool has_go_back() const { return false; }
    virtual void go_back() {}

    // The wrapper of the life-cycle hooks; none at first. One who wraps keeps the one
    // before (get, then set its own) and calls it from its own.
    const lifecycle_wrapper& get_lifecycle_wrapper() const { return _wrapper; }
    void set_lifecycle_wrapper(lifecycle_wrapper w) { _wrapper = std::move(w); }

protected:
    // Each gets the event with the options' params in data["params"].
    virtual void create_scene(event&) {}
    virtual void will_enter_scene(event&) {}
    virtual void enter_scene(event&) {}
    virtual void exit_scene(event&) {}
    virtual void did_exit_scene(event&) {}
    virtual void destroy_scene(event&) {}
    virtual void overlay_began(event&) {}
    virtual void overlay_ended(event&) {}
    // Any other event sent to the scene (framework notices); true when consumed.
    virtual bool on_event(event&) { return false; }

private:
    friend class scene_manager;
    // Hook first, then listeners registered for the event's name.
    bool deliver(event& ev);
    std::string _name;
    std::shared_ptr<group> _view;
    lifecycle_wrapper _wrapper;
};

using scene_factory = std::function<std::unique_ptr<scene>()>;

struct scene_options {
    std::string effect;  // "" or "none", "fade", "crossFade", "slideLeft", "slideRight", "slideUp",
                         // "slideDown", "fromLeft", "fromRight", "fromTop", "fromBottom", "zoomOutIn"
    int64_t time = 0;    // ms
    nlohmann::json params;
};

class scene_manager {
public:
    using goto_op = std::function<void(const std::string&, const scene_options&)>;

    scene_manager(scheduler& sched, std::shared_ptr<group> layer, double content_w, double content_h);
    ~scene_manager();

    void register_scene(const std::string& name, scene_factory factory);
    // A factory whose makings would reach something gone; a scene already made stays.
    void unregister_scene(const std::string& name) { _factories.erase(name); }
    bool has_factory(const std::string& name) const;

    // Changes the scene through the current go-to operation (see set_goto_op).
    void goto_scene(const std::string& name, const scene_options& opts = {});
    // The hook point: a wrapper takes the current operation, puts its own in place and
    // calls the saved one from it.
    goto_op get_goto_op() const { return _goto; }
    void set_goto_op(goto_op op) { _goto = std::move(op); }
    // The plain change, which the default operation performs.
    void change_scene(const std::string& name, const scene_options& opts);

    scene* current() const { return _current; }
    std::string current_name() const { return _current ? _current->name() : std::string(); }
    // The scene of that name when it exists (created and not yet destroyed).
    scene* get_scene(const std::string& name) const;
    void set_discard_on_change(bool on) { _discard = on; }
    // Destroys a scene that is not the current one.
    void remove_scene(const std::string& name);
    bool is_changing() const { return _change_timer != 0; }

    // Sends an event (overlayBegan, overlayEnded, kobaltixEvent, ...) to the current scene.
    bool send_to_current(event& ev);

    const std::shared_ptr<group>& layer() const { return _layer; }

private:
    void finish_change();
    void destroy(const std::string& name);
    void send(scene& s, const char* name, const nlohmann::json& params);

    scheduler& _sched;
    std::shared_ptr<group> _layer;
    double _w, _h;
    std::map<std::string, scene_factory> _factories;
    std::map<std::string, std::unique_ptr<scene>> _scenes;
    scene* _current = nullptr;
    scene* _previous = nullptr;   // the scene leaving during a change
    scene* _incoming = nullptr;
    nlohmann::json _incoming_params;
    uint64_t _change_timer = 0;
    bool _discard = false;
    goto_op _goto;
    lifetime _life;  // keys the change's timer and moves
};

}  // namespace platform
