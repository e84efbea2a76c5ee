#include "kobaltix/services/mod_log_event.h"

#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"

namespace kx {

mod_log_event::mod_log_event(registry& reg)
    : _engine(reg.engine()), _syscfg(reg.get<syscfg>()), _utils(reg.get<mod_utils>()),
      _kxext(reg.get<mod_kxext>()), _appinfo(reg.get<mod_appinfo>()) {}

void mod_log_event::init() {
    backend_init();
    _debug_log_path = _utils.path_for_file_safe(debug_log_name, platform::base_dir::documents);
}

void mod_log_event::log_event(const std::string& name, const nlohmann::json& params) {
    const nlohmann::json& flat = params.is_object() ? params : nlohmann::json::object();
    backend_log_event(name, flat);
    if (name == "LevelCompleteFT") _kxext.fb_event_level_completeFT(field(flat, "level_id"));
    // A log that cannot be opened is skipped: analytics never fails its caller.
    if (_syscfg.is_debug() && !_debug_log_path.empty())
        (void)mod_utils::append_to_file(_debug_log_path, event_line(name, flat));
}

std::string mod_log_event::event_line(const std::string& name, const nlohmann::json& params) {
    std::string line = name + " ";
    if (!params.is_object()) return line;
    bool first = true;
    for (const auto& [key, value] : params.items()) {
        if (!first) line += ",";
        first = false;
        auto text = to_text(value);
        line += key + "=" + (text ? *text : value.is_null() ? std::string() : value.dump());
    }
    return line;
}

// The backend reads the debug field, which the console's switch also sets, so switching
// debug mode on at run time silences the service from then on.
void mod_log_event::backend_init() {
    if (_syscfg.debug().value_or(false) || _syscfg.is_simulator()) return;
    _engine.analytics().start(text_or(_appinfo.get_appparams("flurry_id")));
    _started = true;
}

void mod_log_event::backend_log_event(const std::string& name, const nlohmann::json& params) {
    // A library never started (the app began in debug mode) is not given events either.
    if (!_started || _syscfg.debug().value_or(false) || _syscfg.is_simulator()) return;
    _engine.analytics().log_event(name, params);
}

}  // namespace kx
