/*
 * Starts the network once, keeps an interstitial requested ahead of need, and passes the library's
 * events on to the callbacks stored by show_banner and show_screen. A screen request is either
 * shown at once or stamped in _load_time, and the "loaded" event that arrives later in on_event
 * finishes it. init has to run before the shows, because it hands the library the listener that
 * leads to on_event.
 */
#include "kobaltix/ads/ads_admob.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"

namespace kx {

ads_admob::ads_admob(registry& reg)
    : _engine(reg.engine()), _log(reg.get<log>()), _syscfg(reg.get<syscfg>()), _utils(reg.get<mod_utils>()),
      _data(reg.get<mod_data>()), _appinfo(reg.get<mod_appinfo>()) {}

ads_admob::~ads_admob() = default;

std::string ads_admob::interstitial_id() const { return text_or(_appinfo.get_appparams("ad_admob_int_id")); }

void ads_admob::init() {
    if (_inited) return;
    _inited = true;
    if (_syscfg.simulator()) return;
    nlohmann::json app_id = _appinfo.get_appparams("ad_admob_id");
    if (is_set(app_id)) {
        _engine.ads().init(provider, text_or(app_id),
                           _life.guard([this](const nlohmann::json& event) { on_event(event); }));
    }
    // Without an interstitial id there is no first load and no resume listener, though the network
    // itself may already be started for banners.
    if (interstitial_id().empty()) return;
    load_interstitial();
    _system_listener = _engine.runtime().listen("system", [this](platform::event& ev) {
        if (ev.data.value("type", "") != "applicationResume") return false;
        _engine.timers().after(_life.ref(), resume_load_ms, [this] { load_interstitial(); });
        return false;
    });
}

void ads_admob::load_interstitial() {
    _engine.ads().load(provider, "interstitial", {{"appId", interstitial_id()}, {"testMode", false}});
}

void ads_admob::show_interstitial() {
    _engine.ads().show(provider, "interstitial", {{"appId", interstitial_id()}});
    _screen_showing = true;
    // The time is stored when the show is requested, not when a "shown" event confirms it.
    _data.set("sys", "last_ad_as_time", _engine.clk().epoch_seconds());
}

void ads_admob::show_banner(const nlohmann::json& params, ad_callback callback) {
    _banner_callback = std::move(callback);
    // Params that are not an object, or that lack "pos", give the bottom place.
    bool top = params.is_object() && params.value("pos", nlohmann::json()) == "top";
    _engine.ads().show(provider, "banner",
                       {{"x", 0}, {"y", top ? 0 : 10000}, {"appId", text_or(_appinfo.get_appparams("ad_admob_id"))}});
}

void ads_admob::show_screen(const nlohmann::json&, ad_callback callback) {
    _screen_callback = std::move(callback);
    if (_engine.ads().is_loaded(provider, "interstitial")) {
        show_interstitial();
        return;
    }
    load_interstitial();
    // Marks the show as pending. Stamped at 100, it is honoured by a "loaded" event up to and
    // including 110; at 111 the ad is left unshown.
    _load_time = _engine.clk().epoch_seconds();
}

void ads_admob::hide() {
    _engine.ads().hide(provider);
    _banner_showing = false;
    _screen_showing = false;
}

void ads_admob::on_event(nlohmann::json event) {
    std::string type = text_or(field(event, "type"));
    std::string phase = text_or(field(event, "phase"));
    if (is_set(field(event, "isError"))) {
        _log.debug("ads_admob: ad error", type, field(event, "response"));
    } else if (type == "interstitial") {
        event["ad_type"] = "screen";
        if (phase == "shown") event["show_out"] = false;
        // A show asked for before the ad was there: put it up if the user has not waited too long.
        if (phase == "loaded" && _load_time && _engine.clk().epoch_seconds() - *_load_time <= load_timeout) {
            show_interstitial();
            event["show_out"] = true;
            // One request gives one show: with the stamp left in place, another load within the
            // ten seconds would put up a second ad.
            _load_time.reset();
        }
    } else if (type == "banner") {
        event["ad_type"] = "banner";
        if (phase == "shown") {
            _banner_showing = true;
            double height = _engine.ads().height(provider);
            // A height of 0 is not stored, so the last known one stays.
            if (height != 0) _data.set("sys", "banner_height", height);
            event["banner_height"] = _utils.get_smartbanner_height();
        }
    }
    // Copied first: a callback may show again and so replace itself.
    auto screen = _screen_callback, banner = _banner_callback;
    // Both callbacks receive every event, errors included, so a callback must look at ad_type or
    // type to tell whether the event is its own.
    _utils.scall(screen, event);
    _utils.scall(banner, event);
}

}  // namespace kx
