#pragma once
// The scene hooks. Screens and popups never show or hide the banner, the corner button or
// the promotion bar themselves: they only mark their wishes (the scene ad fields of the
// hub), and this module does the rest. It wraps the scene manager's go-to-scene operation
// and the popup manager's show, so that every scene and popup shown gets its life-cycle
// handlers wrapped once: the marked ad elements come when it is entered, the banner and
// the bar go when it is left, and a screen's banner stays off while popups are open over it.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "platform/core/lifetime.h"
#include "platform/core/scene_manager.h"

#include <memory>
#include <string>

namespace kx {

class dlg_scene;
class log;
class mod_utils;

class mod_ad_scene_helper : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_scene_helper";
    explicit mod_ad_scene_helper(registry& reg);
    ~mod_ad_scene_helper() override;

    // Installs the two wrappers; once only; a second call is logged and changes nothing.
    void init();
    // In place of the scene manager's go-to-scene: the change as asked, then the scene hooked.
    void goto_scene(const std::string& name, const platform::scene_options& options);
    // In place of mgr_popup's show: the show as asked, then the popup hooked.
    void mgr_popup_show(const std::string& name, const popup_options& options);
    // Wraps the life-cycle handlers of a screen or popup, once per object.
    void hook_scene(platform::scene& screen);
    void hook_scene(dlg_scene& popup);

    // Overlays open over the current screen, for the whole app.
    int layer_show_num() const { return _layer_show_num; }

private:
    // What the wrapper does before the object's own handler of the event.
    void before(const ad_scene& scene, const std::string& event_name);
    platform::lifecycle_wrapper wrapper_for(const platform::lifecycle_wrapper& saved,
                                            std::function<ad_scene()> scene_of);

    registry& _reg;
    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    platform::scene_manager::goto_op _old_goto;
    mgr_popup::show_op _old_popup_show;
    int _layer_show_num = 0;
    // Guards the wrappers: once the module is gone they only run what they saved.
    platform::lifetime _life;
};

}  // namespace kx
