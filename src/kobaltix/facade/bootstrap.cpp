/*
 * Fills the registry with factories for the framework's modules, then loads those that need a
 * process-wide name and hands back the facade. register_framework_modules has to run first,
 * because bootstrap requires modules by the names defined there. Between the two calls a game may
 * bind its own managers or ads hub, which bootstrap then finds and leaves in place. The facade is
 * required last, and building it pulls in kobaltix_private and the other modules its constructor
 * asks for. The services' init calls wait for the facade's init, which reads the old mark set
 * here.
 */
#include "kobaltix/facade/bootstrap.h"

#include "kobaltix/tui/c_timeline.h"
#include "kobaltix/core/enc.h"
#include "kobaltix/dialogs/fix_alert.h"
#include "kobaltix/facade/kobaltix_private.h"
#include "kobaltix/core/log.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/levels/mgr_levelhelper.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/dialogs/mgr_tutorial.h"
#include "kobaltix/tui/mgr_tui_0.h"
#include "kobaltix/dialogs/mod_alert.h"
#include "kobaltix/dialogs/mod_input_prompt.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/ads/ads_admob.h"
#include "kobaltix/ads/ads_banner_bko.h"
#include "kobaltix/ads/ads_chartboost.h"
#include "kobaltix/ads/ads_vungle.h"
#include "kobaltix/ads/ads_screen_sko.h"
#include "kobaltix/ads/mod_ad_banner.h"
#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ad_message.h"
#include "kobaltix/ads/mod_ad_rate.h"
#include "kobaltix/ads/mod_ad_task.h"
#include "kobaltix/ads/scene_ad_task.h"
#include "kobaltix/ads/mod_ad_embed.h"
#include "kobaltix/ads/mod_ad_more.h"
#include "kobaltix/ads/mod_ad_morecorner.h"
#include "kobaltix/ads/mod_ad_xbar.h"
#include "kobaltix/ads/mod_complete.h"
#include "kobaltix/ads/mod_ad_screen.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/ads/mod_ad_scene_helper.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/ads/null_ads_hub.h"
#include "kobaltix/levels/mgr_gamenetworks.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/dialogs/mod_busy.h"
#include "kobaltix/core/mod_random.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/services/mod_backdoor.h"
#include "kobaltix/services/mod_fps_overlay.h"
#include "kobaltix/services/mod_redeem.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/dialogs/scene_alert.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/mgr_execute_queue.h"
#include "kobaltix/tui/ui_focusedframe.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/tui/ui_slide.h"
#include "kobaltix/tui/ui_text.h"

