/*
 * Passes each call on to the native extension while _kxext is set, and otherwise takes a
 * substitute path or does nothing. The pointer is set in load_plugin alone, which init and getifa
 * both call and which does its work once. Ad events come back through the listener given to
 * ad_init, while the callback of a rewarded video is kept here for others to fetch.
 */
#include "kobaltix/services/mod_kxext.h"

#include "kobaltix/core/enc.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"

namespace kx {

namespace {

const char* network_of(const std::string& ad_method) {
    if (ad_method == "scb") return "chartboost";
    if (ad_method == "sam") return "admob";
    return "unknown network";
}

}  // namespace

mod_kxext::mod_kxext(registry& reg)
    : _registry(reg), _syscfg(reg.get<syscfg>()), _log(reg.get<log>()),
      _utils(reg.get<mod_utils>()), _enc(reg.get<enc>()) {}

void mod_kxext::init() { load_plugin(); }

void mod_kxext::load_plugin() {
    if (_load_tried) return;
    // Set before the checks and the load, so a failed or skipped attempt is final for this object
    // and later calls return at once.
    _load_tried = true;
    // Asked before the debug configuration ran, so the profile answers, not syscfg's field.
    if (_syscfg.is_simulator() || !_registry.is_known(plugin_name)) return;
    try {
        // The cast gives null when the module found is of another type; the wrapper then logs that
        // below and runs as if the extension were absent.
        _kxext = std::dynamic_pointer_cast<kxext_native>(_registry.require(plugin_name));
    } catch (const std::exception& e) {
        _log.error("mod_kxext: the native extension did not load", e.what());
        return;
    }
    if (!_kxext) _log.error("mod_kxext: plugin.kxext is not the native extension");
}

void mod_kxext::ad_init(const nlohmann::json& configuration, kxext_listener listener) {
    if (!_kxext) return;
    _kxext->ad_init(configuration, _life.guard([this, listener = std::move(listener)](const nlohmann::json& event) {
        _utils.scall(listener, event);
    }));
}

void mod_kxext::ad_banner_show(const nlohmann::json& options, const kxext_listener&) {
    if (!_kxext) {
        _log.debug("mod_kxext: ad_banner_show without the native extension", options);
        return;
    }
    // The object test must come first, since value() throws on JSON that is not an object, such as
    // the default null. {"pos": "top"} gives yalign 0; null or any other position gives 1.
    bool top = options.is_object() && options.value("pos", nlohmann::json()) == "top";
    _kxext->ad_banner_show({{"yalign", top ? 0 : 1}, {"yoffset", 0}});
}

void mod_kxext::ad_banner_hide() {
    if (!_kxext) {
        _log.debug("mod_kxext: ad_banner_hide without the native extension");
        return;
    }
    _kxext->ad_banner_hide();
}

double mod_kxext::ad_banner_height() {
    if (!_kxext) return _utils.get_smartbanner_height();
    return _kxext->ad_banner_height();
}

void mod_kxext::ad_interstitial_show(const std::string& ad_method, const kxext_listener&) {
    if (!_kxext) {
        _log.debug("mod_kxext: ad_interstitial_show without the native extension", network_of(ad_method));
        return;
    }
    _kxext->ad_interstitial_show();
}

void mod_kxext::ad_interstitial_hide() {
    if (_kxext) _kxext->ad_interstitial_hide();
}

void mod_kxext::ad_moreapps_show(const kxext_listener&) {
    if (!_kxext) {
        _log.debug("mod_kxext: ad_moreapps_show without the native extension");
        return;
    }
    _kxext->ad_moreapps_show();
}

bool mod_kxext::ad_rewardedvideo_loaded() { return _kxext && _kxext->ad_rewardedvideo_loaded(); }

void mod_kxext::ad_rewardedvideo_show(video_callback callback) {
    if (!_kxext) return;
    if (ad_rewardedvideo_loaded()) {
        // Kept before the show call, so an event that arrives during that call already finds this
        // callback and not the one of the previous video.
        _ad_rewardedvideo_listener = std::move(callback);
        _kxext->ad_rewardedvideo_show();
        return;
    }
    show_no_video_alert();
    _utils.scall(callback, false);
}

void mod_kxext::show_no_video_alert() {
    // The strings are looked up only now: the string tables are built after this wrapper.
    auto* lang = _registry.is_known("kobaltix.mgr_lang") ? &_registry.get<mgr_lang>() : nullptr;
    // Without the language module the key itself becomes the text, so the alert can still be
    // shown.
    auto text = [lang](const char* key) { return lang ? lang->getString(key) : std::string(key); };
    _registry.engine().dialogs().show_alert(text("adserror_title"), text("adserror_message"),
                                            {text("adserror_button")}, nullptr);
}

void mod_kxext::ad_rewardedvideo_sort(const nlohmann::json& order) {
    if (_kxext) _kxext->ad_rewardedvideo_sort(order);
}

void mod_kxext::fb_event_level_completeFT(const nlohmann::json& level_id) {
    if (_kxext) _kxext->fb_event_level_completeFT(level_id);
}

std::string mod_kxext::string_encode(std::string_view text) {
    // Encoding and decoding choose by the same test, so a text makes the round trip through one
    // scrambler only if the extension's presence does not change in between.
    return _kxext ? _kxext->string_encode(text) : _enc.encode(text);
}

std::string mod_kxext::string_decode(std::string_view text) {
    return _kxext ? _kxext->string_decode(text) : _enc.decode(text);
}

bool mod_kxext::go_back() { return _kxext && _kxext->go_back(); }

std::optional<std::string> mod_kxext::getifa() {
    // Whichever of init and this call runs first settles whether the extension is present.
    load_plugin();
    if (!_kxext) return std::nullopt;
    return _kxext->getifa();
}

}  // namespace kx
