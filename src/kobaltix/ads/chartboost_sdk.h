#pragma once
// The ad network Chartboost's own script SDK, for builds that do without the platform's
// ads plugin. It is the network's code, outside this system; a build that has it hands a
// loader to `ads_chartboost`. What the wrapper relies on it to do:
//   - startSession: opens a session for the app id and signature; every HTTP request it
//     makes goes through the client it is given;
//   - cacheInterstitial / cacheMoreApps: fetch an ad ahead; show*: put it up;
//   - it reports what happens through the delegate, by the callback's name
//     ("didCacheInterstitial", "didDismissInterstitial", "didFailToLoadMoreApps", ...), with
//     the location for interstitials, and asks the delegate "should..." questions
//     ("shouldDisplayInterstitial", "shouldRequestInterstitialsInFirstSession", ...) before
//     it acts.
#include "platform/services/http.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {

class chartboost_sdk {
public:
    // Gets each callback's name and the location ("" for the more-apps page); the answer
    // counts for the "should..." questions only.
    using delegate = std::function<bool(const std::string& callback, const std::string& location)>;

    virtual ~chartboost_sdk() = default;
    virtual void startSession(const std::string& app_id, const std::string& app_signature, platform::http_client& http,
                              delegate on_callback) = 0;
    virtual void cacheInterstitial(const std::string& location) = 0;
    virtual void showInterstitial(const std::string& location) = 0;
    virtual void cacheMoreApps() = 0;
    virtual void showMoreApps() = 0;
};

using chartboost_sdk_loader = std::function<std::shared_ptr<chartboost_sdk>()>;

}  // namespace kx
