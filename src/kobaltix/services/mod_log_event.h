#pragma once
// Analytics: every event of the app, framework and game, goes through log_event here. The
// event goes to the platform's analytics service, except in debug mode or in the simulator,
// where it is written instead, one line each, to "debug_log_event.log" in the documents
// directory:  NAME, one blank, then key=value pairs joined by "," (in key order), CR LF.
// The first completion of a level is also reported to the social network through the
// native extension.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kx {

class mod_kxext;
class mod_utils;
class syscfg;
class mod_appinfo;

class mod_log_event : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_log_event";
    static constexpr const char* debug_log_name = "debug_log_event.log";

    explicit mod_log_event(registry& reg);

    // Starts the service with the app parameter "flurry_id" (not in debug mode or the
    // simulator), then works out the debug log's path.
    void init();
    // params: a flat object of texts and numbers; null counts as no parameters.
    void log_event(const std::string& name, const nlohmann::json& params = nullptr);

    const std::string& debug_log_path() const { return _debug_log_path; }
    // The debug log's line of an event, without its CR LF.
    static std::string event_line(const std::string& name, const nlohmann::json& params);

private:
    // The adapter in front of the platform's service: silent in debug mode and the simulator.
    void backend_init();
    void backend_log_event(const std::string& name, const nlohmann::json& params);

    platform::engine& _engine;
    syscfg& _syscfg;
    mod_utils& _utils;
    mod_kxext& _kxext;
    mod_appinfo& _appinfo;
    std::string _debug_log_path;
    bool _started = false;
};

}  // namespace kx
