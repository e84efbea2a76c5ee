#pragma once
// Chartboost's interstitial and more-apps page. Network ads of this game run through the
// maker's native extension, so nothing calls this wrapper's operations; it is kept for
// builds that use the network directly.
//
// Two ways: through the platform's ads plugin (the usual one), started with the app
// parameter "ad_chartboost_id"; or, when `is_plugin` is false, through the network's own
// script SDK, started with the app id and signature handed to init as "id|signature". On
// that way the SDK's requests to the network's API are signed with the app signature.
// Nothing is started in the desktop simulator.
#include "kobaltix/ads/chartboost_sdk.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kx {

class log;
class mod_appinfo;
class mod_utils;
class syscfg;

// Requests to the network's API, signed: "X-Chartboost-App" carries the app id and
// "X-Chartboost-Signature" the SHA-256, in hex, of
//   method " " path "\n" app id "\n" app signature "\n" body
// where path is the address after the host, query included. Every other request passes
// unchanged. The requests go out through the engine's client of the moment.
class chartboost_signed_http : public platform::http_client {
public:
    chartboost_signed_http(platform::engine& eng, std::string api_base, std::string app_id, std::string app_signature);
    platform::http_handle request(platform::http_request req, platform::http_completion done) override;
    bool cancel(platform::http_handle handle) override;

    // Whether the address is on the API's host (not merely starting with its name).
    bool is_api(const std::string& url) const;
    std::string signature(const platform::http_request& req) const;

private:
    platform::engine& _engine;
    std::string _api_base, _app_id, _app_signature;
};

class ads_chartboost : public module {
public:
    static constexpr const char* module_name = "kobaltix.ads_chartboost";
    static constexpr const char* provider = "chartboost";
    // The launch setting that names the network's API, and its usual address.
    static constexpr const char* api_setting = "chartboost_api";
    static constexpr const char* default_api = "https://live.chartboost.com";
    static constexpr const char* interstitial_location = "Default";

    using ad_callback = std::function<void(const nlohmann::json& event)>;

    explicit ads_chartboost(registry& reg);

    bool is_plugin = true;
    bool hide_flag = false;
    // Loads the network's script SDK, for the second way; a build without it leaves this empty.
    chartboost_sdk_loader sdk_loader;

    // Once. ids: "app id|app signature", for the second way only.
    void init(const nlohmann::json& params = nullptr, const std::string& ids = "");
    // unit: "screen" or "moreapps".
    void show(const std::string& unit, const nlohmann::json& params, ad_callback callback);
    void show_screen(const nlohmann::json& params, ad_callback callback) { show("screen", params, std::move(callback)); }
    void show_more(const nlohmann::json& params, ad_callback callback) { show("moreapps", params, std::move(callback)); }
    // The network closes its ads itself; this only notes the wish.
    void hide() { hide_flag = true; }

private:
    void on_event(const nlohmann::json& event);
    void start_sdk(const std::string& ids);
    bool on_sdk_callback(const std::string& name, const std::string& location);

    platform::engine& _engine;
    log& _log;
    syscfg& _syscfg;
    mod_utils& _utils;
    mod_appinfo& _appinfo;
    bool _inited = false;
    ad_callback _callback;
    // The client before the library, which is handed it and so must go first.
    std::unique_ptr<chartboost_signed_http> _http;
    std::shared_ptr<chartboost_sdk> _sdk;
    // Guards the listeners handed out.
    platform::lifetime _life;
};

}  // namespace kx
