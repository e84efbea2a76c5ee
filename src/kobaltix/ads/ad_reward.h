#pragma once
// The reward a rate or task record offers. The server writes these records and a bad one
// must never pay what it does not name: a reward needs a counter, a name for the player
// and a whole, positive amount; anything else is no reward at all.
#include "kobaltix/core/values.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

struct ad_reward {
    int64_t count = 0;
    std::string name, var;
};

inline std::optional<ad_reward> reward_of(const nlohmann::json& record) {
    if (!record.is_object()) return std::nullopt;
    const auto& name = field(record, "reward_name");
    const auto& var = field(record, "reward_var");
    if (!name.is_string() || !var.is_string() || var.get<std::string>().empty()) return std::nullopt;
    // Text is no amount here: a count is a number as the server writes it.
    const auto& count = field(record, "reward_count");
    if (!count.is_number()) return std::nullopt;
    auto amount = to_amount(count, 1);
    if (!amount) return std::nullopt;
    return ad_reward{*amount, name.get<std::string>(), var.get<std::string>()};
}

// The placeholders of a prompt's strings; reward_count only where the plural asks for it.
inline nlohmann::json reward_placeholders(const std::string& app_name, const ad_reward& reward) {
    nlohmann::json v = {{"app_name", app_name}, {"reward_name", reward.name}};
    if (reward.count > 1) v["reward_count"] = reward.count;
    return v;
}

}  // namespace kx
