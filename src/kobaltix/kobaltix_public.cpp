/*
 * Passes each call on to the module that holds the data or does the work: start-up to the private
 * module, events to the event log, settings to the data store and app facts to the app-info
 * module. The constructor looks these modules up once in the registry and keeps references, so
 * they have to outlive this object.
 */
#include "kobaltix/kobaltix_public.h"

#include "kobaltix/mod_appinfo.h"
#include "kobaltix/mod_data.h"
#include "kobaltix/mod_log_event.h"
#include "kobaltix/mod_utils.h"

namespace kx {

kobaltix_public::kobaltix_public(registry& reg)
    : _reg(reg), _private(reg.get<kobaltix_private>("kobaltix.kobaltix_private")),
      _data(reg.get<mod_data>("kobaltix.mod_data")), _appinfo(reg.get<mod_appinfo>("kobaltix.mod_appinfo")),
      _log_event(reg.get<mod_log_event>("kobaltix.mod_log_event")), _utils(reg.get<mod_utils>("kobaltix.mod_utils")) {}

void kobaltix_public::init(const migration_callback& on_migrate) { _private.init(on_migrate); }

void kobaltix_public::log_event(const std::string& name, const nlohmann::json& params) {
    _log_event.log_event(name, params);
}

// The play seconds and the highest level are read at the moment of the call, so the event
// describes the state when the tool use was logged.
void kobaltix_public::_log_use_tools(const std::string& tool) {
    _log_event.log_event("Use", {{"itemname", tool},
                                 {"playsecond", _utils.get_play_seconds()},
                                 {"max_level", _utils.get_max_level()}});
}

nlohmann::json kobaltix_public::get_sys_value(const std::string& key) const { return _data.get("sys", key); }

void kobaltix_public::set_sys_value(const std::string& key, nlohmann::json value) {
    _data.set("sys", key, std::move(value));
}

nlohmann::json kobaltix_public::get_app_value(const std::string& key) const { return _data.get("app", key); }

void kobaltix_public::set_app_value(const std::string& key, nlohmann::json value) {
    _data.set("app", key, std::move(value));
}

nlohmann::json kobaltix_public::get_app_info(const std::string& key) const { return _appinfo.get_appinfo(key); }

nlohmann::json kobaltix_public::get_app_params(const std::string& key) const { return _appinfo.get_appparams(key); }

}  // namespace kx
