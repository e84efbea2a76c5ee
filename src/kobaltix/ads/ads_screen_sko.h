#pragma once
// The house full-screen ad: a picture of the maker's own ad data over a dimmed screen, with
// a close button on its top-right corner. It grows out of the top-left corner once its
// picture is there, pauses the banner while it is seen, and shrinks away towards the right
// edge when closed. A picture that is not there within 500 ms closes it unseen.
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"
#include "platform/core/scheduler.h"

#include <memory>
#include <string>

namespace kx {

class log;
class mod_ad_banner;
class mod_ad_cache;
class mod_ads_utils;
class mod_data;
class mod_log_event;
class mod_utils;

class ads_screen_sko : public module {
public:
    static constexpr const char* module_name = "kobaltix.ads_screen_sko";
    static constexpr int64_t show_timeout_ms = 500;
    static constexpr int64_t animation_ms = 400;

    explicit ads_screen_sko(registry& reg);
    ~ads_screen_sko() override;

    // Nothing while an ad is under way. params.call_back_func hears the close.
    void show(const ad_record& record, const std::string& tag, const ad_params& params);
    // Closes the ad under way; nothing when none is.
    void hide();
    // From show to hide.
    bool is_showing() const { return _show; }
    // The picture is on screen and the banner is paused for it.
    bool is_shown_out() const { return _show_out; }
    // The group of the ad under way (or closing), else null.
    const std::shared_ptr<platform::group>& ad_group() const { return _ad_group; }

private:
    void on_ready(uint64_t serial);
    void add_close_button();
    void on_click();
    void count_show();

    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    mod_data& _data;
    mod_ad_cache& _cache;
    mod_ads_utils& _ads_utils;
    mod_log_event& _events;
    mod_ad_banner& _banner;

    bool _show = false;
    bool _show_out = false;
    ad_record _ad_data;
    ad_params _params;
    std::string _ad_tag;
    // Each show gets its own number, so a late picture of a closed ad leaves the next alone.
    uint64_t _serial = 0;
    std::shared_ptr<platform::group> _ad_group, _bg_group, _ad_image_group;
    std::shared_ptr<platform::rect> _bg_rect;
    double _image_x = 0, _image_y = 0, _image_width = 0, _image_height = 0;
    platform::timer_id _screen_show_timeout = 0;
    platform::transition_id _show_ani = 0, _hide_ani = 0;
    // The owner of the ad's timers and animations; guards its listeners.
    platform::lifetime _life;
};

}  // namespace kx
