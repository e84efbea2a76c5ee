#pragma once
// The maker's native extension, as the framework sees it. It is device code outside this
// system (network ads, storage scrambling, the advertising identifier, the Android back
// key, one social-network app event); a device build defines it in the registry as the
// module "plugin.kxext". Nothing defines it on the desktop, and in the simulator it is
// never loaded, so `mod_kxext` takes its substitutes. A test that wants the device's side
// defines a fake under that name and picks a device profile.
//
// What the framework relies on it to do:
//   - ad_init: starts the networks named in the configuration; from then on every ad event
//     goes to that one listener, in the order the steps happen.
//   - ad_banner_show: a banner at the top (yalign 0) or bottom (yalign 1), then
//     "banner_show" (with isError when it failed); ad_banner_hide removes it, "banner_hide".
//     ad_banner_height: its height in content units, 0 when unknown.
//   - ad_interstitial_show: "interstitial_show", a click "interstitial_clicked", closing
//     "interstitial_hide"; ad_interstitial_hide closes it.
//   - ad_moreapps_show: "moreapps_show", and "moreapps_hide" when it closes.
//   - ad_rewardedvideo_loaded: a video is ready. ad_rewardedvideo_show plays it:
//     "rewardedvideo_show" (isError when it cannot), then "rewardedvideo_hide" (without
//     isError only when watched to the end) or "rewardedvideo_close" when closed early.
//   - string_encode / string_decode: same length out, decode undoes encode, and both undo
//     the framework's own scrambler, since shipped "zzz" files are read everywhere.
//   - go_back: true when the extension used the back key itself.
//   - getifa: the advertising identifier.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace kx {

// An event of the extension: {"type": ..., "isError": bool}.
using kxext_listener = std::function<void(const nlohmann::json& event)>;

class kxext_native : public module {
public:
    // The configuration: admobbn, admobit, chartboost, vungle, adcolony, applovin, rvsort.
    virtual void ad_init(const nlohmann::json& configuration, kxext_listener listener) = 0;
    // The placement: {"yalign": 0 or 1, "yoffset": number}.
    virtual void ad_banner_show(const nlohmann::json& placement) = 0;
    virtual void ad_banner_hide() = 0;
    virtual double ad_banner_height() = 0;
    virtual void ad_interstitial_show() = 0;
    virtual void ad_interstitial_hide() = 0;
    virtual void ad_moreapps_show() = 0;
    virtual bool ad_rewardedvideo_loaded() = 0;
    virtual void ad_rewardedvideo_show() = 0;
    virtual void ad_rewardedvideo_sort(const nlohmann::json& order) = 0;
    virtual void fb_event_level_completeFT(const nlohmann::json& level_id) = 0;
    virtual std::string string_encode(std::string_view text) = 0;
    virtual std::string string_decode(std::string_view text) = 0;
    virtual bool go_back() = 0;
    virtual std::string getifa() = 0;
};

}  // namespace kx
