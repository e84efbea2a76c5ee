#include "kobaltix/ads/mod_ad_banner.h"

namespace kx {

struct mod_ad_banner::impl {};

mod_ad_banner::mod_ad_banner(registry&) : _impl(std::make_unique<impl>()) {}
mod_ad_banner::~mod_ad_banner() = default;

void mod_ad_banner::show(const ad_scene&, const std::string&, const ad_params&) {}
void mod_ad_banner::update(const ad_scene&) {}
void mod_ad_banner::hide() {}
void mod_ad_banner::pause() {}
void mod_ad_banner::resume() {}
bool mod_ad_banner::get_banner_show() const { return false; }
void mod_ad_banner::dispatch_kad(bool, double) {}

}  // namespace kx
