#pragma once
// The play counters that the server request and analytics report, and the hook that runs
// whenever the player uses a hint or tool. Kept in the data-store section "sys":
//   level_begins, level_completes  counts of level starts and completions (0 when unset)
//   timesoflevel                   level id (as text) to the times that level was completed
//   max_level                      the highest level id completed
// Every change is written at once.
#include "kobaltix/core/registry.h"
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kx {

class mod_data;

class mgr_levelhelper : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_levelhelper";
    explicit mgr_levelhelper(registry& reg);

    // The player used a hint or tool ("hint", "remove", "reveal") on a screen (nullptr: no
    // screen): marks `clicked` of the level manager, logs "Use", and unless no_rate asks the
    // ads hub for the after-use rate prompt with the options.
    void click_tools(platform::scene* scene, const std::string& tool, bool no_rate = false,
                     const nlohmann::json& options = nullptr);
    void on_level_start(int levelid);
    void on_level_complete(int levelid);

private:
    void log_event(const std::string& name, const nlohmann::json& params);

    registry& _reg;
    mod_data& _data;
};

}  // namespace kx
