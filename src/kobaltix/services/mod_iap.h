#pragma once
// The item counters: named whole numbers the player owns ("point" are the coins, "reveal",
// "remove", "skip" and "morereveal" the hints). A counter lives in the section "sys" under
// "iap_v_<name>" once something stored it; until then it reads the start value the app
// parameters give under "iap_vd_<name>", which the server may change. Whether a counter
// was ever stored is itself a fact the ads read ("paid"), so a stored 0 is not the same as
// no stored value.
//
// A counter holds a whole number from 0 to max_count; a stored value outside that (a
// damaged or tampered file) is logged and read as never stored, and a start value must be
// an amount (values.h). Adding never takes a counter below 0 or past max_count.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kx {

class log;
class mod_appinfo;
class mod_data;

class mod_iap : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_iap";
    static constexpr const char* stored_prefix = "iap_v_";
    static constexpr const char* start_prefix = "iap_vd_";

    explicit mod_iap(registry& reg);

    // The stored value, else the start value, as a whole number (numeric text counts, a
    // fraction is cut off); nothing when neither exists or the value holds no number.
    std::optional<int64_t> iap_get_var(const std::string& name) const;
    // Stores the value at once; null removes it, so the start value counts again.
    void iap_set_var(const std::string& name, nlohmann::json value);
    // Adds the amount (1 when null; from -max_amount to max_amount) to the counter, which
    // first takes its start value when it was never stored; gives the new value, nothing
    // (and an error line) when the amount is none.
    std::optional<int64_t> iap_inc_var(const std::string& name, const nlohmann::json& amount = 1);
    // True for no name and for a counter that was stored (0 included); false while it
    // still runs on its start value.
    bool iap_is_paid_var_name(const std::string& name) const;

private:
    nlohmann::json stored(const std::string& name) const;
    std::optional<int64_t> stored_count(const std::string& name) const;
    std::optional<int64_t> start_value(const std::string& name) const;

    mod_data& _data;
    mod_appinfo& _appinfo;
    log& _log;
};

}  // namespace kx
