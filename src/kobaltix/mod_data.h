#pragma once
// The data store: the sections of persistent state by name ("sys", "app", "levels",
// "appcfg", "appparams", "ads", "achievement"), created once at start-up and kept for the
// run. Every operation takes the section's name first and means what the section's own
// operation of that name means (see c_settings.h). A name no section has is a mistake of
// the caller: it is logged and the operation gives nothing.
#include "kobaltix/c_settings.h"
#include "kobaltix/registry.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_utils;

class mod_data : public module {
public:
    explicit mod_data(registry& reg);

    void init() {}

    // Makes the section when no section of that name exists; otherwise does nothing, even
    // with other file names.
    void add_setting(const std::string& name, const std::string& filename, platform::base_dir filedir,
                     const std::string& filenamedef);
    // nullptr, and an error line, for a name no section has.
    c_settings* section(const std::string& name);
    const c_settings* section(const std::string& name) const;
    bool has_section(const std::string& name) const { return _data.count(name) > 0; }

    void set(const std::string& name, const std::string& key, nlohmann::json value);
    nlohmann::json get(const std::string& name, const std::string& key) const;
    nlohmann::json inc(const std::string& name, const std::string& key, const nlohmann::json& amount = 1);
    void set_sub(const std::string& name, const std::string& key, const std::string& sub_key, nlohmann::json value);
    nlohmann::json get_sub(const std::string& name, const std::string& key, const std::string& sub_key) const;
    nlohmann::json inc_sub(const std::string& name, const std::string& key, const std::string& sub_key,
                           const nlohmann::json& amount = 1);
    void set_all(const std::string& name, nlohmann::json values);
    nlohmann::json get_all(const std::string& name) const;
    std::vector<std::string> get_all_keys(const std::string& name) const;
    nlohmann::json get_default(const std::string& name, const std::string& key) const;

private:
    mod_utils& _utils;
    log& _log;
    std::map<std::string, std::unique_ptr<c_settings>> _data;
};

}  // namespace kx
