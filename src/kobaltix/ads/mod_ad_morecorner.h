#pragma once
// The corner button: a small picture button that opens the more-apps list. A screen asks
// for it through its corner wish, and the scene hooks have it built at every entry: in a
// group the screen names, else in the top-right corner of the screen's view. The button
// goes with the screen's view or with that group; nothing here removes it.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <memory>
#include <string>

namespace kx {

class mod_ads_utils;
class mod_utils;

class mod_ad_morecorner : public module, public corner_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_morecorner";
    static constexpr const char* button_name = "amc";
    explicit mod_ad_morecorner(registry& reg);

    void init() {}
    void show(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    platform::object_ptr new_morecorner(const ad_scene& scene, const std::string& tag,
                                        const ad_params& params) override;

private:
    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    mod_ads_utils& _ads_utils;
    // Guards the buttons' listeners: a button may outlive the module.
    platform::lifetime _life;
};

}  // namespace kx
