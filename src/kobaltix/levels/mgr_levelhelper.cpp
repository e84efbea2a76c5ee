#include "kobaltix/levels/mgr_levelhelper.h"

#include "kobaltix/core/module_names.h"
#include "kobaltix/levels/level_hooks.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

namespace kx {

mgr_levelhelper::mgr_levelhelper(registry& reg) : _reg(reg), _data(reg.get<mod_data>()) {}

void mgr_levelhelper::log_event(const std::string& name, const nlohmann::json& params) {
    _reg.get<mod_log_event>().log_event(name, params);
}

void mgr_levelhelper::click_tools(platform::scene* scene, const std::string& tool, bool no_rate,
                                  const nlohmann::json& options) {
    // The level manager and the facade are built on this module, so both are reached here.
    _reg.get<mgr_level>().clicked = true;
    _reg.get<level_tool_log>(facade_module)._log_use_tools(tool);
    if (no_rate) return;
    if (auto* ads = _reg.bound_as<level_rate_prompts>("mod_ads")) ads->show_rate_after_use(scene, "usehint", options);
}

void mgr_levelhelper::on_level_start(int levelid) {
    _data.inc("sys", "level_begins", 1);
    log_event("LevelStart", {{"level_id", levelid}});
}

void mgr_levelhelper::on_level_complete(int levelid) {
    _data.inc("sys", "level_completes", 1);
    nlohmann::json times = _data.get("sys", "timesoflevel");
    if (!times.is_object()) times = nlohmann::json::object();
    // Keyed by the id as text: stored JSON objects have text keys, so this reads back as it was written.
    std::string key = std::to_string(levelid);
    int64_t count = integer_or(field(times, key), 0);
    if (count == 0) log_event("LevelCompleteFT", {{"level_id", levelid}});
    log_event("LevelComplete", {{"level_id", levelid}, {"times", count + 1}});
    times[key] = count + 1;
    _data.set("sys", "timesoflevel", times);
    if (_reg.get<mod_utils>().get_max_level() < levelid) _data.set("sys", "max_level", levelid);
}

}  // namespace kx
