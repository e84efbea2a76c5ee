#pragma once
// The popup manager: shows dialogs over the current screen. A dialog is a module of its
// own whose result is a dlg_scene; the manager loads it by name, stacks it in its layer
// above every screen with an optional modal background and an entering effect, sends it
// its life-cycle events, tells the screen beneath when a dialog opens ("overlayBegan")
// and when it has gone ("overlayEnded"), and forgets the module once the dialog has left,
// so the next show builds the dialog afresh.
//
// A dialog passes through: loaded (createScene) -> entering (willEnterScene, overlayBegan,
// effect) -> open (enterScene) -> closing (exitScene, effect) -> closed (didExitScene,
// overlayEnded) -> unloaded (module forgotten, destroyScene, off the display). While it
// closes it is still on the stack: counted, found by name and on top.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/popup_broadcast.h"
#include "kobaltix/core/registry.h"
#include "platform/core/easing.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_utils;
class popup_ads_hooks;

// The options of show; hide reads only effect, time and transition.
struct popup_options {
    nlohmann::json params;  // handed to createScene, willEnterScene and enterScene; null: none
    std::string effect;     // an entering (show) or leaving (hide) effect; anything else: none
    int64_t time = 400;     // ms
    platform::easing_fn transition = platform::easing::out_quad;
    bool isModal = false;   // a background that swallows every touch beneath the dialog
    double bgalpha = 0.5;
    bool isHidebg = false;  // the modal background at 0.01, whatever bgalpha says
    nlohmann::json is_noads;  // 1: no banner and no full-screen timer while open; null: not given

    // From a table as callers of the dynamic world give it; a value of the wrong type
    // counts as absent and keeps the default. The transition is an easing name ("outQuad").
    static popup_options from_json(const nlohmann::json& options);
};

// The pose of a dialog's view that an effect starts from or ends at.
struct view_pose {
    double x = 0, y = 0, x_scale = 1, y_scale = 1, rotation = 0, alpha = 1;
    bool operator==(const view_pose&) const = default;
};

class mgr_popup : public module, public popup_broadcast {
public:
    static constexpr const char* module_name = "kobaltix.mgr_popup";
    static constexpr int64_t no_effect_delay_ms = 50;
    static constexpr double faint_alpha = 0.01;  // "invisible" yet still drawn and touched

    using show_op = std::function<void(const std::string& name, const popup_options& options)>;

    explicit mgr_popup(registry& reg);
    ~mgr_popup() override;

    // Opens the dialog module `name` through the current show operation.
    void show(const std::string& name, const popup_options& options = {});
    // The hook point: a wrapper takes the current operation, puts its own in place and
    // calls the saved one from it.
    show_op get_show_op() const { return _show; }
    void set_show_op(show_op op) { _show = std::move(op); }
    // The plain show, which the default operation performs.
    void show_popup(const std::string& name, const popup_options& options);

    // Closes a dialog, given as its scene or as its name. A dialog already closing is left
    // to finish as it began; a hide while it enters stops the entering effect.
    void hide(const dlg_scene* dialog, const popup_options& options = {});
    void hide(const std::string& name, const popup_options& options = {});
    void hideTop(const popup_options& options = {});
    void hideAll();

    // The top entry's scene (also while it closes), or none.
    dlg_scene_ptr getTopScene() const;
    // The scene of the oldest entry of that name, or none.
    dlg_scene_ptr getScene(const std::string& name) const;
    size_t popupCount() const { return _countof_popScenes(); }

    // Every open dialog gets the event, oldest first; one that fails is logged and the
    // event goes on to the next.
    void dispatchEventtoAllPopup(platform::event& ev);
    void dispatch_to_all_popups(platform::event& ev) override { dispatchEventtoAllPopup(ev); }

    // The result of a module already loaded (never builds one), or none.
    module_ptr _kx_get_loaded_mod(const std::string& name) const;
    // Forgets the module in both caches, so the next load runs it again.
    void _kx_set_loaded_mod_nil(const std::string& name);

    const std::shared_ptr<platform::group>& popup_layer() const { return _popup_layer; }

    // Where an effect sets the view before entering and where it takes it when leaving,
    // for a content area of w by h; none for a name that is no effect.
    static std::optional<view_pose> show_pose(const std::string& effect, double w, double h);
    static std::optional<view_pose> hide_pose(const std::string& effect, double w, double h);

private:
    enum class stage { entering, open, closing };
    struct entry {
        std::string name;
        dlg_scene_ptr scene;
        stage state = stage::entering;
        nlohmann::json params;
        // The show's is_noads; 1 pauses the ads until the dialog closes.
        nlohmann::json noads;
        bool ads_paused = false;
        // overlayEnded goes to the screen only after an overlayBegan, so the screen's
        // count of overlays stays even.
        bool overlay_sent = false;
        // The timer and transitions of the effect running now, cancelled when another begins.
        platform::timer_id effect_timer = 0;
        std::vector<platform::transition_id> effect_moves;
    };
    using entry_ptr = std::shared_ptr<entry>;

    // Loads the module and stacks its scene; none when it cannot be loaded.
    entry_ptr loadScene(const std::string& name, const nlohmann::json& params);
    void unloadScene(const std::string& name, const dlg_scene* scene);
    void add_modal_background(dlg_scene& scene, const popup_options& options);
    // An effect's timer ends it, setting the exact end pose: it fires even when a dialog's
    // display objects were taken away, and a closing dialog must always reach its close steps.
    void start_entering(entry& e, const popup_options& options);
    void finish_entering(dlg_scene& scene, bool had_effect);
    void start_leaving(entry& e, const popup_options& options);
    void close_steps(dlg_scene& scene, std::optional<view_pose> end);
    void stop_effect(entry& e);
    popup_ads_hooks* ads();
    void pause_ads();
    void resume_ads();

    // Sends a life-cycle or framework event to the dialog: its hook, then its listeners,
    // each under a safe call so a failing dialog cannot reach the loop.
    void send(dlg_scene& scene, const std::string& name, const nlohmann::json& params = nullptr);
    void deliver(dlg_scene& scene, platform::event& ev);
    void tell_screen(const std::string& overlay, const std::string& name);
    // Runs fn later, keyed by the dialog, unless the dialog or this manager is gone by then.
    platform::timer_id later(const dlg_scene_ptr& scene, int64_t delay_ms,
                             std::function<void(mgr_popup&, const dlg_scene_ptr&)> fn);

    entry_ptr find_entry(const dlg_scene* scene) const;
    void _addto_popScenes(const std::string& name, dlg_scene_ptr scene);
    entry_ptr _findnamein_popScenes(const std::string& name) const;
    size_t _countof_popScenes() const { return _popScenes.size(); }

    registry& _reg;
    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    double _w, _h;
    std::shared_ptr<platform::group> _popup_layer;
    // Oldest first; the last is the top.
    std::vector<entry_ptr> _popScenes;
    show_op _show;
    // Guards the timers: nothing reaches a manager that is gone.
    platform::lifetime _life;
};

}  // namespace kx
