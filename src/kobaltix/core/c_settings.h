#pragma once
// One section of the data store: a key/value set whose saved values lie over read-only
// defaults shipped with the app. Every change rewrites the section's whole file at once
// (write-through, no batching), so nothing is lost when the app is killed; a section
// without a file name keeps its changes in memory for the run.
//
// Values are JSON. `get` gives a copy: a caller that changes a list or object it got must
// store it again with `set` to have it saved, as the game does with its per-stage tables.
// Null is never stored: storing null removes the saved value, so the default shows again.
//
// Each save also writes the same values to "<file>.bak". A file that cannot be read at
// load (damaged on the device, or cut by a writer other than ours) is kept aside under
// "<file>.unreadable" and an error is logged; the copy is read in its place, so a damaged
// file costs the player nothing and is never overwritten unseen.
#include "platform/core/files.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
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

    // Writes the saved values to the file and its copy; false when it could not (the values
    // stay in memory). True with no file to write. While held, nothing is written: the
    // holder writes the section when it lets go (see mod_data::unit).
    bool save();
    // The file, else its copy when the file is unreadable (kept aside) or gone; with
    // neither, or neither one an object, an empty table.
    void load();

    void hold() { _held = true; }
    // Ends the hold; true when something changed during it and is still to be written.
    bool let_go() {
        _held = false;
        return std::exchange(_changed_while_held, false);
    }
    static constexpr const char* copy_suffix = ".bak";
    static constexpr const char* unreadable_suffix = ".unreadable";

    const std::string& filename() const { return _filename; }
    platform::base_dir filedir() const { return _filedir; }
    const std::string& filenamedef() const { return _filenamedef; }
    const nlohmann::json& saved_values() const { return _settings; }
    const nlohmann::json& default_values() const { return _defsettings; }

private:
    nlohmann::json read_table(const std::string& name, platform::base_dir dir) const;
    nlohmann::json load_saved();
    // Renames a damaged file out of the way; the name it now has.
    std::string keep_aside(const std::string& path) const;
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
    bool _held = false, _changed_while_held = false;
};

}  // namespace kx
