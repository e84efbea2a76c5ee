/*
 * Gives the game a single object to call and passes each call on to the module that does the work.
 * Start-up and the choice of the ads hub go to kobaltix_private, stored values to mod_data, and
 * the remaining calls to the purchase, points, alert, share and ads modules. The facade keeps no
 * state beyond its references, so a change in behaviour belongs in the module behind a call. The
 * game has to call init before it uses stored values, since the data sections are made there.
 */
#include "kobaltix/facade/kobaltix_public.h"

#include "kobaltix/services/mod_backdoor.h"
#include "kobaltix/services/mod_redeem.h"

#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/module_names.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/mod_utils.h"

namespace kx {

// These modules are built together with the facade, so none of them may require the facade in its
// own constructor.
kobaltix_public::kobaltix_public(registry& reg)
    : _reg(reg), _private(reg.get<kobaltix_private>()),
      _data(reg.get<mod_data>()), _appinfo(reg.get<mod_appinfo>()),
      _log_event(reg.get<mod_log_event>()), _utils(reg.get<mod_utils>()) {}

// To be called once, after bootstrap: a second call would add a second set of system and key
// listeners. on_migrate runs inside this call, before the services are started.
void kobaltix_public::init(const migration_callback& on_migrate) { _private.init(on_migrate); }

void kobaltix_public::log_event(const std::string& name, const nlohmann::json& params) {
    _log_event.log_event(name, params);
}

// Reads play time and highest level at the moment of the call, so it should be called when the
// tool is used and not later.
void kobaltix_public::_log_use_tools(const std::string& tool) {
    _log_event.log_event("Use", {{"itemname", tool},
                                 {"playsecond", _utils.get_play_seconds()},
                                 {"max_level", _utils.get_max_level()}});
}

// The counters, coins and alert are found when first used, so that building the facade
// does not build them.
std::optional<int64_t> kobaltix_public::iap_get_var(const std::string& name) const {
    // The method is const, yet the first call may build mod_iap: _reg is a reference, and const
    // does not reach through it. An empty optional is passed on as it is, so the caller must tell
    // it apart from 0.
    return _reg.get<mod_iap>().iap_get_var(name);
}

void kobaltix_public::iap_set_var(const std::string& name, nlohmann::json value) {
    _reg.get<mod_iap>().iap_set_var(name, std::move(value));
}

// The amount is handed on as JSON without a check here; what counts as a valid amount is decided
// in mod_iap.
std::optional<int64_t> kobaltix_public::iap_inc_var(const std::string& name, const nlohmann::json& amount) {
    return _reg.get<mod_iap>().iap_inc_var(name, amount);
}

bool kobaltix_public::iap_is_paid_var_name(const std::string& name) const {
    return _reg.get<mod_iap>().iap_is_paid_var_name(name);
}

// options is taken by value and moved on, so callbacks inside it are handed over without another
// copy.
bool kobaltix_public::spend_point(const nlohmann::json& cost, spend_options options) {
    return _reg.get<mod_point>().spend_point(cost, std::move(options));
}

void kobaltix_public::point_set_label(platform::group& group, const point_label_options& options) {
    _reg.get<mod_point>().point_set_label(group, options);
}

// Takes one to three button texts. With {"Cancel", "OK"} the back key answers as "Cancel", so the
// harmless choice belongs first. onComplete runs before the dialog has left, so it must not count
// on the screen beneath having heard "overlayEnded".
void kobaltix_public::show_alert(const std::string& title, const std::string& content,
                                 std::vector<std::string> buttons, alert_callback onComplete) {
    _reg.get<mod_alert>().show_alert(title, content, std::move(buttons), std::move(onComplete));
}

void kobaltix_public::dbg_set_back_door_button(platform::display_object& object) {
    _reg.get<mod_backdoor>().dbg_set_back_door_button(object);
}

void kobaltix_public::redeem_show() { _reg.get<mod_redeem>().show(); }

// "sys" is also the framework's own section. Keys such as "ver_cur", "open_times" and
// "last_update_time" steer migration, session count and update offers, so a game should keep its
// keys apart from them.
nlohmann::json kobaltix_public::get_sys_value(const std::string& key) const { return _data.get("sys", key); }

void kobaltix_public::set_sys_value(const std::string& key, nlohmann::json value) {
    _data.set("sys", key, std::move(value));
}

// The game's values live in "app", which create_sections places in documents, while "sys" lies in
// caches, where the system may clear files.
nlohmann::json kobaltix_public::get_app_value(const std::string& key) const { return _data.get("app", key); }

void kobaltix_public::set_app_value(const std::string& key, nlohmann::json value) {
    _data.set("app", key, std::move(value));
}

// Goes through mod_appinfo and not straight to a data section, as the two pairs above do.
nlohmann::json kobaltix_public::get_app_info(const std::string& key) const { return _appinfo.get_appinfo(key); }

nlohmann::json kobaltix_public::get_app_params(const std::string& key) const { return _appinfo.get_appparams(key); }

void kobaltix_public::share_msg(const std::string& scene_name, const share_options& options,
                                share_callback call_back_func) {
    share_module().share_msg(scene_name, options, std::move(call_back_func));
}

// obj is a shared pointer, so the module behind can keep the object alive if it needs it beyond
// this call.
void kobaltix_public::share_msg_with_imageobj(const std::string& scene_name, const share_options& options,
                                              const platform::object_ptr& obj, share_callback call_back_func) {
    share_module().share_msg_with_imageobj(scene_name, options, obj, std::move(call_back_func));
}

void kobaltix_public::share_app(const std::string& scene_name, const std::string& service,
                                share_callback call_back_func) {
    share_module().share_app(scene_name, service, std::move(call_back_func));
}

bool kobaltix_public::share_is_available(const std::string& service) { return share_module().is_available(service); }

// Looked up at each use, so the share module is not tied to the facade's constructor.
mod_share& kobaltix_public::share_module() { return _reg.get<mod_share>(); }

// ---- The ads hub

ads_hub& kobaltix_public::ads() { return _private.ads(); }

// Like the ad calls below, this asks ads() anew each time and so reaches a game's own hub, or
// null_ads_hub, without a test here.
void kobaltix_public::ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    ads().ad_set_banner(scene, on, tag, params);
}

