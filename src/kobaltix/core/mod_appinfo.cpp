#include "kobaltix/core/mod_appinfo.h"

#include "kobaltix/core/mod_data.h"

namespace kx {

mod_appinfo::mod_appinfo(registry& reg) : _data(reg.get<mod_data>()) {}

nlohmann::json mod_appinfo::get_appinfo(const std::string& key) const { return _data.get("appcfg", key); }

nlohmann::json mod_appinfo::get_appparams(const std::string& key) const { return _data.get("appparams", key); }

}  // namespace kx
