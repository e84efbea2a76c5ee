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
