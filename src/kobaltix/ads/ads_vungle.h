#pragma once
// Vungle's rewarded video through the platform's ads library. Nothing in this game calls
// it: its videos come through the maker's native extension. Kept for builds that use the
// library itself.
//
// While a video runs a see-through mask over the whole screen swallows every touch, and
// the activity indicator spins until the video starts. A video that cannot start is tried
// again a second later, up to 20 times, before the user is told. In the desktop simulator
// there is no video: an alert asks whether it counts as watched.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace kx {

class log;
class mgr_lang;
class mod_appinfo;
class mod_data;
class mod_utils;
class syscfg;

class ads_vungle : public module {
public:
    static constexpr const char* module_name = "kobaltix.ads_vungle";
    static constexpr const char* provider = "vungle";
    static constexpr int max_retries = 20;
    static constexpr int64_t retry_ms = 1000;
    static constexpr int64_t end_delay_ms = 100;

    // Hears true when the video was watched to the end, false otherwise.
    using video_callback = std::function<void(bool watched)>;

    explicit ads_vungle(registry& reg);
    ~ads_vungle() override;

    void init();
    // Does nothing while a video runs.
    void show_vungle_ad(video_callback callback);
    void load_vungle_ad();

    bool vungle_running() const { return _vungle_running; }
    int retry_count() const { return _retry; }
    bool touch_mask_up() const { return _touch_mask != nullptr; }

private:
    void on_event(const nlohmann::json& event);
    void on_failed_start();
    // The video's end, `end_delay_ms` after the event that ended it.
    void end_later(bool watched);
    void end_video(bool watched);
    void put_up_mask();

    registry& _registry;
    platform::engine& _engine;
    log& _log;
    syscfg& _syscfg;
    mod_utils& _utils;
    mod_data& _data;
    mod_appinfo& _appinfo;
    int _retry = 0;
    double _seconds_watched = 0, _total_seconds = 0;
    bool _vungle_running = false;
    video_callback _callback;
    std::shared_ptr<platform::rect> _touch_mask;
    platform::subscription _system_listener;
    // Guards the library's listener and the delayed calls, and owns the retry timer.
    platform::lifetime _life;
};

}  // namespace kx
