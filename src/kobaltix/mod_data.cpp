/*
 * Forwards each data-store operation to the c_settings object registered under the section name,
 * so the values live in the sections and only the name-to-section map is held here. Both lookups
 * end in the const section(), the one place that reports an unknown name. Sections must be added
 * with add_setting before the first operation that names them.
 */
#include "kobaltix/mod_data.h"

#include "kobaltix/log.h"
#include "kobaltix/mod_utils.h"

#include <utility>

namespace kx {

mod_data::mod_data(registry& reg)
    : _utils(reg.get<mod_utils>("kobaltix.mod_utils")), _log(reg.get<log>("kobaltix.log")) {}

void mod_data::add_setting(const std::string& name, const std::string& filename, platform::base_dir filedir,
                           const std::string& filenamedef) {
    // Returning before anything is built keeps the existing section object, so pointers handed out
    // by section() stay good.
    if (_data.count(name)) return;
    auto section = std::make_unique<c_settings>(_utils, _log);
    // The section enters the map only after init returns, so a lookup can't find one that is not
    // yet initialised.
    section->init(filename, filedir, filenamedef);
    _data.emplace(name, std::move(section));
}

c_settings* mod_data::section(const std::string& name) {
    // as_const picks the const overload; without it this function would call itself without end.
    // Casting the const away is legal because the map owns non-const c_settings objects.
    return const_cast<c_settings*>(std::as_const(*this).section(name));
}

const c_settings* mod_data::section(const std::string& name) const {
    auto it = _data.find(name);
    if (it != _data.end()) return it->second.get();
    _log.error("mod_data: no section", name);
    return nullptr;
}

void mod_data::set(const std::string& name, const std::string& key, nlohmann::json value) {
    if (auto* s = section(name)) s->set(key, std::move(value));
}

nlohmann::json mod_data::get(const std::string& name, const std::string& key) const {
    auto* s = section(name);
    // The nullptr turns into a JSON null, so callers test the result with is_null().
    return s ? s->get(key) : nullptr;
}

nlohmann::json mod_data::inc(const std::string& name, const std::string& key, const nlohmann::json& amount) {
    auto* s = section(name);
    // With an unknown name nothing is counted and the result is null, not the amount.
    return s ? s->inc(key, amount) : nullptr;
}

void mod_data::set_sub(const std::string& name, const std::string& key, const std::string& sub_key,
                       nlohmann::json value) {
    if (auto* s = section(name)) s->set_sub(key, sub_key, std::move(value));
}

nlohmann::json mod_data::get_sub(const std::string& name, const std::string& key, const std::string& sub_key) const {
    auto* s = section(name);
    return s ? s->get_sub(key, sub_key) : nullptr;
}

nlohmann::json mod_data::inc_sub(const std::string& name, const std::string& key, const std::string& sub_key,
                                 const nlohmann::json& amount) {
    auto* s = section(name);
    return s ? s->inc_sub(key, sub_key, amount) : nullptr;
}

void mod_data::set_all(const std::string& name, nlohmann::json values) {
    if (auto* s = section(name)) s->set_all(std::move(values));
}

nlohmann::json mod_data::get_all(const std::string& name) const {
    auto* s = section(name);
    return s ? s->get_all() : nullptr;
}

std::vector<std::string> mod_data::get_all_keys(const std::string& name) const {
    auto* s = section(name);
    return s ? s->get_all_keys() : std::vector<std::string>{};
}

nlohmann::json mod_data::get_default(const std::string& name, const std::string& key) const {
    auto* s = section(name);
    return s ? s->get_default(key) : nullptr;
}

}  // namespace kx
