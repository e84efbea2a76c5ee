/*
 * Runs the caller's continuation at once for the two rate prompts, through go_on.
 */
#include "kobaltix/ads/null_ads_hub.h"

#include "kobaltix/core/mod_utils.h"

namespace kx {

null_ads_hub::null_ads_hub(registry& reg) : _utils(reg.get<mod_utils>()) {}

void null_ads_hub::show_rate_after_use(const ad_scene*, const std::string&, const ad_params& params) { go_on(params); }

bool null_ads_hub::show_rate_levelend_use(const ad_scene*, const std::string&, const ad_params& params) {
    go_on(params);
    return false;
}

void null_ads_hub::go_on(const ad_params& params) {
    // The continuation is optional; an empty one is skipped, as there is nothing to call.
    if (params.call_back_func) _utils.safe_call("mod_ads.call_back_func", {}, params.call_back_func);
}

}  // namespace kx
