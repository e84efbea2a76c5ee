#include "kobaltix/ads/mod_ad_message.h"

#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_action.h"
#include "platform/services/engine.h"

namespace kx {

mod_ad_message::mod_ad_message(registry& reg)
    : _reg(reg), _engine(reg.engine()), _data(reg.get<mod_data>()), _ads_data(reg.get<mod_ads_data>()),
      _ads_utils(reg.get<mod_ads_utils>()), _log(reg.get<log>()) {}

bool mod_ad_message::prepare_show_message(const ad_scene*, const std::string& tag, const ad_params&) {
    _list.clear();
    // A record without its alert has nothing to show: it takes no part in the pick.
    for (auto& r : _ads_data.get_ad_records("message")) {
        if (r.msg.is_object()) _list.push_back(std::move(r));
        else _log.error("mod_ad_message: a message record without its alert", r.adid);
    }
    if (_list.empty()) return false;
    return _ads_utils.ad_tag_should_show("ams", tag);
}

void mod_ad_message::show(const ad_scene* scene, const std::string& tag, const ad_params& params) {
    if (!prepare_show_message(scene, tag, params)) return;
    show_one(tag);
}

void mod_ad_message::show_checked(const ad_scene*, const std::string& tag, const ad_params&) { show_one(tag); }

void mod_ad_message::show_one(const std::string& tag) {
    auto pick = _ads_utils.get_random_ad(_list);
    if (!pick) return;
    // The copy gets the ad fields; the ad data keeps its record as the server wrote it.
    nlohmann::json msg = pick->msg;
    msg["adid"] = pick->adid;
    msg["ad_method"] = pick->ad_method;
    msg["ad_tag"] = tag;
    _reg.get<mod_action>().run_action(action_record::from_json(msg), false);
    _data.set("sys", "last_ad_ams_time", _engine.clk().epoch_seconds());
}

}  // namespace kx
