#pragma once
// The data store: the sections of persistent state by name ("sys", "app", "levels",
// "appcfg", "appparams", "ads", "achievement"), created once at start-up and kept for the
// run. Every operation takes the section's name first and means what the section's own
// operation of that name means (see c_settings.h). A name no section has is a mistake of
// the caller: it is logged and the operation gives nothing.
//
// Changes that belong together across sections (the books of a solved round: coins in
// "sys", the clear mark in "levels", the next level in "app") are made inside a `unit`:
// they are written first to one journal file, then to their sections' files, then the
// journal is emptied. A kill at any moment leaves all of them or none after the next start,
// which finishes a journal it finds filled before any section is read.
#include "kobaltix/core/c_settings.h"
#include "kobaltix/core/registry.h"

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
    static constexpr const char* module_name = "kobaltix.mod_data";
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

    // Holds every section's writes while it lives; its end writes them as one. Units nest:
    // the outermost one writes.
    class unit {
    public:
        explicit unit(mod_data& data);
        ~unit();
        unit(const unit&) = delete;
        unit& operator=(const unit&) = delete;

    private:
        mod_data& _data;
    };
    static constexpr const char* journal_file = "journal.jsn";

private:
    void begin_unit();
    void end_unit();
    // Writes what a journal left by a killed run holds into the sections' files, then drops it.
    void finish_journal();
    bool write_journal(const std::string& text);
    void clear_journal();
    std::string journal_path() const;

    mod_utils& _utils;
    log& _log;
    std::map<std::string, std::unique_ptr<c_settings>> _data;
    int _unit_depth = 0;
    bool _journal_checked = false;
};

}  // namespace kx
