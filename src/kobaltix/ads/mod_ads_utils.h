#pragma once
// What the ad placements share: the one scheduling rule that says whether an ad of a kind
// may show at a place now, the filters every ad list passes before use, the weighted pick
// of one record, and the tracking link: every ad click, install, update and rate goes to
// the maker's server first, which counts it and sends the browser on to the store.
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_appinfo;
class mod_data;
class mod_utils;

class mod_ads_utils : public module, public ad_links {
public:
    static constexpr const char* module_name = "kobaltix.mod_ads_utils";
    // No single weight counts for more, so no list can overflow the sum of its weights.
    static constexpr int64_t max_ad_weight = 1'000'000'000;
    // An ad picture's download: the server's time-out, and more than any ad picture needs.
    static constexpr int64_t ad_download_timeout_ms = 180000;
    static constexpr int64_t max_ad_picture_bytes = 16 * 1024 * 1024;
    explicit mod_ads_utils(registry& reg);

    // Whether an ad of type (ab, as, ar, ams, ax, ae, ac, at, am) may show at the place tag
    // now; an evaluation that reaches the place's counter advances it, stored at once.
    bool ad_tag_should_show(const std::string& type, const std::string& tag);
    // One record by weight (priority); nothing for an empty list or one whose weights are 0.
    // The draw comes from the engine's generator, seeded with the time at start-up, so
    // runs do not all show the same sequence of ads.
    std::optional<ad_record> get_random_ad(const std::vector<ad_record>& list);
    // The pick for a drawn r from 1 to the sum of the weights: walking the list, the first
    // record after whose weight r is used up. A weight below 0 counts as 0.
    static std::optional<ad_record> pick_by_weight(const std::vector<ad_record>& list, int64_t r);
    // The sum the draw ranges over.
    static int64_t total_weight(const std::vector<ad_record>& list);
    // Removes, in place and keeping the order, the records that may not be offered now:
    // outside their date window, installed apps (not for "more"), rated ones once rated.
    nlohmann::json& filter_ad_data(nlohmann::json& list, const std::string& kind);
    // Whether the maker's app of that id is installed on the device (sys "aids").
    bool is_installed(const std::string& aid);
    // The part of key before its first "_", followed by "_default".
    static std::string get_ad_tag_default(const std::string& key);

    // The server base address followed by "/l/?" and the link's fields; nothing when the
    // build has no server (offline), since the link means nothing without one.
    std::optional<std::string> ad_url(const nlohmann::json& record);
    // The analytics fields of a click on a record at a place: its ids and method, and the tag.
    static nlohmann::json click_fields(const ad_record& record, const std::string& tag);
    // Opens the link in the system browser; false when there was no link to open.
    bool open_ad_url(const nlohmann::json& record) override;
    bool open_ad_url(const ad_record& record);

    // Helpers kept for builds that place their own pictures: a file of that name in the
    // temporary directory; a record's picture centred at (x, y) in parent, whose touch opens
    // the record's link (done gets "success" or "failed"); such a touch on any object.
    bool check_file(const std::string& name);
    platform::object_ptr create_image(platform::group* parent, const ad_record& record, double x, double y,
                                      double scale, std::function<void(const std::string&)> done = {});
    void ad_listener(platform::display_object& object, const ad_record& record);

private:
    // App parameters and stored values, read as numbers; nothing when absent or no number.
    nlohmann::json raw_param(const std::string& key) const;
    std::optional<int64_t> param(const std::string& key) const;
    std::optional<int64_t> sys_number(const std::string& key) const;
    int64_t now_s() const { return _engine.clk().epoch_seconds(); }
    // The picture of the file at path, centred at (x, y), scaled, opening the record's link.
    platform::object_ptr ad_picture(const ad_record& record, const std::string& path, double x, double y,
                                    double scale);

    platform::engine& _engine;
    mod_utils& _utils;
    mod_appinfo& _appinfo;
    mod_data& _data;
    mod_ads_data& _ads_data;
    log& _log;
    // Guards the listeners and downloads: nothing runs once the module is gone.
    platform::lifetime _life;
};

}  // namespace kx
