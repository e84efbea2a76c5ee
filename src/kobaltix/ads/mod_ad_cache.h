#pragma once
// The ad image cache: every ad display gets its picture object at once. The copy shipped
// with the app wins ("kobaltix_app/ads/images/<img>" in the resources), else a copy
// downloaded in this or an earlier run ("kobaltix/<img>" in the temporary directory), else
// an empty placeholder group that fills itself when the download from the ad data's
// img_base ends.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/files.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class mod_ad_cache : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_cache";
    explicit mod_ad_cache(registry& reg);
    ~mod_ad_cache() override;

    void init() {}
    // A display object for the picture, centred at (x, y), of the picture's own size (w
    // and h are the caller's, who scales by the record's size). ready, when given, runs
    // once the picture is on screen. A name that would leave its folder gives an empty
    // placeholder and fetches nothing.
    platform::object_ptr load_image(const std::string& img, double x, double y, double w, double h,
                                    std::function<void()> ready = {});
    // Downloads the picture into the cache; done gets success or failure.
    void cache_ad_image(const std::string& img, std::function<void(bool)> done);
    bool cache_image_exists(const std::string& img) const;
    // Where a picture is read from: the shipped copy when it exists, else the cached copy.
    struct image_place {
        std::string name;
        platform::base_dir dir;
    };
    // Nothing for a name that would leave its folder.
    std::optional<image_place> get_cache_image_patharray(const std::string& img) const;
    std::string get_cache_image_pathfull(const std::string& img) const;
    std::string get_kobaltix_app_image_pathfull(const std::string& img) const;

private:
    struct impl;
    std::unique_ptr<impl> _impl;
};

}  // namespace kx
