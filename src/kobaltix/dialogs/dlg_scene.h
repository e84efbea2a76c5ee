#pragma once
// A dialog's scene: what a dialog module gives as its result and what the popup manager
// stacks over the current screen. It is a display group holding two groups, `bg` (the
// modal background goes there) and `view` (the dialog's content, which the effects move).
//
// The manager calls the life-cycle hooks itself, in their fixed order; a dialog overrides
// the hooks it needs and never has to call a base. Each hook gets the event with the
// options' params in data["params"] (createScene, willEnterScene and enterScene only).
// After the hook, listeners registered on the dialog for the event's name run too; the
// ads' scene hooks run around the hook itself (set_lifecycle_wrapper).
//
// A dialog is a module of its own, made by name at every show and forgotten when it
// closes, so everything it keeps starts fresh at each opening:
//
//     class pop_hello : public kx::dlg_scene {
//     public:
//         explicit pop_hello(kx::registry& reg) : _reg(reg) {}
//     protected:
//         void create_scene(platform::event& ev) override { ...build into view()... }
//         bool has_go_back() const override { return true; }
//         void go_back() override { _reg.bound_as<kx::mgr_popup>("mgr_popup")->hideTop(); }
//     ...
//     reg.define("pop_hello", [](kx::registry& r) { return std::make_shared<pop_hello>(r); });
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {

// The life-cycle event given to a dialog: its name and, where it has them, data["params"].
using scene_event = platform::event;

class dlg_scene : public platform::group, public module {
public:
    dlg_scene();

    const std::shared_ptr<platform::group>& bg() const { return _bg; }
    const std::shared_ptr<platform::group>& view() const { return _view; }
    // The dialog's module name, set by the manager when it loads the module; empty before.
    const std::string& sceneName() const { return _scene_name; }

    // Back key, while the dialog is the top one; dialogs that take it answer true here.
    virtual bool has_go_back() const { return false; }
    virtual void go_back() {}

    // The wrapper of the life-cycle hooks, as a screen has it (see platform::scene).
    const platform::lifecycle_wrapper& get_lifecycle_wrapper() const { return _wrapper; }
    void set_lifecycle_wrapper(platform::lifecycle_wrapper w) { _wrapper = std::move(w); }

    // Delayed work of the dialog goes through these: it is keyed by the dialog, so nothing
    // fires once the dialog has closed, however long someone keeps the object.
    platform::timer_id after(platform::scheduler& sched, int64_t delay_ms, std::function<void()> fn,
                             int iterations = 1);
    platform::transition_id to(platform::scheduler& sched, const platform::object_ptr& obj,
                               platform::transition_params p);
    // What the dialog's timers and transitions are keyed by.
    platform::owner_ref owner() const;
    const void* owner_key() const { return static_cast<const platform::display_object*>(this); }

protected:
    virtual void create_scene(scene_event&) {}
    virtual void will_enter_scene(scene_event&) {}
    virtual void enter_scene(scene_event&) {}
    virtual void exit_scene(scene_event&) {}
    virtual void did_exit_scene(scene_event&) {}
    virtual void destroy_scene(scene_event&) {}
    // Any other event sent to the dialog (the framework's "kobaltixEvent"); true when consumed.
    virtual bool on_event(platform::event&) { return false; }

private:
    friend class mgr_popup;
    // The dialog's own hook for the event, without the listeners.
    bool run_hook(platform::event& ev);

    std::shared_ptr<platform::group> _bg;
    std::shared_ptr<platform::group> _view;
    std::string _scene_name;
    platform::lifecycle_wrapper _wrapper;
};

using dlg_scene_ptr = std::shared_ptr<dlg_scene>;

// A plain dialog scene, for a dialog that only listens to its events.
dlg_scene_ptr newDlgScene();

}  // namespace kx
