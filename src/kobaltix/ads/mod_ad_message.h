#pragma once
// Message ads: alerts the server wrote (a title, a text, up to three buttons with commands
// such as installing a promoted app or never showing the message again), sent in the
// "message" list of the ad data. One is picked by weight when the "ams" rule allows and
// handed to the action queue, which shows it and runs the chosen command.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kx {

class log;
class mod_ads_data;
class mod_ads_utils;
class mod_data;
struct ad_record;

class mod_ad_message : public module, public message_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_message";
    explicit mod_ad_message(registry& reg);

    void init() {}
    bool prepare_show_message(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    // Checks the rule once, then shows.
    void show(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    // After a check that passed: one evaluation of the rule per chain run, so every
    // frequency of the place is kept.
    void show_checked(const ad_scene* scene, const std::string& tag, const ad_params& params) override;

private:
    void show_one(const std::string& tag);

    registry& _reg;
    platform::engine& _engine;
    mod_data& _data;
    mod_ads_data& _ads_data;
    mod_ads_utils& _ads_utils;
    log& _log;
    std::vector<ad_record> _list;  // the message list of the last check
};

}  // namespace kx
