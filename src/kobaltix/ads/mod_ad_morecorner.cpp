/*
 * Puts a button for the more-apps list on a screen or dialog when the "amc" rule allows it. show
 * asks the rule and inserts what new_morecorner builds; a tap goes through the hub, so this code
 * needs no link to the list itself.
 */
#include "kobaltix/ads/mod_ad_morecorner.h"

#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/res/mgr_audio.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

namespace kx {

mod_ad_morecorner::mod_ad_morecorner(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()), _ads_utils(reg.get<mod_ads_utils>()) {}

void mod_ad_morecorner::show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    if (!_ads_utils.ad_tag_should_show("amc", tag)) return;
    auto button = new_morecorner(scene, tag, params);
    if (!button) return;
    // A screen's object is its view; a dialog's, its own group.
    if (auto* holder = dynamic_cast<platform::group*>(scene.object())) holder->insert(button);
}

// Gives null when the button already went into params.parent; it then gets no corner position, and
// show has nothing left to insert. Otherwise the caller must insert it.
platform::object_ptr mod_ad_morecorner::new_morecorner(const ad_scene& scene, const std::string& tag,
                                                       const ad_params& params) {
    auto& files = _engine.files();
    platform::button_options o;
    o.id = "kx_morecorner";
    o.file_default = files.path_for(_utils.get_kobaltix_image_path("ad_corner/btn_corner.png", params.style));
    o.file_over = files.path_for(_utils.get_kobaltix_image_path("ad_corner/btn_corner_o.png", params.style));
    // The list is told which screen or dialog asked (by its object, which is all it reads);
    // a button that outlives it opens nothing.
    platform::object_ref owner;
    // A scene without an object leaves owner empty, and a tap then does nothing.
    if (scene.object()) owner = scene.object()->weak_from_this();
    o.on_event = _life.guard_or(true, [this, owner, tag](platform::event& ev) {
        if (ev.phase != "ended") return true;
        // The locked pointer keeps the object alive through the hub call below.
        auto object = owner.lock();
        if (!object) return true;
        _reg.get<mgr_audio>().playSound("kobaltix_click");
        auto* hub = _reg.bound_as<ads_hub>(ads_hub::bound_name);
        if (!hub) return true;
        hub->ad_more_show(ad_scene(*object), button_name, tag, {});
        return true;
    });
    auto button = platform::make_button(_engine, std::move(o));
    if (params.parent) {
        if (auto* holder = dynamic_cast<platform::group*>(params.parent)) {
            holder->insert(button);
            return nullptr;
        }
    }
    // Half the button's size is taken off because x and y are its centre: at a content width of
    // 640, an 80 by 60 button stands at (600, 30).
    button->x = _engine.content_width() - button->look_width() / 2;
    button->y = button->look_height() / 2;
    return button;
}

}  // namespace kx
