#pragma once
// The two configuration sections of the data store: the shipped app description
// ("appcfg": app id, version, game type, language, coin names) and the server-tunable app
// parameters ("appparams").
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kx {

class mod_data;

class mod_appinfo : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_appinfo";
    explicit mod_appinfo(registry& reg);

    void init() {}

    nlohmann::json get_appinfo(const std::string& key) const;
    nlohmann::json get_appparams(const std::string& key) const;

private:
    mod_data& _data;
};

}  // namespace kx