void kobaltix_public::ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    ads().ad_set_morecorner(scene, on, tag, params);
}

void kobaltix_public::ad_set_xbar(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) {
    ads().ad_set_xbar(scene, on, tag, params);
}

void kobaltix_public::ad_update_banner(const ad_scene& scene) { ads().ad_update_banner(scene); }

void kobaltix_public::new_morecorner(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    ads().new_morecorner(scene, tag, params);
}

void kobaltix_public::ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                                   const ad_params& params) {
    ads().ad_more_show(scene, button_name, tag, params);
}

// The hub's method has a slightly different name; the answer is the same.
bool kobaltix_public::ad_is_moreapps_showout() { return ads().ad_is_moreapps_show(); }

void kobaltix_public::ad_task_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                                   const ad_params& params) {
    ads().ad_task_show(scene, button_name, tag, params);
}

bool kobaltix_public::is_show_task_free_button() { return ads().is_show_task_free_button(); }

// The result has three states: true, false and no answer. A plain if on it tests only whether
// there is an answer, so the value itself must be read as well.
std::optional<bool> kobaltix_public::ad_set_embed(const ad_scene& scene, const std::string& tag,
                                                  platform::display_object& parent, int index,
                                                  const ad_params& params) {
    return ads().ad_set_embed(scene, tag, parent, index, params);
}

bool kobaltix_public::is_show_embed(const std::string& tag) { return ads().is_embed_show(tag); }

// The callback is moved to the hub, which alone decides when it runs.
void kobaltix_public::complete_show(const nlohmann::json& options, std::function<void()> callback) {
    ads().complete_show(options, std::move(callback));
}

bool kobaltix_public::is_show_complete(const std::string& tag) { return ads().is_complete_show(tag); }

// The button must exist, as it is a reference. The two labels and the icon group are pointers that
// reach the hub unchanged, null included.
bool kobaltix_public::ad_set_complete(const ad_scene& scene, const std::string& tag, int index,
                                      platform::display_object& button, platform::display_object* title_label,
                                      platform::display_object* desc_label, platform::display_object* icon_group,
                                      const ad_params& params) {
    return ads().ad_set_complete(scene, tag, index, button, title_label, desc_label, icon_group, params);
}

// The hub takes a pointer here because kobaltix_private may have no current scene on a resume;
// through the facade it is never null. The hub receives the address of the caller's object, not of
// a copy.
void kobaltix_public::ad_rate_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    ads().ad_rate_show(&scene, tag, params);
}

void kobaltix_public::ad_message_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    ads().ad_message_show(&scene, tag, params);
}

void kobaltix_public::ad_screen_show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    ads().ad_screen_show(&scene, tag, params);
}

void kobaltix_public::ad_screen_hide(const ad_scene& scene, const std::string& tag) { ads().ad_screen_hide(&scene, tag); }

// Resume and pause are a pair for the game to call; the start of the same hub's timer after a
// tapped interstitial comes from kobaltix_private.
void kobaltix_public::ad_screen_timer_resume() { ads().screen_timer_resume(); }

void kobaltix_public::ad_screen_timer_pause() { ads().screen_timer_pause(); }

bool kobaltix_public::get_screen_show() { return ads().get_screen_show(); }

void kobaltix_public::show_rate_after_use(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    ads().show_rate_after_use(&scene, tag, params);
}

// Unlike show_rate_after_use, this reports a result, which the caller can use to decide what
// follows the level's end.
bool kobaltix_public::show_rate_levelend_use(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    return ads().show_rate_levelend_use(&scene, tag, params);
}

void kobaltix_public::set_rate_button(platform::display_object& button, const ad_params& params) {
    ads().set_rate_button(button, params);
}

// Both spellings do the same: this one forwards to the method below, so a change made there covers
// both.
void kobaltix_public::show_rate_mssage_screen_ad(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    show_rate_message_screen_ad(scene, tag, params);
}

void kobaltix_public::show_rate_message_screen_ad(const ad_scene& scene, const std::string& tag,
                                                  const ad_params& params) {
    // The hub knows only this spelling, and the resume path in kobaltix_private calls the same
    // method with the tag "appresume".
    ads().show_rate_mssage_screen_ad(&scene, tag, params);
}

// Takes no tag or params, so the hub has just the scene to go by.
void kobaltix_public::show_levelend_ad(const ad_scene& scene) { ads().show_levelend_ad(&scene); }

}  // namespace kx
