/*
 * Runs the network either through the platform's ads plugin or through its script SDK, with
 * is_plugin choosing the way in both init and show. Events from both ways meet in on_event, which
 * calls the one callback kept by the latest show. On the SDK way start_sdk builds the signing
 * client, opens the session with it and caches both ad kinds, and on_sdk_callback refills a kind
 * once it is dismissed.
 */
#include "kobaltix/ads/ads_chartboost.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"
#include "kobaltix/services/digest.h"

namespace kx {

namespace {

// The address after "scheme://host", query included; "/" when there is none.
std::string path_of(const std::string& url) {
    auto scheme = url.find("://");
    auto start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return start == std::string::npos ? "/" : url.substr(start);
}

}  // namespace

// ---- signed requests

chartboost_signed_http::chartboost_signed_http(platform::engine& eng, std::string api_base, std::string app_id,
                                               std::string app_signature)
    : _engine(eng), _api_base(std::move(api_base)), _app_id(std::move(app_id)),
      _app_signature(std::move(app_signature)) {
    while (!_api_base.empty() && _api_base.back() == '/') _api_base.pop_back();
}

bool chartboost_signed_http::is_api(const std::string& url) const {
    // An empty base would match every address as a prefix, so it counts as no API at all.
    if (_api_base.empty() || url.compare(0, _api_base.size(), _api_base) != 0) return false;
    // "https://live.chartboost.com.elsewhere/" starts the same way but is another host.
    if (url.size() == _api_base.size()) return true;
    char next = url[_api_base.size()];
    return next == '/' || next == '?';
}

std::string chartboost_signed_http::signature(const platform::http_request& req) const {
    // The parts and their separators must match the bytes sent: changing the method, address or
    // body after signing makes the signature wrong.
    return sha256_hex(req.method + " " + path_of(req.url) + "\n" + _app_id + "\n" + _app_signature + "\n" + req.body);
}

platform::http_handle chartboost_signed_http::request(platform::http_request req, platform::http_completion done) {
    if (is_api(req.url)) {
        req.headers.emplace_back("X-Chartboost-App", _app_id);
        // Signed while req is still whole; it is moved into the engine's client below.
        req.headers.emplace_back("X-Chartboost-Signature", signature(req));
    }
    return _engine.http().request(std::move(req), std::move(done));
}

bool chartboost_signed_http::cancel(platform::http_handle handle) { return _engine.http().cancel(handle); }

// ---- the wrapper

ads_chartboost::ads_chartboost(registry& reg)
    : _engine(reg.engine()), _log(reg.get<log>()), _syscfg(reg.get<syscfg>()), _utils(reg.get<mod_utils>()),
      _appinfo(reg.get<mod_appinfo>()) {
    _log.debug("ads_chartboost: platform", _engine.device().platform);
}

void ads_chartboost::init(const nlohmann::json&, const std::string& ids) {
    if (_inited) return;
    // Set before the checks, so a start that fails for a missing id or SDK is not tried again.
    // is_plugin and sdk_loader must therefore be set before the first init.
    _inited = true;
    if (_syscfg.simulator()) return;
    if (!is_plugin) return start_sdk(ids);
    nlohmann::json app_id = _appinfo.get_appparams("ad_chartboost_id");
    if (!is_set(app_id)) return;
    _engine.ads().init(provider, text_or(app_id),
                       _life.guard([this](const nlohmann::json& event) { on_event(event); }));
}

void ads_chartboost::on_event(const nlohmann::json& event) {
    // The callback may call show, which replaces _callback; the copy keeps the running one alive.
    auto callback = _callback;
    _utils.scall(callback, event);
}

void ads_chartboost::show(const std::string& unit, const nlohmann::json& params, ad_callback callback) {
    hide_flag = false;
    // One callback serves both units, so a show of one unit also takes over the later events of
    // the other.
    _callback = std::move(callback);
    if (_syscfg.simulator()) return;
    if (is_plugin) {
        _engine.ads().show(provider, unit, params.is_null() ? nlohmann::json::object() : params);
    } else if (_sdk) {
        // On the SDK way any unit other than "moreapps" shows the interstitial.
        if (unit == "moreapps") {
            _sdk->showMoreApps();
        } else {
            _sdk->showInterstitial(interstitial_location);
        }
    }
}

void ads_chartboost::start_sdk(const std::string& ids) {
    auto bar = ids.find('|');
    // Both halves must be there: "abc|" has its bar at 3 and size 4, so 3 + 1 == 4 rejects it.
    // Only the first bar splits; a later one stays in the signature.
    if (bar == std::string::npos || bar == 0 || bar + 1 == ids.size()) {
        _log.error("ads_chartboost: init needs \"app id|app signature\"");
        return;
    }
    // Calling an empty loader would throw, so a build without one gets a null SDK and the logged
    // error.
    _sdk = sdk_loader ? sdk_loader() : nullptr;
    if (!_sdk) {
        _log.error("ads_chartboost: this build has no Chartboost SDK");
        return;
    }
    std::string app_id = ids.substr(0, bar), app_signature = ids.substr(bar + 1);
    std::string api = text_or(field(_engine.settings, api_setting), default_api);
    // Built before startSession, which is given a reference to it.
    _http = std::make_unique<chartboost_signed_http>(_engine, api, app_id, app_signature);
    _sdk->startSession(app_id, app_signature, *_http,
                       _life.guard_or(false, [this](const std::string& name, const std::string& location) {
                           return on_sdk_callback(name, location);
                       }));
    _sdk->cacheInterstitial(interstitial_location);
    _sdk->cacheMoreApps();
}

bool ads_chartboost::on_sdk_callback(const std::string& name, const std::string& location) {
    // Every question is answered yes: whether to show is decided before show is called.
    if (name.rfind("should", 0) == 0) return true;
    nlohmann::json event = {{"type", name}};
    // Only callbacks with "Interstitial" in their name carry a location; a more-apps event has
    // just its type.
    if (name.find("Interstitial") != std::string::npos) event["location"] = location;
    on_event(event);
    // The next ad is fetched as soon as this one is gone, so a show finds one ready.
    if (name == "didDismissInterstitial") _sdk->cacheInterstitial(location);
    if (name == "didDismissMoreApps") _sdk->cacheMoreApps();
    return true;
}

}  // namespace kx
