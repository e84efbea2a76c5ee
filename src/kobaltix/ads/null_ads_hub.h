#pragma once
// The ads hub of a build that shows no ads: every wish is taken and nothing is shown. A
// rate prompt that offers nothing goes on at once with the caller's continuation, as the
// real hub does when it has no prompt to offer.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"

namespace kx {

class mod_utils;

class null_ads_hub : public module, public ads_hub {
public:
    explicit null_ads_hub(registry& reg);

    void ad_set_banner(const ad_scene&, bool, const std::string&, const ad_params&) override {}
    void ad_set_morecorner(const ad_scene&, bool, const std::string&, const ad_params&) override {}
    void ad_update_banner(const ad_scene&) override {}
    void ad_more_show(const ad_scene&, const std::string&, const std::string&, const ad_params&) override {}
    void show_rate_after_use(const ad_scene*, const std::string&, const ad_params& params) override;
    bool show_rate_levelend_use(const ad_scene*, const std::string&, const ad_params& params) override;
    void show_rate_mssage_screen_ad(const ad_scene*, const std::string&, const ad_params&) override {}
    // The button stays as its layout has it.
    void set_rate_button(platform::display_object&, const ad_params&) override {}
    bool get_screen_show() const override { return false; }

private:
    void go_on(const ad_params& params);

    mod_utils& _utils;
};

}  // namespace kx
