#pragma once
// The phone's ads library: banner, interstitial and video ads of the ad networks it
// carries (AdMob, Chartboost, Vungle). A network is started once with its app id and one
// listener, which from then on hears every event of that network, in the order things
// happen on the device:
//   {"provider": ..., "type": ..., "phase": ..., "isError": bool, ...}
// AdMob: type "banner" or "interstitial", phase "loaded" or "shown"; the banner's height
// is asked for after it shows. Chartboost: what it did, in "type". Vungle: type "adStart"
// (isError when no video could play), "adView" (with "secondsWatched" and "totalLength")
// and "adEnd".
//
// The desktop has no ad network, so the simulator's substitute never starts one and never
// calls back; the tests put in a fake that plays the device's side.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace platform {

using ads_listener = std::function<void(const nlohmann::json& event)>;

class ads_library {
public:
    ads_library() = default;
    virtual ~ads_library() = default;
    ads_library(const ads_library&) = delete;
    ads_library& operator=(const ads_library&) = delete;

    virtual void init(const std::string& provider, const std::string& app_id, ads_listener listener) = 0;
    // params: the network's own (x, y of a banner, appId, testMode, ...).
    virtual void show(const std::string& provider, const std::string& ad_type, const nlohmann::json& params) = 0;
    virtual void load(const std::string& provider, const std::string& ad_type, const nlohmann::json& params) = 0;
    virtual bool is_loaded(const std::string& provider, const std::string& ad_type) = 0;
    virtual void hide(const std::string& provider) = 0;
    // The banner's height in content units, 0 when unknown.
    virtual double height(const std::string& provider) = 0;
};

// The simulator's: no network, no events.
class no_ads_library : public ads_library {
public:
    void init(const std::string&, const std::string&, ads_listener) override {}
    void show(const std::string&, const std::string&, const nlohmann::json&) override {}
    void load(const std::string&, const std::string&, const nlohmann::json&) override {}
    bool is_loaded(const std::string&, const std::string&) override { return false; }
    void hide(const std::string&) override {}
    double height(const std::string&) override { return 0; }
};

}  // namespace platform
