#pragma once
// The framework's one view of the ads subsystem, which is built beside it on core alone.
// The facade, the popup manager and the level manager reach the ads only through these
// interfaces, answered by the ads modules the bootstrap defines and binds.
#include "platform/core/display_object.h"
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace kx {

// The screen or popup an ad call is for. Its ad wishes (the scene ad fields) live in the
// data of its object: a popup's own group, a screen's view.
class ad_scene {
public:
    ad_scene(platform::scene& screen) : _screen(&screen), _object(screen.view().get()) {}
    ad_scene(platform::display_object& popup) : _object(&popup) {}
    // Null for a screen that has no view (not yet created, or destroyed).
    platform::display_object* object() const { return _object; }
    // Null for a popup.
    platform::scene* screen() const { return _screen; }

private:
    platform::scene* _screen = nullptr;
    platform::display_object* _object = nullptr;
};

// The option record the ad calls take last.
struct ad_params {
    // The caller's continuation: run once a rate prompt is declined or not offered, and
    // when a full-screen ad reports its close.
    std::function<void()> call_back_func;
    bool cancel_noads = false;             // a declined rate prompt does not go on to the chain
    std::string pos;                        // the house banner: "top", else the bottom
    std::string style;                      // the picture style of the framework's ad images
    platform::display_object* parent = nullptr;  // the group that receives a corner button or tiles
    // The rest, read by the slot it is for (x, y, w, h, have_frame, titlenum).
    nlohmann::json fields = nlohmann::json::object();
};

// The ads hub, bound as "mod_ads": everything a screen or popup asks of the ads.
class ads_hub {
public:
    static constexpr const char* bound_name = "mod_ads";
    virtual ~ads_hub() = default;

    // The banner wish: on or off, with its place and params, kept on the scene.
    virtual void ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) = 0;
    // The corner-button wish; off leaves an earlier wish in place.
    virtual void ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) = 0;
    // The banner brought up to date with the scene's own wish.
    virtual void ad_update_banner(const ad_scene& scene) = 0;
    // The maker's other apps, opened from a button of the scene.
    virtual void ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                              const ad_params& params) = 0;
    // Rate prompts after a hint and at a level's end; each runs params.call_back_func when
    // it offers nothing. The level-end one says whether it offered a prompt.
    virtual void show_rate_after_use(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual bool show_rate_levelend_use(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // The rate prompt, else a message ad, else a full-screen ad.
    virtual void show_rate_mssage_screen_ad(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // Sets up a layout's rate button; params.call_back_func runs when it is pressed.
    virtual void set_rate_button(platform::display_object& button, const ad_params& params) = 0;
    // Whether a full-screen ad is on screen.
    virtual bool get_screen_show() const = 0;
};

// The tracking link of an ad click, install, update or rate ("kobaltix.mod_ads_utils").
class ad_links {
public:
    virtual ~ad_links() = default;
    // Opens the link of the record in the system browser; false when there was none to open.
    virtual bool open_ad_url(const nlohmann::json& record) = 0;
};

}  // namespace kx
