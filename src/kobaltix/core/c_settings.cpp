#include "kobaltix/core/c_settings.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <cmath>
#include <cstdio>

namespace kx {

namespace {

// Sums of whole numbers stay whole numbers in the file ("8", not "8.0").
nlohmann::json number_value(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15) return static_cast<int64_t>(v);
    return v;
}

void drop_nulls(nlohmann::json& table) {
    for (auto it = table.begin(); it != table.end();) {
        if (it->is_null())
            it = table.erase(it);
        else
            ++it;
    }
}

}  // namespace

c_settings::c_settings(mod_utils& utils, log& lg) : _utils(utils), _log(lg) {}

void c_settings::init(std::string filename, platform::base_dir filedir, std::string filenamedef) {
    _filename = std::move(filename);
    _filedir = filedir;
    _filenamedef = std::move(filenamedef);
    load();
}

void c_settings::set(const std::string& key, nlohmann::json value) {
    if (value.is_null())
        _settings.erase(key);
    else
        _settings[key] = std::move(value);
    save();
}

nlohmann::json c_settings::get(const std::string& key) const {
    if (auto it = _settings.find(key); it != _settings.end()) return *it;
    return field(_defsettings, key);
}

std::optional<double> c_settings::amount_of(const nlohmann::json& amount, const char* operation) const {
    auto n = to_number(amount);
    if (!n) _log.error(std::string("c_settings: ") + operation + ": the amount is no number", _filename, amount);
    return n;
}

nlohmann::json c_settings::inc(const std::string& key, const nlohmann::json& amount) {
    auto add = amount_of(amount, "inc");
    if (!add) return nullptr;
    auto sum = number_value(number_or(get(key)) + *add);
    _settings[key] = sum;
    save();
    return sum;
}

nlohmann::json* c_settings::saved_object(const std::string& key, const char* operation) {
    auto it = _settings.find(key);
    if (it == _settings.end()) return &(_settings[key] = nlohmann::json::object());
    if (it->is_object()) return &*it;
    _log.error(std::string("c_settings: ") + operation + ": the saved value is no object", _filename, key);
    return nullptr;
}

void c_settings::set_sub(const std::string& key, const std::string& sub_key, nlohmann::json value) {
    auto* table = saved_object(key, "set_sub");
    if (!table) return;
    if (value.is_null())
        table->erase(sub_key);
    else
        (*table)[sub_key] = std::move(value);
    save();
}

nlohmann::json c_settings::get_sub(const std::string& key, const std::string& sub_key) const {
    return field(get(key), sub_key);
}

nlohmann::json c_settings::inc_sub(const std::string& key, const std::string& sub_key, const nlohmann::json& amount) {
    auto add = amount_of(amount, "inc_sub");
    if (!add) return nullptr;
    // Read before the saved object may be made, which would hide the default's entry.
    double now = number_or(get_sub(key, sub_key));
    auto* table = saved_object(key, "inc_sub");
    if (!table) return nullptr;
    auto sum = number_value(now + *add);
    (*table)[sub_key] = sum;
    save();
    return sum;
}

void c_settings::set_all(nlohmann::json values) {
    if (!values.is_object()) {
        _log.error("c_settings: set_all: the values are no object", _filename, values.type_name());
        return;
    }
    drop_nulls(values);
    _settings = std::move(values);
    save();
}

nlohmann::json c_settings::get_all() const {
    nlohmann::json all = _defsettings;
    all.update(_settings);
    return all;
}

std::vector<std::string> c_settings::get_all_keys() const {
    std::vector<std::string> keys;
    keys.reserve(_defsettings.size() + _settings.size());
    for (auto it = _defsettings.begin(); it != _defsettings.end(); ++it) keys.push_back(it.key());
    for (auto it = _settings.begin(); it != _settings.end(); ++it) keys.push_back(it.key());
    return keys;
}

nlohmann::json c_settings::get_default(const std::string& key) const { return field(_defsettings, key); }

bool c_settings::save() {
    if (_filename.empty()) return true;
    if (_held) {
        _changed_while_held = true;
        return true;
    }
    // The copy is the spare the file is written through: the new text reaches the disk in
    // the copy, the two trade names, and the copy is brought level with the file again. A
    // kill at any moment leaves a whole file, and the copy is only read when the file cannot
    // be, so its second write does not wait for the disk.
    std::string text = _utils.jsn_zzz_encode(_settings);
    std::string path = _utils.path_for_file_safe(_filename, _filedir);
    std::string copy_path = _utils.path_for_file_safe(_filename + copy_suffix, _filedir);
    if (!platform::file_system::write_atomic_via(path, copy_path, text)) {
        _log.error("c_settings: cannot write", path);
        return false;
    }
    if (!platform::file_system::overwrite(copy_path, text)) _log.error("c_settings: cannot write its copy", copy_path);
    return true;
}

nlohmann::json c_settings::read_table(const std::string& name, platform::base_dir dir) const {
    if (name.empty()) return nlohmann::json::object();
    auto table = _utils.read_file_jsnobj(name, dir);
    if (!table.is_object()) {
        // Null was either no file at all or logged by the reader already.
        if (!table.is_null()) _log.error("c_settings: not an object, read as empty", name);
        return nlohmann::json::object();
    }
    drop_nulls(table);
    return table;
}

nlohmann::json c_settings::load_saved() {
    if (_filename.empty()) return nlohmann::json::object();
    std::string path = _utils.path_for_file_safe(_filename, _filedir);
    bool present = platform::file_system::exists(path);
    nlohmann::json table = present ? _utils.read_file_jsnobj(_filename, _filedir) : nlohmann::json();
    if (table.is_object()) {
        drop_nulls(table);
        return table;
    }
    std::string why = present ? "unreadable, kept as " + keep_aside(path) : "gone";
    std::string copy_name = _filename + copy_suffix;
    std::string copy_path = _utils.path_for_file_safe(copy_name, _filedir);
    if (!platform::file_system::exists(copy_path)) {
        if (present) _log.error("c_settings: " + path + " " + why + "; no copy to read, starting empty");
        return nlohmann::json::object();
    }
    nlohmann::json copy = _utils.read_file_jsnobj(copy_name, _filedir);
    if (!copy.is_object()) {
        _log.error("c_settings: " + path + " " + why + "; its copy is unreadable too, kept as " + keep_aside(copy_path) +
                   ", starting empty");
        return nlohmann::json::object();
    }
    _log.error("c_settings: " + path + " " + why + "; its last good copy is read");
    drop_nulls(copy);
    return copy;
}

std::string c_settings::keep_aside(const std::string& path) const {
    std::string aside = path + unreadable_suffix;
    for (int n = 2; platform::file_system::exists(aside); ++n) aside = path + unreadable_suffix + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return path + " (could not be moved)";
    return aside;
}

void c_settings::load() {
    _settings = load_saved();
    _defsettings = read_table(_filenamedef, platform::base_dir::resource);
}

}  // namespace kx
