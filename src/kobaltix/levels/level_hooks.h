#pragma once
// What the level manager and the level counters ask of modules above them or missing from
// a build: the game network (achievements and the high score) and the ads hub (the rate
// prompts) answer when the module bound under its name ("mgr_gamenetworks", "mod_ads")
// implements the interface, and without one the calls are skipped; the facade logs the
// use of a tool.
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kx {

class level_game_network {
public:
    virtual ~level_game_network() = default;
    // The achievement of a completed level, when the achievement table names one.
    virtual void onLevelComplete(int level_id) = 0;
    virtual void setScore(int64_t score) = 0;
};

// scene: the screen the prompt is for; nullptr stands for "no screen" (the empty scene of
// the level manager's own calls).
class level_rate_prompts {
public:
    virtual ~level_rate_prompts() = default;
    virtual void show_rate_after_use(platform::scene* scene, const std::string& tag, const nlohmann::json& params) = 0;
    virtual void show_rate_mssage_screen_ad(platform::scene* scene, const std::string& tag,
                                            const nlohmann::json& params) = 0;
};

// The facade's log of a tool used ("Use", with the play time and the highest level).
class level_tool_log {
public:
    virtual ~level_tool_log() = default;
    virtual void _log_use_tools(const std::string& tool) = 0;
};

}  // namespace kx
