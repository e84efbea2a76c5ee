/*
 * Plays one rewarded video at a time and tells the caller at most once whether it was watched to
 * its end. init hands on_event to the ads library; show_vungle_ad puts up the mask, resets the
 * counters and asks for the video. The library's events then drive the rest: adStart stops the
 * spinner or leads to a retry, adView records the watched seconds and adEnd judges them. The
 * video's end, a resume of the app, the last failed start and the simulator's alert all meet in
 * end_video, which clears the state and calls back.
 */
#include "kobaltix/ads/ads_vungle.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_lang.h"

namespace kx {

ads_vungle::ads_vungle(registry& reg)
    : _registry(reg), _engine(reg.engine()), _log(reg.get<log>()), _syscfg(reg.get<syscfg>()),
      _utils(reg.get<mod_utils>()), _data(reg.get<mod_data>()), _appinfo(reg.get<mod_appinfo>()) {}

ads_vungle::~ads_vungle() {
    // The system listener captures this without a guard from _life, so its subscription must not
    // outlive the object.
    _system_listener.reset();
    if (_touch_mask) _touch_mask->remove_self();
}

void ads_vungle::init() {
    nlohmann::json app_id = _appinfo.get_appparams("ad_vungle_id");
    if (!_syscfg.simulator() && is_set(app_id)) {
        _engine.ads().init(provider, text_or(app_id),
                           _life.guard([this](const nlohmann::json& event) { on_event(event); }));
    }
    // Elsewhere than on Apple's phones the video's own end never comes once the app was
    // sent away, so coming back with the mask up ends it as not watched.
    if (_utils.get_target() != "apple" && !_system_listener)
        _system_listener = _engine.runtime().listen("system", [this](platform::event& ev) {
            // The mask doubles as the sign that a video is under way; a resume without one is
            // ignored.
            if (ev.data.value("type", "") == "applicationResume" && _touch_mask) end_later(false);
            return false;
        });
}

void ads_vungle::put_up_mask() {
    auto& stage = *_engine.stage();
    _touch_mask = std::make_shared<platform::rect>(_engine.content_width(), _engine.content_height());
    // With the anchor at 0 the rectangle starts at the stage's origin, so the content size covers
    // the whole content area.
    _touch_mask->anchor_x = _touch_mask->anchor_y = 0;
    _touch_mask->fill = {0, 0, 0, 1};
    _touch_mask->alpha = 0.01;
    _touch_mask->add_listener("touch", [](platform::event&) { return true; });
    _touch_mask->add_listener("tap", [](platform::event&) { return true; });
    stage.insert(_touch_mask);
}

void ads_vungle::show_vungle_ad(video_callback callback) {
    if (_vungle_running) return;
    put_up_mask();
    _engine.dialogs().set_activity_indicator(true);
    _callback = std::move(callback);
    _vungle_running = true;
    _retry = 0;
    // Both are cleared so that an earlier video cannot count for this one: a leftover 30 of 30
    // seconds would make an adEnd without any adView look watched.
    _seconds_watched = 0;
    _total_seconds = 0;
    load_vungle_ad();
}

// Serves the first try and each retry, so it leaves the mask, the callback and the retry count
// alone.
void ads_vungle::load_vungle_ad() {
    if (!_syscfg.simulator()) {
        _engine.ads().show(provider, "interstitial", {{"isBackButtonEnabled", true}});
        return;
    }
    auto answered = _life.guard([this](const platform::event& ev) {
        // Button indexes start at 1, so 2 is "Yes". An alert closed in another way counts as not
        // watched.
        bool yes = ev.data.value("action", "") == "clicked" && ev.data.value("index", 0) == 2;
        end_video(yes);
    });
    _engine.dialogs().show_alert("", "Do you want to watch video?", {"No", "Yes"}, std::move(answered));
}

void ads_vungle::on_event(const nlohmann::json& event) {
    std::string type = text_or(field(event, "type"));
    bool is_error = is_set(field(event, "isError"));
    if (type == "adStart") {
        if (is_error) return on_failed_start();
        _engine.dialogs().set_activity_indicator(false);
    } else if (type == "adView") {
        if (is_error) return;
        _total_seconds = number_or(field(event, "totalLength"));
        _seconds_watched = number_or(field(event, "secondsWatched"));
    } else if (type == "adEnd") {
        // 15 of 15 seconds is watched and 14 of 15 is not. The test against 0 keeps 0 of 0, an end
        // without any view data, from counting as watched.
        bool watched = !is_error && _seconds_watched != 0 && _seconds_watched == _total_seconds;
        // The time is saved for each adEnd, whether or not the video was watched to its end.
        _data.set("sys", "last_ad_vungle_time", _engine.clk().epoch_seconds());
        end_later(watched);
    }
}

void ads_vungle::on_failed_start() {
    // The first start is not counted, so 20 retries make 21 tries in all. The mask and the spinner
    // stay up between them.
    if (_retry < max_retries) {
        ++_retry;
        _engine.timers().after(_life.ref(), retry_ms, [this] {
            // A resume of the app may have ended the video during the wait; it must not start
            // after its caller was told false.
            if (_vungle_running) load_vungle_ad();
        });
        return;
    }
    _utils.delay_scall(_life.guard([this] {
        _engine.dialogs().set_activity_indicator(false);
        // The strings are looked up only now: the string tables may load after this wrapper.
        auto* lang = _registry.is_known(mgr_lang::module_name) ? &_registry.get<mgr_lang>() : nullptr;
        // Without the language module the keys themselves are shown as the texts.
        auto text = [lang](const char* key) { return lang ? lang->getString(key) : std::string(key); };
        _engine.dialogs().show_alert(text("adserror_title"), text("adserror_message"), {text("adserror_button")},
                                     nullptr);
        end_video(false);
    }));
}

void ads_vungle::end_later(bool watched) {
    _utils.delay_scall(_life.guard([this, watched] { end_video(watched); }));
}

void ads_vungle::end_video(bool watched) {
    // Once per video: a resume and the video's own end may both come, and the caller pays
    // a reward for true.
    if (!_vungle_running) return;
    // Everything is put away before the callback hears, so it may start the next video.
    _vungle_running = false;
    _engine.dialogs().set_activity_indicator(false);
    if (_touch_mask) {
        _touch_mask->remove_self();
        _touch_mask.reset();
    }
    // The callback is moved into a local first, because the next video it may start stores its own
    // in _callback. A moved-from function has no defined content, hence the explicit null.
    auto callback = std::move(_callback);
    _callback = nullptr;
    _utils.scall(callback, watched);
}

}  // namespace kx
