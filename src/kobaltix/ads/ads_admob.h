#pragma once
// AdMob's banner and interstitial through the platform's ads library. Network ads of this
// game run through the maker's native extension instead, so nothing calls this wrapper's
// operations; it is kept for builds that use the library itself.
//
// The network ids are app parameters: "ad_admob_id" starts the network, "ad_admob_int_id"
// names the interstitial, which is asked for at start and again after every resume so one
// is ready when a screen wants it. In the desktop simulator the network is never started.
#include "kobaltix/core/registry.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class log;
class mod_appinfo;
class mod_data;
class mod_utils;
class syscfg;

class ads_admob : public module {
public:
    static constexpr const char* module_name = "kobaltix.ads_admob";
    static constexpr const char* provider = "admob";
    static constexpr int64_t load_timeout = 10;       // seconds a pending show waits for its load
    static constexpr int64_t resume_load_ms = 1000;  // the interstitial is asked for again then

    using ad_callback = std::function<void(const nlohmann::json& event)>;

    explicit ads_admob(registry& reg);
    ~ads_admob() override;

    // Once.
    void init();
    // At the top when params.pos is "top", else at the bottom.
    void show_banner(const nlohmann::json& params, ad_callback callback);
    // Shows a loaded interstitial, else asks for one and shows it when it comes within
    // load_timeout seconds.
    void show_screen(const nlohmann::json& params, ad_callback callback);
    void hide();

    bool banner_showing() const { return _banner_showing; }
    bool screen_showing() const { return _screen_showing; }
    std::optional<int64_t> load_time() const { return _load_time; }

private:
    void on_event(nlohmann::json event);
    void load_interstitial();
    void show_interstitial();
    std::string interstitial_id() const;

    platform::engine& _engine;
    log& _log;
    syscfg& _syscfg;
    mod_utils& _utils;
    mod_data& _data;
    mod_appinfo& _appinfo;
    bool _inited = false;
    std::optional<int64_t> _load_time;
    ad_callback _banner_callback, _screen_callback;
    bool _banner_showing = false, _screen_showing = false;
    platform::subscription _system_listener;
    // Guards the library's listener and owns the resume timer.
    platform::lifetime _life;
};

}  // namespace kx
