#pragma once
// The house banner: a picture of the maker's own ad data drawn across the width of the
// screen, at the top or the bottom, whose touch opens the ad's tracking link. One at a time.
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {

class mod_ad_cache;
class mod_ads_utils;
class mod_log_event;

class ads_banner_bko : public module {
public:
    static constexpr const char* module_name = "kobaltix.ads_banner_bko";
    explicit ads_banner_bko(registry& reg);
    ~ads_banner_bko() override;

    // Nothing while a house banner is up, or for a record without a picture. ready, when
    // given, runs once the picture is on screen.
    void show(const ad_record& record, const std::string& tag, const ad_params& params,
              std::function<void()> ready = {});
    void hide();
    // The banner's group while it is up, else null.
    const std::shared_ptr<platform::group>& banner_obj() const { return _banner_obj; }

private:
    void on_click(const ad_record& record, const std::string& tag);

    platform::engine& _engine;
    mod_ad_cache& _cache;
    mod_ads_utils& _ads_utils;
    mod_log_event& _events;
    std::shared_ptr<platform::group> _banner_obj;
    ad_params _params;
    // Guards the banner's listener: the module may go before the stage does.
    platform::lifetime _life;
};

}  // namespace kx
