#pragma once
// One section of the data store: a key/value set whose saved values lie over read-only
// defaults shipped with the app. Every change rewrites the section's whole file at once
// (write-through, no batching), so nothing is lost when the app is killed; a section
// without a file name keeps its changes in memory for the run.
//
// Values are JSON. `get` gives a copy: a caller that changes a list or object it got must
// store it again with `set` to have it saved, as the game does with its per-stage tables.
// Null is never stored: storing null removes the saved value, so the default shows again.
#include "platform/files.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_utils;

class c_settings {
public:
    c_settings(mod_utils& utils, log& lg);

    // filename empty: never saved. filenamedef empty: no defaults. Runs load.
    void init(std::string filename, platform::base_dir filedir, std::string filenamedef);

    void set(const std::string& key, nlohmann::json value);
    // The saved value, else the default, else null.
    nlohmann::json get(const std::string& key) const;
    // get(key) as a number (anything else counts as 0) plus the amount (a number or numeric
    // text), stored and given. An amount that is no number changes nothing and gives null.
    nlohmann::json inc(const std::string& key, const nlohmann::json& amount = 1);
    // The key's saved value must be an object; without one a new empty object is stored (the
    // default's object is not copied). A saved value that is not an object is left alone
    // and logged. Storing null removes the entry.
    void set_sub(const std::string& key, const std::string& sub_key, nlohmann::json value);
    nlohmann::json get_sub(const std::string& key, const std::string& sub_key) const;
    // As inc, on the entry of get(key); the sum goes into the saved object of the key, under
    // the rule of set_sub. Null when nothing changed.
    nlohmann::json inc_sub(const std::string& key, const std::string& sub_key, const nlohmann::json& amount = 1);
    // The object becomes the saved values (its null entries dropped); the defaults stay
    // underneath. Anything but an object is logged and changes nothing.
    void set_all(nlohmann::json values);
    // The defaults overlaid with the saved values.
    nlohmann::json get_all() const;
    // The keys of the defaults, then those of the saved values: a key in both comes twice.
    std::vector<std::string> get_all_keys() const;
    nlohmann::json get_default(const std::string& key) const;

    // Writes the saved values to the file; false when it could not (the values stay in
    // memory). True with no file to write.
    bool save();
    // A missing or unreadable file, or one whose JSON is no object, gives an empty table.
    void load();

    const std::string& filename() const { return _filename; }
    platform::base_dir filedir() const { return _filedir; }
    const std::string& filenamedef() const { return _filenamedef; }
    const nlohmann::json& saved_values() const { return _settings; }
    const nlohmann::json& default_values() const { return _defsettings; }

private:
    nlohmann::json read_table(const std::string& name, platform::base_dir dir) const;
    // The saved object of the key, made when missing; nullptr when the saved value is
    // something else.
    nlohmann::json* saved_object(const std::string& key, const char* operation);
    // nullopt when the amount is no number; logged.
    std::optional<double> amount_of(const nlohmann::json& amount, const char* operation) const;

    mod_utils& _utils;
    log& _log;
    std::string _filename;
    platform::base_dir _filedir = platform::base_dir::documents;
    std::string _filenamedef;
    nlohmann::json _settings = nlohmann::json::object();
    nlohmann::json _defsettings = nlohmann::json::object();
};

}  // namespace kx
