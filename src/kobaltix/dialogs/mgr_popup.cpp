/*
 * Runs the stack of popup dialogs from loading to unloading. A show loads the module, stacks it,
 * sends the first hooks and starts the entering effect, and a timer finishes the entry. A hide
 * stops that effect, sends exitScene and starts the leaving effect, whose timer runs the closing
 * steps and unloads the module. The stage kept in each stack entry ties these paths together:
 * hooks run dialog code that may close the dialog, so the show path reads the stage again after
 * them.
 */
#include "kobaltix/dialogs/mgr_popup.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/dialogs/popup_ads_hooks.h"
#include "kobaltix/core/values.h"

#include <algorithm>

namespace kx {

namespace {

// An effect's pose in units of the content area: x in widths, y in heights.
struct pose_units {
    double x = 0, y = 0, x_scale = 1, y_scale = 1, rotation = 0, alpha = 1;
};
// show is the pose the view starts from when entering, hide the one it ends in when leaving; the
// other end of both moves is the resting pose.
struct effect_row {
    const char* name;
    pose_units show, hide;
};

// A property a row does not name keeps its resting value. The "from" effects leave the
// way they came; the "slide" effects go on in the direction they came.
constexpr pose_units fade{0, 0, 1, 1, 0, 0};
// The offset keeps the zoom centred for a view scaled about its origin: the middle of the content
// lands at 0.5 w + 0.001 * 0.5 w, so the view shrinks into the centre and not into a corner.
constexpr pose_units zoom_out_in{0.5, 0.5, 0.001, 0.001, 0, 1};
constexpr pose_units zoom_out_in_fade{0.5, 0.5, 0.001, 0.001, 0, 0.001};
// The same reckoning at double size: -0.5 w + 2 * 0.5 w = 0.5 w, so the middle stays where it was
// while the view grows.
constexpr pose_units zoom_in_out{-0.5, -0.5, 2, 2, 0, 1};
constexpr pose_units zoom_in_out_fade{-0.5, -0.5, 2, 2, 0, 0.001};
constexpr pose_units flip{0.5, 0, 0.001, 1, 0, 1};
constexpr pose_units flip_fade{0.5, 0, 0.001, 1, 0, 0.001};
constexpr pose_units zoom_out_in_rotate{0.5, 0.5, 0.001, 0.001, -360, 1};
// One whole content width or height away, so content that fills the area lies just outside it.
constexpr pose_units right{1, 0}, left{-1, 0}, top{0, -1}, bottom{0, 1};

constexpr effect_row effects[] = {
    {"fade", fade, fade},
    {"zoomOutIn", zoom_out_in, zoom_out_in},
    {"zoomOutInFade", zoom_out_in_fade, zoom_out_in_fade},
    {"zoomInOut", zoom_in_out, zoom_in_out},
    {"zoomInOutFade", zoom_in_out_fade, zoom_in_out_fade},
    {"flip", flip, flip},
    {"flipFadeOutIn", flip_fade, flip_fade},
    {"zoomOutInRotate", zoom_out_in_rotate, zoom_out_in_rotate},
    // These three enter and leave differently: the entering rows leave yScale alone and
    // the rotating zoom-ins enter from twice the scale they leave to.
    {"zoomOutInFadeRotate", {0.5, 0.5, 0.001, 1, -360, 0}, {0.5, 0.5, 0.001, 0.001, -360, 0}},
    {"zoomInOutRotate", {0.5, 0.5, 4, 1, -360, 1}, {0.5, 0.5, 2, 1, -360, 1}},
    {"zoomInOutFadeRotate", {0.5, 0.5, 4, 1, -360, 0}, {0.5, 0.5, 2, 1, -360, 0}},
    {"fromRight", right, right},
    {"fromLeft", left, left},
    {"fromTop", top, top},
    {"fromBottom", bottom, bottom},
    {"slideLeft", right, left},
    {"slideRight", left, right},
    {"slideDown", top, bottom},
    {"slideUp", bottom, top},
    {"crossfade", {0, 0, 1, 1, 0, 0.001}, {0, 0, 1, 1, 0, 0.001}},
};

// The match is exact, case included. An unknown name is no error: it gives nullptr, and the dialog
// then shows or closes without an effect.
const effect_row* find_effect(const std::string& name) {
    for (const auto& row : effects)
        if (name == row.name) return &row;
    return nullptr;
}

// Only the offsets depend on the content area: "fromRight" in an area of 320 by 480 gives x = 320
// and y = 0, with scale, rotation and alpha as in the row.
view_pose resolve(const pose_units& u, double w, double h) {
    return {u.x * w, u.y * h, u.x_scale, u.y_scale, u.rotation, u.alpha};
}

// Sets at once what move_to reaches over time. Both must cover the same properties, or the pose
// forced at the end of an effect would differ from the one the transition was heading for.
void set_pose(platform::display_object& obj, const view_pose& p) {
    obj.x = p.x;
    obj.y = p.y;
    obj.x_scale = p.x_scale;
    obj.y_scale = p.y_scale;
    obj.rotation = p.rotation;
    obj.alpha = p.alpha;
}

// Time and easing are taken the same way as in fade_to, so view and background move in step. A
// negative time becomes 0, as it does for the timer that ends the effect.
platform::transition_params move_to(const view_pose& p, const popup_options& o) {
    platform::transition_params t;
    t.time = std::max<int64_t>(0, o.time);
    t.easing = o.transition;
    t.x = p.x;
    t.y = p.y;
    t.x_scale = p.x_scale;
    t.y_scale = p.y_scale;
    t.rotation = p.rotation;
    t.alpha = p.alpha;
    return t;
}

platform::transition_params fade_to(double alpha, const popup_options& o) {
    platform::transition_params t;
    t.time = std::max<int64_t>(0, o.time);
    t.easing = o.transition;
    t.alpha = alpha;
    return t;
}

// 1, 1.0 and "1" all switch it on; true does not, because to_number takes no booleans.
bool is_noads_on(const nlohmann::json& mark) { return to_number(mark) == 1.0; }

}  // namespace

// ---- options

popup_options popup_options::from_json(const nlohmann::json& options) {
    // Starts from the defaults, and an entry that is missing or of the wrong type is passed over,
    // so one bad option leaves the others in force.
    popup_options o;
    if (!options.is_object()) return o;
    o.params = field(options, "params");
    if (const auto& v = field(options, "effect"); v.is_string()) o.effect = v.get<std::string>();
    // Stricter than to_number: the text "500" is no JSON number and leaves the default time. A
    // fraction is cut off.
    if (const auto& v = field(options, "time"); v.is_number()) o.time = static_cast<int64_t>(v.get<double>());
    if (const auto& v = field(options, "transition"); v.is_string())
        if (auto fn = platform::easing_by_name(v.get<std::string>())) o.transition = fn;
    if (const auto& v = field(options, "isModal"); v.is_boolean()) o.isModal = v.get<bool>();
    if (const auto& v = field(options, "bgalpha"); v.is_number()) o.bgalpha = v.get<double>();
    if (const auto& v = field(options, "isHidebg"); v.is_boolean()) o.isHidebg = v.get<bool>();
    o.is_noads = field(options, "is_noads");
    return o;
}

// No pose means no such effect; start_entering then leaves the view as it is and waits only
// no_effect_delay_ms.
std::optional<view_pose> mgr_popup::show_pose(const std::string& effect, double w, double h) {
    const effect_row* row = find_effect(effect);
    if (!row) return std::nullopt;
    return resolve(row->show, w, h);
}

std::optional<view_pose> mgr_popup::hide_pose(const std::string& effect, double w, double h) {
    const effect_row* row = find_effect(effect);
    if (!row) return std::nullopt;
    return resolve(row->hide, w, h);
}

// ---- the module

mgr_popup::mgr_popup(registry& reg)
    : _reg(reg), _engine(reg.engine()), _log(reg.get<log>()),
      _utils(reg.get<mod_utils>()), _w(_engine.content_width()), _h(_engine.content_height()) {
    // Made now, so it lies above the scene layer and every screen shown later.
    _popup_layer = _engine.stage()->make<platform::group>();
    _popup_layer->id = "popups";
    // show runs whatever this member holds, so the steps in show_popup are only the default
    // operation.
    _show = [this](const std::string& name, const popup_options& options) { show_popup(name, options); };
}

mgr_popup::~mgr_popup() {
    // Teardown: the dialogs' modules may be gone already, so no hooks run here.
    for (auto& e : _popScenes) _engine.timers().cancel_owned_by(e->scene->owner_key());
    // Dialogs still stacked leave the stage together with their layer.
    _popup_layer->remove_self();
}

void mgr_popup::show(const std::string& name, const popup_options& options) {
    auto op = _show;  // a copy: the operation may replace itself while it runs
    op(name, options);
}

void mgr_popup::show_popup(const std::string& name, const popup_options& options) {
    // A dialog that is still leaving counts too: its entry stays until unloadScene, so the same
    // name cannot be shown again before its close has finished.
    if (getScene(name)) {
        _log.error("popup scene already exists ", name);
        return;
    }
    auto e = loadScene(name, options.params);
    if (!e) return;
    e->noads = options.is_noads;
    // A dialog may close itself from its own hooks; the show stops where it did.
    if (e->state != stage::entering) return;
    // Put on the popup layer only after createScene has run, so a dialog closed in that hook never
    // gets there.
    _popup_layer->insert(e->scene);
    if (options.isModal) add_modal_background(*e->scene, options);
    send(*e->scene, "willEnterScene", options.params);
    if (e->state != stage::entering) return;
    if (_engine.scenes().current()) {
        // Remembered so that close_steps sends the matching overlayEnded. A dialog closed before
        // this point sends neither.
        e->overlay_sent = true;
        tell_screen("overlayBegan", name);
    }
    if (e->state != stage::entering) return;
    start_entering(*e, options);
    if (is_noads_on(e->noads)) {
        // Tells hide that this dialog has ads to bring back; one that closed earlier in the show
        // never paused them.
        e->ads_paused = true;
        pause_ads();
    }
}

mgr_popup::entry_ptr mgr_popup::loadScene(const std::string& name, const nlohmann::json& params) {
    // Asked before require, which loads the module itself. The failure branch needs to know
    // whether the module was there already, as one that other code loaded must stay cached.
    bool loaded_before = _kx_get_loaded_mod(name) != nullptr;
    dlg_scene_ptr scene;
    std::string failure;
    try {
        // An empty module fails the cast as well and is reported like a module of another type.
        scene = std::dynamic_pointer_cast<dlg_scene>(_reg.require(name));
        if (!scene) failure = "module '" + name + "' is not a dialog scene";
    } catch (const std::exception& ex) {
        failure = ex.what();
    } catch (...) {
        failure = "unknown error";
    }
    if (!failure.empty()) {
        // A module built just now that is no dialog is dropped, so a fixed one loads next time.
        if (!loaded_before) _kx_set_loaded_mod_nil(name);
        std::string what = "Failed to load scene '" + name + "' - Please check if the file exists and it is correct.";
        _log.debug(what, failure);
        _log.error(what, failure);
        return nullptr;
    }
    scene->_scene_name = name;
    // On the stack before its first hook, so the dialog can find and close itself there.
    _addto_popScenes(name, scene);
    auto e = find_entry(scene.get());
    // enterScene is sent from a timer, after the caller's options may be gone, so the params are
    // kept with the entry.
    e->params = params;
    send(*scene, "createScene", params);
    return e;
}

void mgr_popup::add_modal_background(dlg_scene& scene, const popup_options& options) {
    // Placed in bg and not in view: the effects move and scale the view, while bg only fades, so
    // the cover stays over the whole content area.
    auto bg = scene.bg()->make<platform::rect>(_w, _h);
    bg->id = "modal_bg";
    bg->x = _w / 2;
    bg->y = _h / 2;
    bg->fill = {0, 0, 0, 1};
    // isHidebg wins over whatever bgalpha says.
    bg->alpha = options.isHidebg ? faint_alpha : options.bgalpha;
    // Touched even when fully transparent: nothing beneath a modal dialog may be touched.
    bg->hit_testable = true;
    bg->add_listener("touch", [](platform::event&) { return true; });
    bg->add_listener("tap", [](platform::event&) { return true; });
}

void mgr_popup::start_entering(entry& e, const popup_options& options) {
    auto from = show_pose(options.effect, _w, _h);
    int64_t delay = no_effect_delay_ms;
    if (from) {
        set_pose(*e.scene->view(), *from);
        // The group fades, not the rectangle in it, so the rectangle keeps its own alpha: a
        // bgalpha of 0.5 ends as 1 * 0.5.
        e.scene->bg()->alpha = faint_alpha;
        auto& sched = _engine.timers();
        e.effect_moves.push_back(e.scene->to(sched, e.scene->view(), move_to(view_pose{}, options)));
        e.effect_moves.push_back(e.scene->to(sched, e.scene->bg(), fade_to(1, options)));
        // The timer gets the same length as the transitions. Which of them ends first does not
        // matter, since finish_entering sets the final pose itself.
        delay = std::max<int64_t>(0, options.time);
    }
    bool had_effect = from.has_value();
    // The timer, not the end of a transition, completes the entry, so dialogs with and without an
    // effect take the same path.
    e.effect_timer = later(e.scene, delay,
                           [had_effect](mgr_popup& m, const dlg_scene_ptr& s) { m.finish_entering(*s, had_effect); });
}

void mgr_popup::finish_entering(dlg_scene& scene, bool had_effect) {
    auto e = find_entry(&scene);
    // The entry may have been unloaded, or hide may have moved it on to closing, by the time the
    // timer's call arrives.
    if (!e || e->state != stage::entering) return;
    // Cancelled before the pose is set; a transition still running could move the view away from
    // it again.
    stop_effect(*e);
    if (had_effect) {
        set_pose(*scene.view(), view_pose{});
        scene.bg()->alpha = 1;
    }
    // Set before the hook runs. If enterScene closes the dialog, hide sets the stage to closing,
    // and setting it to open afterwards would undo that and let a second close through.
    e->state = stage::open;
    if (!scene.removed()) send(scene, "enterScene", e->params);
}

// ---- hide

void mgr_popup::hide(const dlg_scene* dialog, const popup_options& options) {
    if (!dialog) {
        _log.error("mgr_popup.hide dlgScene==nil ");
        return;
    }
    // The name is set by loadScene, so a dialog without one was not loaded through it and cannot
    // be on the stack.
    if (dialog->sceneName().empty()) {
        _log.error("mgr_popup.hide dlgScene.sceneName == nil");
        return;
    }
    auto e = find_entry(dialog);
    if (!e) {
        _log.error("mgr_popup.hide scene not found");
        return;
    }
    if (e->state == stage::closing) {
        // Already on its way out: a second close would run the close steps twice.
        _log.debug("mgr_popup.hide already closing ", e->name);
        return;
    }
    // A dialog closed while it enters never gets enterScene after its exitScene.
    stop_effect(*e);
    // Set before exitScene is sent, so a hide called again from that hook is turned away by the
    // check above.
    e->state = stage::closing;
    send(*e->scene, "exitScene");
    start_leaving(*e, options);
    // Ads return as soon as the dialog starts to leave, without waiting for the effect. Clearing
    // the flag first keeps this to one resume for each pause.
    if (e->ads_paused) {
        e->ads_paused = false;
        resume_ads();
    }
}

void mgr_popup::hide(const std::string& name, const popup_options& options) {
    auto e = _findnamein_popScenes(name);
    if (!e) {
        _log.error("mgr_popup.hide scene not found");
        return;
    }
    hide(e->scene.get(), options);
}

// An empty stack is no error here. The top may be a dialog already on its way out; hide then only
// logs it and the dialog beneath stays open.
void mgr_popup::hideTop(const popup_options& options) {
    if (auto top = getTopScene()) hide(top.get(), options);
}

void mgr_popup::hideAll() {
    // hide runs the dialogs' own code, which may change the stack, so the loop walks a copy that
    // also keeps the dialogs alive. They close from the bottom up, and those already closing are
    // passed over by hide.
    std::vector<dlg_scene_ptr> open;
    for (auto& e : _popScenes) open.push_back(e->scene);
    for (auto& s : open) hide(s.get());
}

// Sets no starting pose, so a dialog closed halfway through its entry leaves from where it stands.
void mgr_popup::start_leaving(entry& e, const popup_options& options) {
    auto end = hide_pose(options.effect, _w, _h);
    int64_t delay = no_effect_delay_ms;
    if (end) {
        auto& sched = _engine.timers();
        e.effect_moves.push_back(e.scene->to(sched, e.scene->view(), move_to(*end, options)));
        e.effect_moves.push_back(e.scene->to(sched, e.scene->bg(), fade_to(faint_alpha, options)));
        delay = std::max<int64_t>(0, options.time);
    }
    // The end pose is copied into the call, because the options may be gone when the timer fires.
    e.effect_timer = later(e.scene, delay, [end](mgr_popup& m, const dlg_scene_ptr& s) { m.close_steps(*s, end); });
}

// Runs when the leaving timer fires. The order matters: the dialog hears didExitScene while it is
// still on the stack, then the screen learns that the overlay has ended, and only then is the
// dialog unloaded.
void mgr_popup::close_steps(dlg_scene& scene, std::optional<view_pose> end) {
    auto e = find_entry(&scene);
    if (!e) return;
    stop_effect(*e);
    if (end) {
        set_pose(*scene.view(), *end);
        scene.bg()->alpha = faint_alpha;
    }
    if (!scene.removed()) send(scene, "didExitScene");
    if (e->overlay_sent) tell_screen("overlayEnded", e->name);
    unloadScene(e->name, &scene);
}

void mgr_popup::unloadScene(const std::string& name, const dlg_scene* scene) {
    // This reference also keeps the entry's name alive: close_steps passes e->name by reference,
    // and it is still read after the entry has left the stack.
    auto e = find_entry(scene);
    if (!e) return;
    dlg_scene_ptr keep = e->scene;  // the stack's reference may be the last one
    std::erase(_popScenes, e);
    // Only this dialog's own module is forgotten, never one loaded under the name since.
    if (std::dynamic_pointer_cast<dlg_scene>(_kx_get_loaded_mod(name)) == keep) _kx_set_loaded_mod_nil(name);
    // The stack entry and the cached module are gone by now, so this hook can show the same name
    // again and gets a freshly built dialog.
    send(*keep, "destroyScene");
    keep->remove_self();
    // Whatever the dialog started, even from its destroyScene, dies with it.
    _engine.timers().cancel_owned_by(keep->owner_key());
}

// Used at the end of both effects and when a hide cuts an entry short. Clearing the ids leaves
// nothing of an old effect for the next call to cancel.
void mgr_popup::stop_effect(entry& e) {
    auto& sched = _engine.timers();
    sched.cancel(e.effect_timer);
    e.effect_timer = 0;
    for (auto id : e.effect_moves) sched.cancel_transition(id);
    e.effect_moves.clear();
}

// ---- ads

popup_ads_hooks* mgr_popup::ads() {
    // A hub the game has bound comes before the framework's own. With neither present the result
    // is nullptr, and pausing or resuming does nothing.
    if (auto* hub = _reg.bound_as<popup_ads_hooks>("mod_ads")) return hub;
    // The hub is asked only when it is there already: a popup must not build it.
    const char* own = "kobaltix.mod_ads";
    // The cached result may be an empty module; the cast then gives nullptr, the same as having no
    // hub.
    if (_reg.has_box(own) || _reg.platform_loader().is_loaded(own))
        return dynamic_cast<popup_ads_hooks*>(_reg.require(own).get());
    return nullptr;
}

void mgr_popup::pause_ads() {
    auto* hub = ads();
    if (!hub) return;
    // Two separate calls, so a failure while pausing the timer does not keep the banner from being
    // hidden.
    _utils.safe_call("mgr_popup.screen_timer_pause", {}, [hub] { hub->screen_timer_pause(); });
    _utils.safe_call("mgr_popup.ad_banner_hide", {}, [hub] { hub->ad_banner_hide(); });
}

void mgr_popup::resume_ads() {
    auto* hub = ads();
    if (!hub) return;
    _utils.safe_call("mgr_popup.screen_timer_resume", {}, [hub] { hub->screen_timer_resume(); });
    platform::scene* screen = _engine.scenes().current();
    if (!screen || !screen->view()) return;
    // The banner is restored from the wishes of the screen that is current now, which need not be
    // the one that was current when the ads were paused.
    const auto& wish = screen->view()->data;
    // Null and false mean no banner is wanted, while 0 and an empty text still count as a tag.
    if (!is_set(wish, ad_fields::banner_ad_tag)) return;
    _utils.safe_call("mgr_popup.ad_banner_show", {}, [&] {
        hub->ad_banner_show(*screen, field(wish, ad_fields::banner_ad_tag), field(wish, ad_fields::banner_params));
    });
}

// ---- events

void mgr_popup::send(dlg_scene& scene, const std::string& name, const nlohmann::json& params) {
    platform::event ev;
    ev.name = name;
    ev.time = _engine.timers().now();
    // With null params the key is left out altogether, so a hook has to look for "params" before
    // using it.
    if (!params.is_null()) ev.data["params"] = params;
    deliver(scene, ev);
}

void mgr_popup::deliver(dlg_scene& scene, platform::event& ev) {
    // The hook and the listeners apart: a failing hook does not keep the ads' listeners
    // from hearing the event.
    std::string label = scene.sceneName() + "." + ev.name;
    // Set for each delivery, since dispatchEventtoAllPopup passes one event object to several
    // dialogs in turn.
    ev.target = &scene;
    auto consumed = _utils.safe_call(label, {}, [&] { return scene.run_hook(ev); });
    // Without an answer from the hook the event counts as not consumed and goes on to the
    // listeners.
    if (consumed.value.value_or(false)) return;
    _utils.safe_call(label, {}, [&] { return scene.dispatch(ev); });
}

void mgr_popup::tell_screen(const std::string& overlay, const std::string& name) {
    platform::event ev;
    ev.name = overlay;
    ev.time = _engine.timers().now();
    ev.data["sceneName"] = name;
    _utils.safe_call("mgr_popup." + overlay, {}, [&] { return _engine.scenes().send_to_current(ev); });
}

void mgr_popup::dispatchEventtoAllPopup(platform::event& ev) {
    // Handlers may open or close dialogs while the event goes round: one unloaded since is
    // skipped, and one opened since is not in the copy. A dialog that consumes the event ends it
    // only for its own listeners, not for the dialogs above it.
    std::vector<dlg_scene_ptr> open;
    for (auto& e : _popScenes) open.push_back(e->scene);
    for (auto& s : open)
        if (find_entry(s.get())) deliver(*s, ev);
}

// Three things can stop the call: the dialog's unloading cancels the timer it owns, the guard
// drops the call once the manager is gone, and the weak pointer finds no dialog. A strong pointer
// here would let a waiting timer keep the dialog alive.
platform::timer_id mgr_popup::later(const dlg_scene_ptr& scene, int64_t delay_ms,
                                    std::function<void(mgr_popup&, const dlg_scene_ptr&)> fn) {
    std::weak_ptr<dlg_scene> dialog = scene;
    return scene->after(_engine.timers(), delay_ms, _life.guard([this, dialog, fn = std::move(fn)] {
        if (auto s = dialog.lock()) fn(*this, s);
    }));
}

// ---- loader caches

module_ptr mgr_popup::_kx_get_loaded_mod(const std::string& name) const {
    // require builds a missing module, so it is called only when one of the caches has the name;
    // looking must not load anything.
    if (_reg.has_box(name) || _reg.platform_loader().is_loaded(name)) return _reg.require(name);
    return nullptr;
}

void mgr_popup::_kx_set_loaded_mod_nil(const std::string& name) { _reg.forget(name); }

// ---- the stack

dlg_scene_ptr mgr_popup::getTopScene() const {
    return _popScenes.empty() ? nullptr : _popScenes.back()->scene;
}

dlg_scene_ptr mgr_popup::getScene(const std::string& name) const {
    auto e = _findnamein_popScenes(name);
    return e ? e->scene : nullptr;
}

// Dialogs are told apart by address, not by name, so a newer dialog under the same name is not
// taken for this one.
mgr_popup::entry_ptr mgr_popup::find_entry(const dlg_scene* scene) const {
    for (auto& e : _popScenes)
        if (e->scene.get() == scene) return e;
    return nullptr;
}

void mgr_popup::_addto_popScenes(const std::string& name, dlg_scene_ptr scene) {
    auto e = std::make_shared<entry>();
    e->name = name;
    e->scene = std::move(scene);
    // The last entry is the top of the stack, which is where getTopScene looks.
    _popScenes.push_back(std::move(e));
}

mgr_popup::entry_ptr mgr_popup::_findnamein_popScenes(const std::string& name) const {
    for (auto& e : _popScenes)
        if (e->name == name) return e;
    return nullptr;
}

}  // namespace kx
