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
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/ads/null_ads_hub.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/dialogs/mod_busy.h"
#include "kobaltix/core/mod_random.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/dialogs/scene_alert.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/tui/ui_label.h"

namespace kx {

namespace {

template <class T>
void define_module(registry& reg, const char* name) {
    reg.define(name, [](registry& r) { return std::make_shared<T>(r); });
}

void bind_managers(registry& reg) {
    for (const auto& mgr : overridable_managers) {
        if (auto mine = reg.bound(mgr.name)) {
            if (mgr.mark_old_when_bound) mine->mark_old_mod();
            continue;
        }
        if (reg.is_known(mgr.module)) reg.bind(mgr.name, reg.require(mgr.module));
    }
}

}  // namespace

void register_framework_modules(registry& reg) {
    define_module<syscfg>(reg, "kobaltix.syscfg");
    define_module<log>(reg, "kobaltix.log");
    define_module<mod_utils>(reg, "kobaltix.mod_utils");
    define_module<mod_random>(reg, "kobaltix.mod_random");
    define_module<mod_imagesheet>(reg, "kobaltix.mod_imagesheet");
    define_module<mgr_res>(reg, "kobaltix.mgr_res");
    define_module<mgr_lang>(reg, "kobaltix.mgr_lang");
    define_module<mgr_level>(reg, "kobaltix.mgr_level");
    define_module<mgr_levelhelper>(reg, "kobaltix.mgr_levelhelper");
    define_module<mod_log_event>(reg, "kobaltix.mod_log_event");
    define_module<mod_api>(reg, "kobaltix.mod_api");
    define_module<ui_label>(reg, "kobaltix.ui_label");
    define_module<mgr_tui>(reg, "kobaltix.mgr_tui");
    define_module<mgr_tui_0>(reg, "kobaltix.mgr_tui_0");
    define_module<c_timeline>(reg, "kobaltix.c_timeline");
    define_module<mgr_audio>(reg, "kobaltix.mgr_audio");
    define_module<fix_alert>(reg, "kobaltix.fix_alert");
    define_module<mod_busy>(reg, "kobaltix.mod_busy");
    define_module<enc>(reg, "kobaltix.enc");
    define_module<mod_kxext>(reg, "kobaltix.mod_kxext");
    define_module<mod_data>(reg, "kobaltix.mod_data");
    define_module<mod_appinfo>(reg, "kobaltix.mod_appinfo");
    define_module<mgr_popup>(reg, "kobaltix.mgr_popup");
    define_module<mgr_tutorial>(reg, mgr_tutorial::module_name);
    define_module<mod_alert>(reg, "kobaltix.mod_alert");
    // A dialog: built afresh at every show and forgotten when it closes.
    define_module<scene_alert>(reg, mod_alert::dialog_name);
    define_module<mod_iap>(reg, "kobaltix.mod_iap");
    define_module<mod_ads_utils>(reg, "kobaltix.mod_ads_utils");
    define_module<mod_ads_data>(reg, "kobaltix.mod_ads_data");
    define_module<null_ads_hub>(reg, ads_hub_module);
    define_module<mod_action>(reg, "kobaltix.mod_action");
    define_module<mod_point>(reg, "kobaltix.mod_point");
    define_module<mod_share>(reg, "kobaltix.mod_share");
    define_module<kobaltix_private>(reg, "kobaltix.kobaltix_private");
    define_module<kobaltix_public>(reg, facade_module);
}

std::shared_ptr<kobaltix_public> bootstrap(registry& reg) {
    for (const auto& b : framework_bindings) reg.bind(b.name, reg.require(b.module));
    bind_managers(reg);
    // A game may bring its own hub; else the framework's stands behind the facade.
    if (!reg.is_bound(ads_hub::bound_name)) reg.bind(ads_hub::bound_name, reg.require(ads_hub_module));
    auto facade = std::dynamic_pointer_cast<kobaltix_public>(reg.require(facade_module));
    if (!facade) throw module_error(facade_module, std::string("module '") + facade_module + "' is not the facade");
    return facade;
}

}  // namespace kx
