#pragma once
// The full-screen slot: decides whether a full-screen ad may show (the "as" rule, unless
// the recurring timer asks), picks it, and shows it as a house full-screen ad or as a
// network one through the native extension. It keeps the recurring timer that asks for the
// next full-screen ad "as_timer" seconds after one has closed.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"

#include <memory>
#include <string>

namespace kx {

class mod_ad_screen : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_screen";
    // The tag of the recurring timer's own shows.
    static constexpr const char* timer_tag = "as_timer";
    explicit mod_ad_screen(registry& reg);
    ~mod_ad_screen() override;

    void init() {}
    // scene may be null (the timer's own shows and calls without a screen).
    void show(const ad_scene* scene, const std::string& tag, const ad_params& params);
    // Closes a network full-screen ad and cancels the timer; a house ad closes by itself.
    void hide();
    // Whether a house full-screen ad is under way.
    bool is_showing() const;
    void screen_timer_begin();
    void screen_timer_cancel();
    void screen_timer_pause();
    void screen_timer_resume();
    // Whether the recurring timer is pending (paused counts).
    bool is_timer_armed() const;

private:
    struct impl;
    std::unique_ptr<impl> _impl;
};

}  // namespace kx
