#include "kobaltix/ads/mod_ads_data.h"

#include "kobaltix/core/c_settings.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <map>

namespace kx {

namespace {

std::string text_of(const nlohmann::json& j, const char* key) {
    const nlohmann::json& v = field(j, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

// The server's "open on this side" date.
constexpr const char* open_date = "0000-00-00 00:00:00";

std::string trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && is_blank(text[b])) ++b;
    while (e > b && is_blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// A record's date as the text the server wrote; anything else leaves that side open.
std::string date_of(const nlohmann::json& record, const char* key) {
    std::string d = text_of(record, key);
    return d.empty() ? open_date : d;
}

bool outside_window(const nlohmann::json& record, const std::string& now) {
    std::string begin = date_of(record, "begin_date"), end = date_of(record, "end_date");
    return (begin != open_date && begin > now) || (end != open_date && end < now);
}

// The rating reward of a kind, which means nothing once the user has rated.
const char* rating_method(const std::string& kind) {
    if (kind == "rate") return "rrw";
    if (kind == "task") return "trw";
    return nullptr;
}

// The server's date form "%Y-%m-%d %H:%M:%S". Dates are compared as texts, so anything
// else would open or close a window by the order of its letters.
bool is_date_text(const nlohmann::json& v) {
    if (!v.is_string()) return false;
    const std::string& d = v.get_ref<const std::string&>();
    if (d.size() != 19) return false;
    for (size_t i = 0; i < d.size(); ++i) {
        char want = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
        if (want == '0' ? !std::isdigit(static_cast<unsigned char>(d[i])) : d[i] != want) return false;
    }
    return true;
}

// Why a record of the server's list can never be offered as it is; nullptr when it can.
// A missing date is an open side; a house banner or full-screen ad needs its picture and
// the size it is laid out by.
const char* unusable(const nlohmann::json& r, const std::string& list) {
    if (!r.is_object()) return "no record";
    for (const char* key : {"begin_date", "end_date"}) {
        const nlohmann::json& d = field(r, key);
        if (!d.is_null() && !is_date_text(d)) return "a date that is no date";
    }
    std::string method = text_of(r, "ad_method");
    if ((list == "banner" && method == "bko") || (list == "screen" && method == "sko")) {
        if (text_of(r, "img").empty()) return "a house ad with no picture";
        if (number_or(field(r, "width")) <= 0 || number_or(field(r, "height")) <= 0) return "a house ad with no size";
    }
    return nullptr;
}

// A weight the pick can use: absent, or a whole number of 0 or more (numeric text counts).
bool usable_priority(const nlohmann::json& r) {
    const nlohmann::json& p = field(r, "priority");
    if (p.is_null()) return true;
    auto n = to_number(p);
    return n && *n >= 0 && *n == std::trunc(*n);
}

}  // namespace

bool aid_listed(const std::string& aids, const std::string& aid) {
    std::string want = trimmed(aid);
    if (want.empty()) return false;
    size_t from = 0;
    while (from <= aids.size()) {
        size_t comma = aids.find(',', from);
        if (comma == std::string::npos) comma = aids.size();
        if (trimmed(aids.substr(from, comma - from)) == want) return true;
        from = comma + 1;
    }
    return false;
}

nlohmann::json& filter_ad_list(nlohmann::json& list, const std::string& kind, const ad_filter_state& state) {
    if (!list.is_array()) return list;
    const char* rated_method = state.rated ? rating_method(kind) : nullptr;
    auto drop = [&](const nlohmann::json& r) {
        if (!r.is_object()) return true;
        if (outside_window(r, state.now_utc)) return true;
        if (kind == "more") return false;
        if (aid_listed(state.aids, text_or(field(r, "aid")))) return true;
        return rated_method && text_of(r, "ad_method") == rated_method;
    };
    list.erase(std::remove_if(list.begin(), list.end(), drop), list.end());
    return list;
}

int64_t ad_priority(const nlohmann::json& record) { return integer_or(field(record, "priority"), 0); }

ad_record ad_record::from_json(const nlohmann::json& j) {
    ad_record r;
    if (!j.is_object()) return r;
    r.adid = field(j, "adid");
    r.aid = text_or(field(j, "aid"));
    r.ad_method = text_of(j, "ad_method");
    r.priority = ad_priority(j);
    r.img = text_of(j, "img");
    r.width = number_or(field(j, "width"));
    r.height = number_or(field(j, "height"));
    r.begin_date = text_of(j, "begin_date");
    r.end_date = text_of(j, "end_date");
    r.appname = text_of(j, "appname");
    r.display_name = text_of(j, "display_name");
    r.target_desc = text_of(j, "target_desc");
    r.price = text_of(j, "price");
    r.reward_name = text_of(j, "reward_name");
    r.reward_var = text_of(j, "reward_var");
    r.reward_count = to_integer(field(j, "reward_count"));
    if (field(j, "msg").is_object()) r.msg = field(j, "msg");
    r.interval_hour = number_or(field(j, "interval_hour"));
    return r;
}

mod_ads_data::mod_ads_data(registry& reg)
    : _engine(reg.engine()), _data(reg.get<mod_data>()), _log(reg.get<log>()) {}

bool mod_ads_data::is_list_name(const std::string& name) {
    return std::find(list_names.begin(), list_names.end(), name) != list_names.end();
}

void mod_ads_data::sort_by_priority(nlohmann::json& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const nlohmann::json& a, const nlohmann::json& b) { return ad_priority(a) > ad_priority(b); });
}

void mod_ads_data::set_ads_data(nlohmann::json data) {
    if (!data.is_object()) {
        _log.error("set_ads_data: ad data is no object", data);
        return;
    }
    for (const char* name : list_names) {
        if (!data.contains(name)) continue;
        nlohmann::json& list = data[name];
        if (!list.is_array()) {
            _log.error("set_ads_data: list is no list, the shipped one stays", name);
            data.erase(name);
            continue;
        }
        leave_out_unusable(name, list);
        sort_by_priority(list);
    }
    c_settings* ads = _data.section(section_name);
    if (!ads) return;
    ads->set_all(std::move(data));
    if (!ads->save()) _log.error("set_ads_data: could not save the ad data");
}

void mod_ads_data::leave_out_unusable(const std::string& name, nlohmann::json& list) {
    // One line for each reason, however long the list: a bad list must not flood the log.
    std::map<std::string, int> left_out;
    int odd_weights = 0;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const nlohmann::json& r) {
                                  if (const char* why = unusable(r, name)) {
                                      ++left_out[why];
                                      return true;
                                  }
                                  if (!usable_priority(r)) ++odd_weights;
                                  return false;
                              }),
               list.end());
    for (const auto& [why, count] : left_out) _log.error("set_ads_data: records left out", name, why, count);
    if (odd_weights > 0)
        _log.error("set_ads_data: a priority that is no whole number of 0 or more never wins a pick", name, odd_weights);
}

