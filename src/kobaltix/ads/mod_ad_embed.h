#pragma once
// The embedded ad tiles: a picture of one of the maker's other apps placed inside a
// screen's own layout, among its own items, with the app's name in a label of that layout.
// A screen fills its slots one call each; the tiles of a screen's view are registered by
// slot index, so a second call for a slot builds nothing. A screen that rebuilds its grid
// forgets its tiles by clearing its view's field ads_hub::embed_field.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class mod_ad_cache;
class mod_ads_utils;
class mod_log_event;
class mod_utils;

class mod_ad_embed : public module, public embed_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_embed";
    static constexpr const char* registry_field = ads_hub::embed_field;
    static constexpr int64_t press_window_ms = 500;
    static constexpr int64_t open_delay_ms = 200;
    explicit mod_ad_embed(registry& reg);
    ~mod_ad_embed() override;

    void init() {}
    std::optional<bool> show(const ad_scene& scene, const std::string& tag, platform::display_object& parent,
                             int index, const ad_params& params) override;
    // The tile of the view's slot while it is registered, else null.
    std::shared_ptr<platform::group> tile_of(const platform::display_object& view, int index) const;

private:
    struct view_tiles {
        platform::object_ref owner;  // the view, so a new view at the same address starts empty
        std::map<int, std::weak_ptr<platform::group>> tiles;
    };
    view_tiles* tiles_of(platform::display_object& view);
    void bring_tiles_to_front(platform::display_object& view);
    void on_tap(const ad_record& record, const std::string& tag);

    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    mod_ads_data& _ads_data;
    mod_ads_utils& _ads_utils;
    mod_ad_cache& _cache;
    mod_log_event& _events;
    ad_params _params;
    std::map<const platform::display_object*, view_tiles> _views;
    // The owner of the tiles' delayed opens; guards their taps.
    platform::lifetime _life;
};

}  // namespace kx
