#include "kobaltix/ads/mod_ad_cache.h"

namespace kx {

struct mod_ad_cache::impl {};

mod_ad_cache::mod_ad_cache(registry&) : _impl(std::make_unique<impl>()) {}
mod_ad_cache::~mod_ad_cache() = default;

platform::object_ptr mod_ad_cache::load_image(const std::string&, double, double, double, double,
                                              std::function<void()>) {
    return std::make_shared<platform::group>();
}

void mod_ad_cache::cache_ad_image(const std::string&, std::function<void(bool)> done) {
    if (done) done(false);
}

bool mod_ad_cache::cache_image_exists(const std::string&) const { return false; }

std::optional<mod_ad_cache::image_place> mod_ad_cache::get_cache_image_patharray(const std::string&) const {
    return std::nullopt;
}

std::string mod_ad_cache::get_cache_image_pathfull(const std::string&) const { return {}; }
std::string mod_ad_cache::get_kobaltix_app_image_pathfull(const std::string&) const { return {}; }

}  // namespace kx