std::optional<nlohmann::json> mod_ads_data::get_ad_list(const std::string& kind) const {
    if (!_data.has_section(section_name)) return std::nullopt;
    // get gives a copy already, so nothing the caller does reaches the section.
    nlohmann::json list = _data.get(section_name, kind);
    if (list.is_null()) return std::nullopt;
    filter_ad_list(list, kind, filter_state());
    return list;
}

std::optional<std::vector<ad_record>> mod_ads_data::find_ad_records(const std::string& kind) const {
    std::optional<nlohmann::json> list = get_ad_list(kind);
    if (!list || !list->is_array()) return std::nullopt;
    std::vector<ad_record> out;
    for (const auto& r : *list)
        if (r.is_object()) out.push_back(ad_record::from_json(r));
    return out;
}

std::string mod_ads_data::img_base() const {
    if (!_data.has_section(section_name)) return {};
    return text_or(_data.get(section_name, "img_base"));
}

ad_filter_state mod_ads_data::filter_state() const {
    ad_filter_state state;
    // The server's dates are UTC, so the device's time zone must never enter the text.
    std::time_t t = static_cast<std::time_t>(_engine.clk().epoch_seconds());
    std::tm parts{};
    gmtime_r(&t, &parts);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &parts);
    state.now_utc = buf;
    if (_data.has_section("sys")) {
        state.aids = text_or(_data.get("sys", "aids"));
        state.rated = is_set(_data.get("sys", "rated"));
    }
    return state;
}

nlohmann::json mod_ads_data::timestamp() const {
    if (!_data.has_section(section_name)) return nullptr;
    return _data.get(section_name, "timestamp");
}

}  // namespace kx
