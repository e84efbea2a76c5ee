#pragma once
// What the ad placements share. For now only the tracking link: every ad click, install,
// update and rate goes to the maker's server first, which counts it and sends the browser
// on to the store.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace kx {

class log;
class mod_appinfo;
class mod_utils;

class mod_ads_utils : public module, public ad_links {
public:
    static constexpr const char* module_name = "kobaltix.mod_ads_utils";
    explicit mod_ads_utils(registry& reg);

    // The server base address followed by "/l/?" and the link's fields; nothing when the
    // build has no server (offline), since the link means nothing without one.
    std::optional<std::string> ad_url(const nlohmann::json& record);
    // Opens the link in the system browser; false when there was no link to open.
    bool open_ad_url(const nlohmann::json& record) override;

private:
    platform::engine& _engine;
    mod_utils& _utils;
    mod_appinfo& _appinfo;
    log& _log;
};

}  // namespace kx
