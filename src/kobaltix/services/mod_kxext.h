#pragma once
// The wrapper of the maker's native extension (see kxext_native.h). Every operation calls
// the extension when it is present and otherwise does the simulator's substitute: usually
// nothing or a debug line, the framework's own scrambler for the stored texts. The
// extension is present only on a device whose build defines "plugin.kxext"; in the
// simulator it is never loaded. Without it every operation is safe to call.
#include "kobaltix/services/kxext_native.h"
#include "kobaltix/core/native_codes.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

class enc;
class log;
class mod_utils;
class syscfg;

class mod_kxext : public module, public native_codes {
public:
    static constexpr const char* module_name = "kobaltix.mod_kxext";
    static constexpr const char* plugin_name = "plugin.kxext";

    using video_callback = std::function<void(bool watched)>;

    explicit mod_kxext(registry& reg);

    // Loads the extension, unless in the simulator. A build that defines none, or whose
    // extension fails to load, runs without it.
    void init();
    bool is_present() const { return _kxext != nullptr; }

    // Every event of the extension goes to this one listener, through a safe call and only
    // while this wrapper lives.
    void ad_init(const nlohmann::json& configuration, kxext_listener listener);
    // At the top when options.pos is "top", else at the bottom. The listener is dropped:
    // the banner's events reach the listener of ad_init.
    void ad_banner_show(const nlohmann::json& options = nullptr, const kxext_listener& listener = {});
    void ad_banner_hide();
    // Without the extension, the usual banner height of this device.
    double ad_banner_height();
    // The ad method names the network ("scb", "sam"); the extension picks it itself.
    void ad_interstitial_show(const std::string& ad_method, const kxext_listener& listener = {});
    void ad_interstitial_hide();
    void ad_moreapps_show(const kxext_listener& listener = {});
    bool ad_rewardedvideo_loaded();
    // With a video loaded the callback is kept for the ads hub to answer; with none, the
    // error alert shows (the native alert, through its queue) and the callback hears false
    // at once. Without the extension
    // nothing happens and the callback is never called.
    void ad_rewardedvideo_show(video_callback callback);
    void ad_rewardedvideo_sort(const nlohmann::json& order);
    void fb_event_level_completeFT(const nlohmann::json& level_id);
    std::string string_encode(std::string_view text) override;
    std::string string_decode(std::string_view text) override;
    // True when the extension used the back key itself.
    bool go_back();
    // The advertising identifier; nothing without the extension. The device identity asks
    // for it before the start-up may have run, so this loads the extension itself.
    std::optional<std::string> getifa() override;

    // The callback of the rewarded video being shown; it stays until the next video.
    const video_callback& ad_rewardedvideo_listener() const { return _ad_rewardedvideo_listener; }

private:
    void load_plugin();
    void show_no_video_alert();

    registry& _registry;
    syscfg& _syscfg;
    log& _log;
    mod_utils& _utils;
    enc& _enc;
    std::shared_ptr<kxext_native> _kxext;
    bool _load_tried = false;
    video_callback _ad_rewardedvideo_listener;
    // Guards the listener handed to the extension.
    platform::lifetime _life;
};

}  // namespace kx
