#include "kobaltix/ads/mod_ads_utils.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <utility>
#include <vector>

namespace kx {

mod_ads_utils::mod_ads_utils(registry& reg)
    : _engine(reg.engine()), _utils(reg.get<mod_utils>()),
      _appinfo(reg.get<mod_appinfo>()), _log(reg.get<log>()) {}

std::optional<std::string> mod_ads_utils::ad_url(const nlohmann::json& record) {
    std::optional<std::string> base = to_text(field(_engine.settings, "server"));
    if (!base || base->empty()) return std::nullopt;
    std::vector<std::pair<std::string, nlohmann::json>> fields = {
        {"d", _utils.get_device_id()},
        {"ad", field(record, "adid")},
        {"t", _utils.get_target_type() ? nlohmann::json(*_utils.get_target_type()) : nlohmann::json()},
        {"m", _engine.device().model},
        {"dv", _utils.get_device_type()},
        {"fa", _appinfo.get_appinfo("aid")},
        {"ta", field(record, "aid")},
        {"am", field(record, "ad_method")},
    };
    std::string query;
    for (const auto& [name, value] : fields) {
        std::optional<std::string> text = to_text(value);
        if (!text || text->empty()) continue;
        if (!query.empty()) query += "&";
        query += mod_utils::url_escape(name) + "=" + mod_utils::url_escape(*text);
    }
    return *base + "/l/?" + query;
}

bool mod_ads_utils::open_ad_url(const nlohmann::json& record) {
    std::optional<std::string> url = ad_url(record);
    if (!url) {
        _log.debug("open_ad_url: no server, no link", record);
        return false;
    }
    _engine.dialogs().open_url(*url);
    return true;
}

}  // namespace kx

// Filled in with the scheduling rule and the filters.
namespace kx {

bool mod_ads_utils::ad_tag_should_show(const std::string&, const std::string&) { return false; }
std::optional<ad_record> mod_ads_utils::get_random_ad(const std::vector<ad_record>&) { return std::nullopt; }
nlohmann::json& mod_ads_utils::filter_ad_data(nlohmann::json& list, const std::string&) { return list; }
bool mod_ads_utils::is_installed(const std::string&) { return false; }
std::string mod_ads_utils::get_ad_tag_default(const std::string& key) { return key.substr(0, key.find('_')) + "_default"; }
bool mod_ads_utils::open_ad_url(const ad_record&) { return false; }
bool mod_ads_utils::check_file(const std::string&) { return false; }
platform::object_ptr mod_ads_utils::create_image(platform::group*, const ad_record&, double, double, double,
                                                 std::function<void(const std::string&)>) {
    return nullptr;
}
void mod_ads_utils::ad_listener(platform::display_object&, const ad_record&) {}

}  // namespace kx