namespace kx {

namespace {

// Hands the registry a factory, not an object: T is built when the factory runs, from the registry
// passed to it. T therefore needs a constructor that takes a registry&, where it can fetch its own
// dependencies.
template <class T>
void define_module(registry& reg, const char* name) {
    reg.define(name, [](registry& r) { return std::make_shared<T>(r); });
}

// Under the module's own name.
template <class T>
void define_module(registry& reg) {
    define_module<T>(reg, T::module_name);
}

// Settles each name in overridable_managers after the game has had its chance to bind it. With a
// game's own "mgr_audio" the module stays and is marked old, so kobaltix_private::init skips its
// init; a game's own "mgr_popup" stays unmarked.
void bind_managers(registry& reg) {
    for (const auto& mgr : overridable_managers) {
        if (auto mine = reg.bound(mgr.name)) {
            if (mgr.mark_old_when_bound) mine->mark_old_mod();
            continue;
        }
        // A name whose module was not defined stays unbound instead of making require throw, so
        // users of these names must cope with finding nothing, as kobaltix_private does.
        if (reg.is_known(mgr.module)) reg.bind(mgr.name, reg.require(mgr.module));
    }
}

}  // namespace

// The order of these lines does not set the build order, since each one only registers a factory.
// A module missing here cannot be required later, so a new entry in framework_bindings needs its
// line here too.
void register_framework_modules(registry& reg) {
    define_module<syscfg>(reg);
    define_module<log>(reg);
    define_module<mod_utils>(reg);
    define_module<mod_random>(reg);
    define_module<mod_imagesheet>(reg);
    define_module<mgr_res>(reg);
    define_module<mgr_lang>(reg);
    define_module<mgr_level>(reg);
    define_module<mgr_levelhelper>(reg);
    define_module<mod_log_event>(reg);
    define_module<mod_api>(reg);
    define_module<ui_label>(reg);
    define_module<ui_text>(reg);
    define_module<mgr_tui>(reg);
    define_module<mgr_tui_0>(reg);
    define_module<c_timeline>(reg);
    define_module<mgr_audio>(reg);
    define_module<fix_alert>(reg);
    define_module<mod_busy>(reg);
    define_module<enc>(reg);
    define_module<mod_kxext>(reg);
    define_module<mod_data>(reg);
    define_module<mod_appinfo>(reg);
    define_module<mgr_popup>(reg);
    define_module<mgr_tutorial>(reg, mgr_tutorial::module_name);
    define_module<mod_alert>(reg);
    // A dialog: built afresh at every show and forgotten when it closes.
    define_module<scene_alert>(reg, mod_alert::dialog_name);
    define_module<input_prompts>(reg);
    define_module<mod_input_prompt>(reg, input_prompts::dialog_name);
    define_module<mod_iap>(reg);
    define_module<mod_ads_utils>(reg);
    define_module<mod_ads_data>(reg);
    define_module<mod_ad_cache>(reg);
    define_module<ads_banner_bko>(reg);
    define_module<mod_ad_banner>(reg);
    define_module<ads_screen_sko>(reg);
    define_module<mod_ad_screen>(reg);
    define_module<mod_ad_rate>(reg);
    define_module<mod_ad_message>(reg);
    define_module<mod_ad_task>(reg);
    // A dialog, built afresh at every show.
    define_module<scene_ad_task>(reg);
    define_module<ads_admob>(reg);
    define_module<ads_chartboost>(reg);
    define_module<ads_vungle>(reg);
    define_module<mod_ad_more>(reg);
    define_module<mod_ad_embed>(reg);
    define_module<mod_ad_morecorner>(reg);
    define_module<mod_ad_xbar>(reg);
    define_module<mod_complete>(reg);
    // A dialog: built afresh at every show and forgotten when it closes.
    define_module<scene_complete>(reg, mod_complete::dialog_name);
    // Defined under the shared constant and not under a name of its own, because bootstrap and
    // kobaltix_private::ads() both look for the framework's hub by ads_hub_module.
    define_module<mod_ads>(reg, ads_hub_module);
    define_module<mod_ad_scene_helper>(reg);
    // For a game that wants no ads: it binds this as "mod_ads" before the bootstrap.
    define_module<null_ads_hub>(reg);
    define_module<mod_action>(reg);
    define_module<mod_point>(reg);
    define_module<mod_share>(reg);
    define_module<mod_fps_overlay>(reg);
    define_module<mod_backdoor>(reg);
    define_module<mod_redeem>(reg);
    // Framework widgets and helpers no module of the game loads.
    define_module<mgr_execute_queue>(reg);
    define_module<ui_focusedframe>(reg);
    define_module<ui_slide>(reg);
    define_module<mgr_gamenetworks>(reg);
    define_module<mod_facebook>(reg);
    define_module<kobaltix_private>(reg);
    // bootstrap requires the facade by this same constant; the two must stay in step.
    define_module<kobaltix_public>(reg, facade_module);
}

std::shared_ptr<kobaltix_public> bootstrap(registry& reg) {
    // These names are bound without a look at what the game bound before, unlike the managers and
    // the hub below. The table's order matters, as each require may build further modules.
    for (const auto& b : framework_bindings) reg.bind(b.name, reg.require(b.module));
    // Runs before the facade is built, so that the managers' names are settled by the time
    // anything behind the facade looks them up.
    bind_managers(reg);
    // A game may bring its own hub; else the framework's stands behind the facade.
    if (!reg.is_bound(ads_hub::bound_name)) reg.bind(ads_hub::bound_name, reg.require(ads_hub_module));
    // The registry hands out modules by their base type, so the cast checks that the one under
    // this name really is a kobaltix_public.
    auto facade = std::dynamic_pointer_cast<kobaltix_public>(reg.require(facade_module));
    // A failed cast gives null; throwing here reports the module's name at start-up instead of
    // handing the game an empty facade.
    if (!facade) throw module_error(facade_module, std::string("module '") + facade_module + "' is not the facade");
    return facade;
}

}  // namespace kx
