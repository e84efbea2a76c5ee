/*
 * Reads, stores and adds to named counters that have two sources: the data store is asked first,
 * the app parameters second. No value is cached here, so a read always sees what the two modules
 * hold now. Adding is a read, a clamp and a store, and that store is what makes a counter paid.
 */
#include "kobaltix/services/mod_iap.h"

#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/values.h"

#include <algorithm>

namespace kx {

namespace {
constexpr const char* section = "sys";
}  // namespace

mod_iap::mod_iap(registry& reg)
    : _data(reg.get<mod_data>()), _appinfo(reg.get<mod_appinfo>()),
      _log(reg.get<log>()) {}

nlohmann::json mod_iap::stored(const std::string& name) const { return _data.get(section, stored_prefix + name); }

std::optional<int64_t> mod_iap::stored_count(const std::string& name) const {
    nlohmann::json v = stored(name);
    if (v.is_null()) return std::nullopt;
    auto count = to_amount(v, 0, max_count);
    if (!count) _log.error("mod_iap: the stored counter is out of range, read as never stored", name, v);
    return count;
}

std::optional<int64_t> mod_iap::start_value(const std::string& name) const {
    nlohmann::json v = _appinfo.get_appparams(start_prefix + name);
    if (v.is_null()) return std::nullopt;
    auto amount = to_amount(v);
    if (!amount) _log.error("mod_iap: the start value is no amount, read as none", name, v);
    return amount;
}

std::optional<int64_t> mod_iap::iap_get_var(const std::string& name) const {
    if (auto count = stored_count(name)) return count;
    return start_value(name);
}

void mod_iap::iap_set_var(const std::string& name, nlohmann::json value) {
    _data.set(section, stored_prefix + name, std::move(value));
}

std::optional<int64_t> mod_iap::iap_inc_var(const std::string& name, const nlohmann::json& amount) {
    auto add = amount.is_null() ? std::optional<int64_t>(1) : to_amount(amount, -max_amount, max_amount);
    if (!add) {
        _log.error("mod_iap: iap_inc_var: the amount is none", name, amount);
        // Nothing has been stored yet, so a refused amount leaves both the counter and its paid
        // state as they were.
        return std::nullopt;
    }
    // From here on the counter is stored, and so counts as paid; with no start value the
    // sum counts from 0.
    int64_t sum = std::clamp<int64_t>(iap_get_var(name).value_or(0) + *add, 0, max_count);
    // With nothing stored and a start value of 5, adding -8 gives -3, which is clamped, stored and
    // returned as 0.
    iap_set_var(name, sum);
    return sum;
}

bool mod_iap::iap_is_paid_var_name(const std::string& name) const {
    // Asks for the raw stored value, because iap_get_var would also answer with a start value.
    return name.empty() || !stored(name).is_null();
}

}  // namespace kx
