#pragma once
// What the popup manager asks of the ads hub while a dialog shown with is_noads 1 is open:
// no recurring full-screen timer and no banner, and both back when it closes. The hub
// answers it when it is bound as "mod_ads" (or already loaded as "kobaltix.mod_ads");
// without a hub the manager skips these calls.
//
// The current screen's banner wish lives in its view's data under the scene ad fields
// (ad_fields in ads_hub.h): its tag, set once the screen has marked a wish, and its params.
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

namespace kx {

class popup_ads_hooks {
public:
    virtual ~popup_ads_hooks() = default;
    virtual void screen_timer_pause() = 0;
    virtual void screen_timer_resume() = 0;
    virtual void ad_banner_hide() = 0;
    virtual void ad_banner_show(platform::scene& screen, const nlohmann::json& tag, const nlohmann::json& params) = 0;
};

}  // namespace kx
