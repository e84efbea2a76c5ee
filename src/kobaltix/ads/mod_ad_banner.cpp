/*
 * Keeps the wish for a banner (show) apart from the record that is on screen (ad_data), so a pause
 * can take the banner off without forgetting that one is wanted. show and update ask the tag rule
 * and then go through want, which calls show_banner unless the slot is paused. show_banner picks a
 * random record and hands it to the house banner or the native extension by its ad_method. pause
 * and resume keep a count, and the resume that brings it to 0 picks a record anew.
 */
#include "kobaltix/ads/mod_ad_banner.h"

#include "kobaltix/ads/ads_banner_bko.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/services/mod_kxext.h"

#include <optional>

namespace kx {

struct mod_ad_banner::impl {
    explicit impl(registry& reg)
        : ads_utils(reg.get<mod_ads_utils>()), ads_data(reg.get<mod_ads_data>()), utils(reg.get<mod_utils>()),
          kxext(reg.get<mod_kxext>()), bko(reg.get<ads_banner_bko>()) {}

    mod_ads_utils& ads_utils;
    mod_ads_data& ads_data;
    mod_utils& utils;
    mod_kxext& kxext;
    ads_banner_bko& bko;

    bool show = false;  // a banner is wanted; stays set while paused
    int pause_num = 0;
    bool paused = false;
    std::string ad_tag;
    ad_params params;
    std::optional<ad_record> ad_data;  // the record on screen

    // The wish is kept; the slot decides what goes on screen.
    void want(const std::string& tag, const ad_params& p) {
        // A slot that already has its wish keeps the banner it shows; another request does not
        // swap it.
        if (show) return;
        show = true;
        if (paused) return;
        show_banner(tag, p);
    }

    void show_banner(const std::string& tag, const ad_params& p) {
        std::optional<ad_record> pick = ads_utils.get_random_ad(ads_data.get_ad_records("banner"));
        // With no record to pick, the wish stays set and nothing is on screen; the next pause and
        // resume try again.
        if (!pick) return;
        // Kept because take_off must close the banner through the same method that put it up.
        ad_data = pick;
        if (pick->ad_method == "bko") bko.show(*pick, tag, p);
        else if (pick->ad_method == "bam") kxext.ad_banner_show({{"pos", p.pos}});
    }
};

mod_ad_banner::mod_ad_banner(registry& reg) : _impl(std::make_unique<impl>(reg)) {}
mod_ad_banner::~mod_ad_banner() = default;

void mod_ad_banner::show(const ad_scene&, const std::string& tag, const ad_params& params) {
    // Every call counts towards the place's frequency, also while a banner is on.
    if (!_impl->ads_utils.ad_tag_should_show("ab", tag)) return;
    _impl->params = params;
    _impl->ad_tag = tag;
    _impl->want(tag, params);
}

void mod_ad_banner::update(const ad_scene& scene) {
    nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& data = scene.object() ? scene.object()->data : none;
    std::string tag = text_or(field(data, ad_fields::banner_ad_tag));
    if (!_impl->ads_utils.ad_tag_should_show("ab", tag)) return;
    _impl->want(tag, ad_params::from_json(field(data, ad_fields::banner_params)));
}

void mod_ad_banner::hide() {
    // Sent even when no banner is on screen, so listeners can give back the space in any case.
    dispatch_kad(false, 0);
    _impl->show = false;
    take_off();
}

void mod_ad_banner::take_off() {
    // Makes repeated calls harmless: a second nested pause finds no record and sends no event.
    if (!_impl->ad_data) return;
    if (_impl->ad_data->ad_method == "bko") _impl->bko.hide();
    else if (_impl->ad_data->ad_method == "bam") _impl->kxext.ad_banner_hide();
    _impl->ad_data.reset();
    dispatch_kad(false, 0);
}

void mod_ad_banner::pause() {
    ++_impl->pause_num;
    _impl->paused = true;
    if (_impl->show) take_off();
}

void mod_ad_banner::resume() {
    // A resume without its pause changes nothing: counting below 0 would let the next
    // pause leave the banner over whatever covers the screen.
    if (_impl->pause_num <= 0) return;
    --_impl->pause_num;
    // After two pauses the first resume goes from 2 to 1 and the slot stays paused; the second
    // reaches 0 and the banner may return.
    _impl->paused = _impl->pause_num > 0;
    if (_impl->show && !_impl->paused) _impl->show_banner(_impl->ad_tag, _impl->params);
}

bool mod_ad_banner::get_banner_show() const { return _impl->show; }
int mod_ad_banner::pause_num() const { return _impl->pause_num; }

void mod_ad_banner::dispatch_kad(bool is_visible, double height) {
    platform::event ev = make_kobaltix_event("kad", "banner_show", {{"is_visible", is_visible}, {"height", height}});
    _impl->utils.dispatch_event_to_all_scene_and_popup(ev);
}

}  // namespace kx
