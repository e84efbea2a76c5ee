/*
 * Keeps named counters in the data store, in one section under a common prefix, and falls back on
 * a start value from the app parameters while nothing is stored. A stored value is also what marks
 * a name as paid, so reading a counter leaves the store untouched.
 */
#include "kobaltix/mod_iap.h"

#include "kobaltix/mod_appinfo.h"
#include "kobaltix/mod_data.h"
#include "kobaltix/values.h"

namespace kx {

namespace {
constexpr const char* section = "sys";
}  // namespace

mod_iap::mod_iap(registry& reg)
    : _data(reg.get<mod_data>("kobaltix.mod_data")), _appinfo(reg.get<mod_appinfo>("kobaltix.mod_appinfo")) {}

nlohmann::json mod_iap::stored(const std::string& name) const { return _data.get(section, stored_prefix + name); }

nlohmann::json mod_iap::start_value(const std::string& name) const {
    return _appinfo.get_appparams(start_prefix + name);
}

std::optional<int64_t> mod_iap::iap_get_var(const std::string& name) const {
    nlohmann::json v = stored(name);
    if (v.is_null()) v = start_value(name);
    return to_integer(v);
}

void mod_iap::iap_set_var(const std::string& name, nlohmann::json value) {
    _data.set(section, stored_prefix + name, std::move(value));
}

// With a start value of 5 and nothing stored, a first call with a null amount stores 5 and then
// adds 1. Without the first step the start value would be lost.
std::optional<int64_t> mod_iap::iap_inc_var(const std::string& name, const nlohmann::json& amount) {
    // From here on the counter is stored, and so counts as paid; a missing start value
    // stores nothing and the sum counts from 0.
    if (stored(name).is_null()) iap_set_var(name, start_value(name));
    return to_integer(_data.inc(section, stored_prefix + name, amount.is_null() ? nlohmann::json(1) : amount));
}

bool mod_iap::iap_is_paid_var_name(const std::string& name) const {
    return name.empty() || !stored(name).is_null();
}

}  // namespace kx
