#include "kobaltix/ads/mod_ad_screen.h"

namespace kx {

struct mod_ad_screen::impl {};

mod_ad_screen::mod_ad_screen(registry&) : _impl(std::make_unique<impl>()) {}
mod_ad_screen::~mod_ad_screen() = default;

void mod_ad_screen::show(const ad_scene*, const std::string&, const ad_params&) {}
void mod_ad_screen::hide() {}
bool mod_ad_screen::is_showing() const { return false; }
void mod_ad_screen::screen_timer_begin() {}
void mod_ad_screen::screen_timer_cancel() {}
void mod_ad_screen::screen_timer_pause() {}
void mod_ad_screen::screen_timer_resume() {}

}  // namespace kx
