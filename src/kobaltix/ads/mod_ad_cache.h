#pragma once
// The ad image cache: every ad display gets its picture object at once. The copy shipped
// with the app wins ("kobaltix_app/ads/images/<img>" in the resources), else a copy
// downloaded in this or an earlier run ("kobaltix/<img>" in the temporary directory), else
// an empty placeholder group that fills itself when the download from the ad data's
// img_base ends. A cached copy is never fetched again: a changed picture gets a new name.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class mod_ad_cache : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_cache";
    static constexpr const char* shipped_folder = "kobaltix_app/ads/images/";
    static constexpr const char* cached_folder = "kobaltix/";
    static constexpr int64_t download_timeout_ms = 180000;
    static constexpr int64_t retry_ms = 1000;
    static constexpr int64_t ready_delay_ms = 100;
    // More than any ad picture needs; a longer answer is no picture of ours.
    static constexpr int64_t max_picture_bytes = 16 * 1024 * 1024;

    explicit mod_ad_cache(registry& reg);
    ~mod_ad_cache() override;

    void init() {}
    // A display object for the picture, centred at (x, y), of the picture's own size (w
    // and h are the caller's, who scales by the record's size). A picture at hand comes
    // as the picture itself; else an empty group placed at (x, y) that gets the picture at
    // its origin once downloaded, so either form scales about the picture's centre. A failed
    // download is tried again every second while the group is on screen. ready, when given,
    // runs once the picture is on screen (100 ms later for a picture at hand). A name that
    // would leave its folder gives an empty group and fetches nothing.
    platform::object_ptr load_image(const std::string& img, double x, double y, double w, double h,
                                    std::function<void()> ready = {});
    // Downloads the picture into the cache; done gets true once a picture is stored there.
    // Asks for the same picture while one download runs share it.
    void cache_ad_image(const std::string& img, std::function<void(bool)> done);
    bool cache_image_exists(const std::string& img) const;
    // Where a picture is read from: the shipped copy when it exists, else the cached copy.
    struct image_place {
        std::string name;
        platform::base_dir dir;
    };
    // Nothing for a name that would leave its folder.
    std::optional<image_place> get_cache_image_patharray(const std::string& img) const;
    // "" for a name that would leave its folder.
    std::string get_cache_image_pathfull(const std::string& img) const;
    std::string get_kobaltix_app_image_pathfull(const std::string& img) const;

    // A picture name from the server that stays inside the cache and shipped folders and
    // names a file: not empty, not absolute, no "..", backslash or NUL, not a folder.
    static bool is_usable_name(const std::string& img);

private:
    struct impl;
    std::unique_ptr<impl> _impl;
};

}  // namespace kx
