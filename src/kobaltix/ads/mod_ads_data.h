#pragma once
// The ad data: which house ads, network ads, reward tasks, rate prompts and message ads
// the game offers, as the maker's server last sent them. It is the section "ads" of the
// data store, saved over the shipped default of the build, so every placement works
// before the first reply and for every list the server leaves out.
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_data;

// One entry of an ad list. Every field is optional; the placements read the ones they need.
struct ad_record {
    nlohmann::json adid;  // number or text: it goes into links as it came
    std::string aid, ad_method;
    int64_t priority = 0;  // numeric text counts; anything else is 0, which never wins a pick
    std::string img;
    double width = 0, height = 0;
    std::string begin_date, end_date;
    std::string appname, display_name, target_desc, price;
    std::string reward_name, reward_var;
    std::optional<int64_t> reward_count;
    nlohmann::json msg;  // the record's dialog (see action_record), null when none
    double interval_hour = 0;

    // Fields of the wrong kind count as absent.
    static ad_record from_json(const nlohmann::json& j);
};

// A list's priority: a number or numeric text, whole; anything else 0.
int64_t ad_priority(const nlohmann::json& record);

// What the ad filters judge a list by besides its records.
struct ad_filter_state {
    std::string now_utc;  // "%Y-%m-%d %H:%M:%S", UTC: the server writes its dates so
    std::string aids;     // the maker's apps installed on the device, comma-separated
    bool rated = false;   // the user has rated this app
};
// Whether the app id is one of the comma-separated ids (blanks around an id do not count).
bool aid_listed(const std::string& aids, const std::string& aid);
// Removes, in place and keeping the order of the rest, the records that may not be offered:
// outside their date window; installed apps (all kinds but "more", whose list marks them);
// once rated, the rating rewards (rrw of "rate", trw of "task"). Entries that are no records
// go too. Anything but a list is given back untouched.
nlohmann::json& filter_ad_list(nlohmann::json& list, const std::string& kind, const ad_filter_state& state);

class mod_ads_data : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ads_data";
    static constexpr const char* section_name = "ads";
    static constexpr std::array<const char*, 9> list_names = {"banner", "screen", "more",     "task",   "xbar",
                                                              "embed",  "complete", "rate", "message"};

    explicit mod_ads_data(registry& reg);

    // The server's ad data replaces the section whole and is saved. Each list it carries is
    // sorted by priority, highest first; a list member that is no list is left out (the
    // shipped list answers for it). Entries that can never be offered are dropped and
    // logged: no records, dates not in the server's form, house banners and full-screen ads
    // without a picture or a size. Anything but an object changes nothing.
    void set_ads_data(nlohmann::json data);
    // A copy of the list (saved, else shipped), filtered, that belongs to the caller;
    // nothing when neither has it.
    std::optional<nlohmann::json> get_ad_list(const std::string& kind) const;
    // The list's objects as records: nothing when there is no list, none when it is empty.
    std::optional<std::vector<ad_record>> find_ad_records(const std::string& kind) const;
    std::vector<ad_record> get_ad_records(const std::string& kind) const {
        return find_ad_records(kind).value_or(std::vector<ad_record>{});
    }
    // The address prefix of the ad pictures; "" when none.
    std::string img_base() const;
    // The data's version stamp, sent back with the app request; null when none.
    nlohmann::json timestamp() const;
    // The filters' view of the device now: the loop clock's UTC time, sys "aids" and "rated".
    ad_filter_state filter_state() const;

    static bool is_list_name(const std::string& name);
    // Highest priority first; records of equal priority keep their order.
    static void sort_by_priority(nlohmann::json& list);

private:
    void leave_out_unusable(const std::string& name, nlohmann::json& list);

    platform::engine& _engine;
    mod_data& _data;
    log& _log;
};

}  // namespace kx
