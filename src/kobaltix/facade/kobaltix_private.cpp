/*
 * Starts the framework's services, then reacts to what reaches the application: system events, the
 * back key and the server's replies. init makes the data sections first, runs the migration on
 * them, starts the services and only then listens on the engine's bus. The "sys" section carries
 * the state kept between runs, such as the stored version, the session marks and the time of the
 * last update offer. The two time members hold the same kind of marks for the running process, and
 * a resume is measured against them.
 */
#include "kobaltix/facade/kobaltix_private.h"

#include "kobaltix/dialogs/fix_alert.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/levels/mgr_gamenetworks.h"
#include "kobaltix/services/mod_api.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/ads/mod_ad_scene_helper.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/module_names.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/popup_broadcast.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"

#include <ctime>

namespace kx {

// Fetches only what nearly every method here uses; the other services are looked up at the point
// of use.
kobaltix_private::kobaltix_private(registry& reg)
    : _reg(reg), _engine(reg.engine()), _syscfg(reg.get<syscfg>()),
      _utils(reg.get<mod_utils>()), _data(reg.get<mod_data>()),
      _log(reg.get<log>()) {}

kobaltix_private::~kobaltix_private() = default;

// Gives the UTC day as eight digits, so 86400 seconds after the epoch becomes "19700102". Days are
// compared as text, and a change of the device's time zone does not shift them.
std::string kobaltix_private::utc_date() const {
    std::time_t t = static_cast<std::time_t>(now_s());
    std::tm tm{};
    // gmtime_r fills the local tm, where gmtime would return storage shared by the whole process.
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// Must run before transfer_init, which already reads "appcfg" and "sys". The ads file depends on
// target and device, the appcfg and appparams files on the target alone: target "a" and device "b"
// give "ads_a_b.jsn" and "appcfg_a.jsn". "app" and "levels" are placed in documents, the other
// sections in caches.
void kobaltix_private::create_sections() {
    using platform::base_dir;
    std::string target = _utils.get_target();
    std::string device = _utils.get_device();
    std::string ads_file = "ads_" + target + "_" + device + ".jsn";
    std::string cfg_file = "appcfg_" + target + ".jsn";
    std::string params_file = "appparams_" + target + ".jsn";
    _data.add_setting("ads", ads_file, base_dir::caches, "kobaltix_app/ads/" + ads_file);
    _data.add_setting("achievement", "", base_dir::caches, "kobaltix_app/dat/achievement.jsn");
    _data.add_setting("sys", "sys.jsn", base_dir::caches, "");
    _data.add_setting("app", "app.jsn", base_dir::documents, "");
    _data.add_setting("levels", "levels.jsn", base_dir::documents, "");
    _data.add_setting("appcfg", cfg_file, base_dir::caches, "kobaltix_app/dat/" + cfg_file);
    _data.add_setting("appparams", params_file, base_dir::caches, "kobaltix_app/dat/" + params_file);
}

void kobaltix_private::init(const migration_callback& on_migrate) {
    // Seeded with whole seconds, so two starts within the same second draw the same sequence.
    _engine.seed_rng(static_cast<uint32_t>(now_s()));
    _reg.get<mod_kxext>().init();
    _syscfg.init();
    _reg.get<fix_alert>().init();
    create_sections();
    transfer_init(on_migrate);

    // The services, in this order: action queue, analytics, ads hub, server client (with its
    // reply handler), the ads' scene hooks, social network, share, strings, levels, audio
    // (unless the game brought its own), game network (likewise). The hub comes before the
    // server client, whose first reply may already carry ad data and the video order.
    _reg.get<mod_action>().init();
    _reg.get<mod_log_event>().init();
    ads().init();
    // The handler captures this, so mod_api must not call it once this module is gone.
    _reg.get<mod_api>().init([this](const nlohmann::json& reply) { do_response(reply); });
    _reg.get<mod_ad_scene_helper>().init();
    _reg.get<mod_facebook>().init();
    _reg.get<mod_share>().init();
    _reg.get<mgr_lang>().init();
    _reg.get<mgr_level>().init();
    // A manager nobody bound is skipped here, and so is one that bind_managers marked old, whose
    // init is the game's own task.
    if (auto* audio = _reg.bound_as<mgr_audio>("mgr_audio"); audio && !audio->is_old_mod()) audio->init();
    if (auto* games = _reg.bound_as<mgr_gamenetworks>("mgr_gamenetworks"); games && !games->is_old_mod()) games->init();

    // Gives the counter and the day their first values; _do_session_start raises the one and
    // replaces the other only where a day is already stored.
    if (!is_set(_data.get("sys", "open_times"))) {
        _data.set("sys", "open_times", 1);
        _data.set("sys", "last_open_date", utc_date());
    }
    // The returned subscription has to be kept, because the lambda captures this and the listener
    // must end with the module. It returns false so that other listeners' handling of system
    // events is not claimed here.
    _listeners.push_back(_engine.runtime().listen("system", [this](platform::event& ev) {
        onSystemCall(ev);
        return false;
    }));
    if (_utils.is_android())
        _listeners.push_back(
            _engine.runtime().listen("key", [this](platform::event& ev) { return onKey(ev); }));
    for (const char* section : {"ads", "appcfg", "appparams"}) _log.debug(section, _data.get_all(section));
}

// Compares the stored version with the one in "appcfg". A stored 1.2 against a current 1.3 calls
// on_migrate(1.2, null); equal versions call nothing; no stored version means a first start or
// data in the old format, which is told by the settings file.
void kobaltix_private::transfer_init(const migration_callback& on_migrate) {
    nlohmann::json current = _data.get("appcfg", "ver");
    nlohmann::json stored = _data.get("sys", "ver_cur");
    if (stored.is_null()) {
        bool old_file = _utils.file_exists("settings.jsn", platform::base_dir::documents);
        if (old_file && !is_set(_data.get("sys", "old_setting_transfered"))) {
            // Set before the file is read, so the old settings are handed over once, even if the
            // callback does not finish its work.
            _data.set("sys", "old_setting_transfered", true);
            nlohmann::json old_settings = _utils.read_file_jsnobj("settings.jsn", platform::base_dir::documents);
            _utils.scall(on_migrate, nlohmann::json(), old_settings);
        }
    } else if (stored != current) {
        _utils.scall(on_migrate, stored, nlohmann::json());
    }
    // Written after the callback, which can therefore still read the previous version from "sys".
    _data.set("sys", "ver_cur", current);
}

void kobaltix_private::_do_session_start() {
    _time_session_start = now_s();
    _data.inc("sys", "open_times", 1);
    nlohmann::json last = _data.get("sys", "last_open_date");
    std::string today = utc_date();
    if (is_set(last) && last != today) _data.set("sys", "last_open_date", today);
    _reg.get<mod_api>().request_delay_send();
}

// An event without a type, or with one not named below, changes nothing.
void kobaltix_private::onSystemCall(const platform::event& ev) {
    std::string type = ev.data.value("type", "");
    int64_t now = now_s();
    if (type == "applicationStart") {
        _time_session_start = now;
        _data.set("sys", "time_session_start", now);
        if (!is_set(_data.get("sys", "appstarttime"))) _data.set("sys", "appstarttime", now);
        _do_session_start();
    } else if (type == "applicationSuspend") {
        _time_suspend = now;
        // A suspended app may be ended without a further event, so the play time is stored now.
        _data.set("sys", "playseconds", _utils.get_play_seconds());
        _data.set("sys", "time_suspend", _time_suspend);
    } else if (type == "applicationResume") {
        _time_session_start = now;
        _data.set("sys", "time_session_start", now);
        // Exactly 120 seconds away continues the session, 121 start a new one. If no suspend was
        // heard in this process, _time_suspend is still 0 and the resume counts as a new session.
        if (now - _time_suspend > new_session_after_s) _do_session_start();
        auto& hub = ads();
        // A rewarded video still on screen keeps the queued dialogs waiting.
        if (!hub.is_playing_video()) _reg.get<mod_action>().delay_run_next_action();
        // Back after long enough away: the rate prompt, else a message ad, else a full-screen
        // ad, unless the user is in the middle of the free-coins task list.
        nlohmann::json interval = _data.get("appparams", "resume_interval");
        // This limit comes from the app parameters and is separate from the session limit above;
        // while it is unset, a resume shows none of these ads.
        if (is_set(interval) && !hub.is_task_list_showed() &&
            static_cast<double>(now - _time_suspend) > number_or(interval)) {
            // There may be no current scene, in which case the hub is given null. Otherwise the
            // pointer leads to this local object and holds only for the call.
            std::optional<ad_scene> screen;
            if (auto* current = _engine.scenes().current()) screen.emplace(*current);
            hub.show_rate_mssage_screen_ad(screen ? &*screen : nullptr, "appresume", ad_params{});
        }
        // Stands outside the interval check, so a short absence also restarts the timer after a
        // tapped interstitial.
        if (hub.interstitial_clicked()) hub.screen_timer_begin();
    }
}

// Acts on the release alone, so that one press counts once. mod_kxext is asked first, then the
// topmost dialog, then the current scene.
bool kobaltix_private::onKey(const platform::event& ev) {
    if (ev.data.value("keyName", "") != "back" || ev.phase != "up") return false;
    if (_reg.get<mod_kxext>().go_back()) return true;
    if (auto* popups = _reg.bound_as<mgr_popup>("mgr_popup")) {
        if (auto top = popups->getTopScene()) {
            if (top->has_go_back()) _utils.scall([&top] { top->go_back(); });
            // An open dialog keeps the key even if it has no go_back, so the scene beneath never
            // reacts to it.
            return true;
        }
    }
    if (auto* s = _engine.scenes().current(); s && s->has_go_back()) _utils.scall([s] { s->go_back(); });
    // Consumed even when nobody handled it, which keeps the system's own back action from leaving
    // the app.
    return true;
}

// Looked up at every call and not stored, so callers get whichever hub is bound at that moment.
ads_hub& kobaltix_private::ads() {
    if (auto* hub = _reg.bound_as<ads_hub>(ads_hub::bound_name)) return *hub;
    return _reg.get<ads_hub>(ads_hub_module);
}

// Takes over stored data first, then runs at most one of actions and update. The order matters: an
// au_interval that arrives in this reply's params already governs the update check below.
void kobaltix_private::do_response(const nlohmann::json& reply) {
    if (!reply.is_object()) return;
    // A member of the wrong kind is passed over; what is stored stays.
    if (auto it = reply.find("aids"); it != reply.end() && it->is_string()) _data.set("sys", "aids", *it);
    if (auto it = reply.find("ads"); it != reply.end() && it->is_object() && !it->contains("nc"))
        _reg.get<mod_ads_data>().set_ads_data(*it);
    if (auto it = reply.find("params"); it != reply.end() && it->is_object() && !it->contains("nc")) {
        _data.set_all("appparams", *it);
        if (auto vs = it->find("video_sort"); vs != it->end())
            _reg.get<mod_kxext>().ad_rewardedvideo_sort(*vs);
    }
    auto& actions = _reg.get<mod_action>();
    // A member that is null is as good as absent: `"actions": null` still lets the update
    // offer through.
    if (auto it = reply.find("actions"); it != reply.end() && !it->is_null()) {
        // Actions take precedence, so an update in the same reply is not offered and its time is
        // not recorded.
        actions.run_actions(*it);
        return;
    }
    auto update = reply.find("update");
    if (update == reply.end() || !update->is_object()) return;
    nlohmann::json debug_interval = _data.get("sys", "debug_interval_update");
    // A set debug interval wins over the app parameter. With neither present the interval is 0 and
    // every reply with an update may offer it.
    double interval = is_set(debug_interval) ? number_or(debug_interval)
                                             : number_or(_data.get("appparams", "au_interval"), 0);
    nlohmann::json last = _data.get("sys", "last_update_time");
    // With an interval of 3600, an offer made 1000 seconds ago blocks this one and one made 3600
    // seconds ago does not. Without a stored number there was no earlier offer, so the check is
    // passed.
    if (to_number(last) && static_cast<double>(now_s()) - number_or(last) < interval) return;
    // Recorded before the action runs, so the interval counts from the offer, whatever the user
    // answers.
    _data.set("sys", "last_update_time", now_s());
    actions.run_action(action_record::from_json(*update));
}

// The two deliveries are separate guarded calls, scene first; without a bound mgr_popup the scene
// alone gets the event.
void kobaltix_private::dispatchEventtoSceneandPopup(platform::event& ev) {
    _utils.scall([&] { _engine.scenes().send_to_current(ev); });
    if (auto* popups = _reg.bound_as<popup_broadcast>("mgr_popup")) _utils.scall([&] { popups->dispatch_to_all_popups(ev); });
}

}  // namespace kx
