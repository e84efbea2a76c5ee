/*
 * Makes the ad elements follow the life cycle of scenes and popups. init saves the two show
 * operations and puts goto_scene and mgr_popup_show in their place; these run the saved operation
 * first and then hook the object it produced. The wrapper from wrapper_for calls before ahead of
 * the object's own handling, and before turns the wishes in the object's data into calls on the
 * ads hub. One overlay counter is shared by all hooked objects.
 */
#include "kobaltix/ads/mod_ad_scene_helper.h"

#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/dlg_scene.h"

namespace kx {

namespace {

// Marks an object as hooked; false when it was already.
bool mark_hooked(platform::display_object& object, const std::string& name) {
    // The mark lives in the object's own data, so a rebuilt object is hooked anew while a reused
    // one is not wrapped twice, which would run the ad work twice per event.
    if (is_set(object.data, "hooked")) return false;
    object.data["hooked"] = true;
    object.data["_kx_scene_name"] = name;
    return true;
}

}  // namespace

mod_ad_scene_helper::mod_ad_scene_helper(registry& reg)
    : _reg(reg), _engine(reg.engine()), _log(reg.get<log>()), _utils(reg.get<mod_utils>()) {}

mod_ad_scene_helper::~mod_ad_scene_helper() = default;

void mod_ad_scene_helper::init() {
    // A second installation would save this module's own operation as the old one, and goto_scene
    // would then call itself without end.
    if (_old_goto || _old_popup_show) {
        _log.error("mod_ad_scene_helper.init: the scene hooks are in place already");
        return;
    }
    auto& scenes = _engine.scenes();
    _old_goto = scenes.get_goto_op();
    // The fallback holds its own copy of the old operation, since the member goes with the module.
    scenes.set_goto_op(_life.guard_else(
        [this](const std::string& name, const platform::scene_options& options) { goto_scene(name, options); },
        [old = _old_goto](const std::string& name, const platform::scene_options& options) { old(name, options); }));
    if (auto* popups = _reg.bound_as<mgr_popup>("mgr_popup")) {
        _old_popup_show = popups->get_show_op();
        popups->set_show_op(_life.guard_else(
            [this](const std::string& name, const popup_options& options) { mgr_popup_show(name, options); },
            [old = _old_popup_show](const std::string& name, const popup_options& options) { old(name, options); }));
    }
    _layer_show_num = 0;
}

void mod_ad_scene_helper::goto_scene(const std::string& name, const platform::scene_options& options) {
    // The change runs first, because get_scene can find only a scene that exists.
    _old_goto(name, options);
    if (auto* screen = _engine.scenes().get_scene(name)) {
        if (screen->view()) screen->view()->data["_kx_scene_name"] = name;
        hook_scene(*screen);
    }
}

void mod_ad_scene_helper::mgr_popup_show(const std::string& name, const popup_options& options) {
    _old_popup_show(name, options);
    auto* popups = _reg.bound_as<mgr_popup>("mgr_popup");
    if (!popups) return;
    if (auto popup = popups->getScene(name)) {
        popup->data["_kx_scene_name"] = name;
        hook_scene(*popup);
    }
}

void mod_ad_scene_helper::hook_scene(platform::scene& screen) {
    if (!screen.view() || !mark_hooked(*screen.view(), screen.name())) return;
    platform::scene* s = &screen;  // the wrapper lives in the scene, so never outlives it
    screen.set_lifecycle_wrapper(wrapper_for(screen.get_lifecycle_wrapper(), [s] { return ad_scene(*s); }));
}

void mod_ad_scene_helper::hook_scene(dlg_scene& popup) {
    if (!mark_hooked(popup, popup.sceneName())) return;
    dlg_scene* p = &popup;
    popup.set_lifecycle_wrapper(wrapper_for(popup.get_lifecycle_wrapper(), [p] { return ad_scene(*p); }));
}

// The order is ad work, then the saved wrapper, which receives own and decides about running it;
// without a saved wrapper own runs directly. scene_of builds the ad_scene afresh for each event.
platform::lifecycle_wrapper mod_ad_scene_helper::wrapper_for(const platform::lifecycle_wrapper& saved,
                                                             std::function<ad_scene()> scene_of) {
    auto hooks = _life.guard([this, scene_of = std::move(scene_of)](platform::event& ev) {
        // An ad that fails must not keep the scene from its own handling.
        _utils.safe_call("mod_ad_scene_helper." + ev.name, {}, [&] { before(scene_of(), ev.name); });
    });
    return [hooks, saved](platform::event& ev, const std::function<void()>& own) mutable {
        hooks(ev);
        if (saved)
            saved(ev, own);
        else
            own();
    };
}

void mod_ad_scene_helper::before(const ad_scene& scene, const std::string& event_name) {
    auto* object = scene.object();
    if (!object) return;
    // Read at each event: a screen may change its wishes at any time.
    auto wants = [object](const char* field_name) { return is_set(object->data, field_name); };
    auto tag = [object](const char* field_name) { return text_or(field(object->data, field_name)); };
    auto& hub = _reg.get<mod_ads>();
    // Tag and params are read when this runs, so a banner that returns after an overlay follows
    // the wishes of that moment.
    auto show_banner = [&] {
        hub.ad_banner_show(scene, tag(ad_fields::banner_ad_tag), hub.wish_params(*object, "banner"));
    };
    if (event_name == "enterScene") {
        if (wants(ad_fields::banner)) show_banner();
        if (wants(ad_fields::morecorner))
            hub.ad_morecorner_show(scene, tag(ad_fields::morecorner_ad_tag), hub.wish_params(*object, "morecorner"));
        if (wants(ad_fields::xbar))
            hub.ad_xbar_show(scene, tag(ad_fields::xbar_ad_tag), hub.wish_params(*object, "xbar"));
    } else if (event_name == "exitScene") {
        // The corner button stays: it lives in the scene's view and goes with it.
        if (wants(ad_fields::banner)) hub.ad_banner_hide();
        if (wants(ad_fields::xbar)) hub.ad_xbar_hide(scene);
    } else if (event_name == "overlayBegan") {
        if (wants(ad_fields::banner)) hub.ad_banner_hide();
        // Counted even when the screen wants no banner, so that each end finds its beginning.
        ++_layer_show_num;
    } else if (event_name == "overlayEnded") {
        --_layer_show_num;
        // With two overlays open the count is 2; closing one leaves 1 and the banner stays off,
        // closing the other gives 0 and it returns.
        if (wants(ad_fields::banner) && _layer_show_num <= 0) show_banner();
    }
}

}  // namespace kx
