#pragma once
// The banner slot: one banner on screen at most. It decides whether a banner is wanted at
// a place (the "ab" rule), picks one from the ad data and shows it as a house banner (a
// picture of the maker's own ad data) or as a network banner through the native
// extension. Full-screen ads and list popups pause it while they cover the screen; pauses
// nest.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"

#include <memory>
#include <string>

namespace kx {

class mod_ad_banner : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_banner";
    explicit mod_ad_banner(registry& reg);
    ~mod_ad_banner() override;

    void init() {}
    void show(const ad_scene& scene, const std::string& tag, const ad_params& params);
    // As show, with the scene's own banner tag and params.
    void update(const ad_scene& scene);
    void hide();
    void pause();
    void resume();
    bool get_banner_show() const;
    // The kad event "banner_show" with its two fields, to every scene and popup.
    void dispatch_kad(bool is_visible, double height);
    // Pauses not yet resumed.
    int pause_num() const;

private:
    // The banner on screen goes; the wish stays.
    void take_off();

    struct impl;
    std::unique_ptr<impl> _impl;
};

}  // namespace kx
