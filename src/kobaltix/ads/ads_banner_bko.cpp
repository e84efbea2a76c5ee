#include "kobaltix/ads/ads_banner_bko.h"

#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/services/engine.h"

namespace kx {

ads_banner_bko::ads_banner_bko(registry& reg)
    : _engine(reg.engine()), _cache(reg.get<mod_ad_cache>()), _ads_utils(reg.get<mod_ads_utils>()),
      _events(reg.get<mod_log_event>()) {}

ads_banner_bko::~ads_banner_bko() { hide(); }

void ads_banner_bko::show(const ad_record& record, const std::string& tag, const ad_params& params,
                          std::function<void()> ready) {
    if (_banner_obj || record.img.empty()) return;
    _params = params;
    _banner_obj = _engine.stage()->make<platform::group>();
    _banner_obj->id = "kx_banner_bko";

    // The banner spans the screen's width and touches its top or bottom edge.
    double screen_w = _engine.content_width(), screen_h = _engine.content_height();
    double w = record.width, h = record.height;
    double s = w > 0 ? screen_w / w : 1;
    double cx = screen_w / 2;
    double cy = _params.pos == "top" ? h * s / 2 : screen_h - h * s / 2;

    // The picture sits centred in a holder that carries the place and the scale, so a
    // placeholder that fills itself later from the network lands where a shipped picture does.
    auto holder = _banner_obj->make<platform::group>();
    holder->x = cx;
    holder->y = cy;
    holder->x_scale = holder->y_scale = s;
    if (auto picture = _cache.load_image(record.img, 0, 0, w, h, std::move(ready))) holder->insert(picture);

    _banner_obj->add_listener("touch", _life.guard_or(true, [this, record, tag](platform::event& ev) {
        if (ev.phase == "ended") on_click(record, tag);
        return true;
    }));
}

void ads_banner_bko::on_click(const ad_record& record, const std::string& tag) {
    _events.log_event("BannerClick", mod_ads_utils::click_fields(record, tag));
    _ads_utils.open_ad_url(record);
}

void ads_banner_bko::hide() {
    if (!_banner_obj) return;
    _banner_obj->remove_self();
    _banner_obj.reset();
}

}  // namespace kx
