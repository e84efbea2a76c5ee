/*
 * Builds the dialog's two groups, ties its timers and transitions to the dialog object, and turns
 * a life-cycle event's name into a call of the matching hook. An event with another name goes to
 * on_event, whose answer tells the caller whether it was consumed.
 */
#include "kobaltix/dialogs/dlg_scene.h"

namespace kx {

dlg_scene::dlg_scene() {
    id = "dlgScene";
    // Made before the view, so the background lies beneath the content.
    _bg = make<platform::group>();
    _bg->id = "bg";
    _view = make<platform::group>();
    _view->id = "view";
}

// shared_from_this needs a shared_ptr that already holds the dialog, so timers and transitions
// cannot be started from a dialog's constructor.
platform::owner_ref dlg_scene::owner() const {
    // Keyed by the display object itself, the same address owner_key() gives.
    return std::weak_ptr<const void>(std::shared_ptr<const platform::display_object>(shared_from_this()));
}

platform::timer_id dlg_scene::after(platform::scheduler& sched, int64_t delay_ms, std::function<void()> fn,
                                    int iterations) {
    return sched.after(owner(), delay_ms, std::move(fn), iterations);
}

platform::transition_id dlg_scene::to(platform::scheduler& sched, const platform::object_ptr& obj,
                                      platform::transition_params p) {
    return sched.to(owner(), obj, std::move(p));
}

bool dlg_scene::run_hook(platform::event& ev) {
    using hook = void (dlg_scene::*)(scene_event&);
    static const std::pair<const char*, hook> hooks[] = {
        {"createScene", &dlg_scene::create_scene},   {"willEnterScene", &dlg_scene::will_enter_scene},
        {"enterScene", &dlg_scene::enter_scene},     {"exitScene", &dlg_scene::exit_scene},
        {"didExitScene", &dlg_scene::did_exit_scene}, {"destroyScene", &dlg_scene::destroy_scene},
    };
    for (auto& [name, fn] : hooks)
        if (ev.name == name) {
            // The call goes through a pointer to a virtual member, so the derived dialog's
            // override runs.
            platform::run_wrapped(_wrapper, ev, [&, fn = fn] { (this->*fn)(ev); });
            // A life-cycle event is not reported as consumed, so the listeners still hear it.
            return false;
        }
    return on_event(ev);
}

dlg_scene_ptr newDlgScene() { return std::make_shared<dlg_scene>(); }

}  // namespace kx
