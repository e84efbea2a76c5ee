#pragma once
// The framework's one view of the ads subsystem, which is built beside it on core alone.
// The facade, the start-up, the popup manager and the level manager reach the ads only
// through these interfaces, answered by the ads modules the bootstrap defines and binds.
#include "platform/core/display_object.h"
#include "platform/core/scene_manager.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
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

// The scene ad fields, on the data of a scene's object: the wish itself (a truth value),
// its ad tag and its ad params (their data part, see ad_params::to_json).
namespace ad_fields {
inline constexpr const char* banner = "__kx_banner";
inline constexpr const char* banner_ad_tag = "__kx_banner_ad_tag";
inline constexpr const char* banner_params = "__kx_banner_params";
inline constexpr const char* morecorner = "__kx_morecorner";
inline constexpr const char* morecorner_ad_tag = "__kx_morecorner_ad_tag";
inline constexpr const char* morecorner_params = "__kx_morecorner_params";
inline constexpr const char* xbar = "__kx_xbar";
inline constexpr const char* xbar_ad_tag = "__kx_xbar_ad_tag";
inline constexpr const char* xbar_params = "__kx_xbar_params";
}  // namespace ad_fields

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
    // The task list: run after its close button.
    std::function<void()> close_list_callback;

    // The data part (everything but the continuation and the parent), as a table keeps it.
    nlohmann::json to_json() const {
        nlohmann::json j = fields.is_object() ? fields : nlohmann::json::object();
        if (cancel_noads) j["cancel_noads"] = true;
        if (!pos.empty()) j["pos"] = pos;
        if (!style.empty()) j["style"] = style;
        return j;
    }
    // From a table of the dynamic world; fields of the wrong kind count as absent.
    static ad_params from_json(const nlohmann::json& j) {
        ad_params p;
        if (!j.is_object()) return p;
        p.fields = j;
        auto take_text = [&](const char* key, std::string& into) {
            if (auto it = j.find(key); it != j.end() && it->is_string()) into = *it;
            p.fields.erase(key);
        };
        take_text("pos", p.pos);
        take_text("style", p.style);
        if (auto it = j.find("cancel_noads"); it != j.end()) p.cancel_noads = !it->is_null() && *it != false;
        p.fields.erase("cancel_noads");
        return p;
    }
};

// The ads hub, bound as "mod_ads": everything the framework and the game ask of the ads.
// A scene given as a pointer may be null: the call is for no screen in particular.
class ads_hub {
public:
    static constexpr const char* bound_name = "mod_ads";
    virtual ~ads_hub() = default;

    // Starts the network ads; the start-up calls it once.
    virtual void init() = 0;

    // ---- The scene ad fields: the wishes the scene hooks act on at each life-cycle event.
    // The banner wish: on or off, with its place and params, kept on the scene.
    virtual void ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) = 0;
    // The corner-button and promotion-bar wishes; off leaves an earlier wish in place.
    virtual void ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_set_xbar(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) = 0;

    // ---- The banner.
    virtual void ad_banner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_banner_hide() = 0;
    // The banner brought up to date with the scene's own wish.
    virtual void ad_update_banner(const ad_scene& scene) = 0;
    virtual void ad_banner_pause() = 0;
    virtual void ad_banner_resume() = 0;
    virtual bool get_banner_show() const = 0;

    // ---- The full-screen ad and its recurring timer.
    virtual void ad_screen_show(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_screen_hide(const ad_scene* scene, const std::string& tag) = 0;
    virtual void screen_timer_begin() = 0;
    virtual void screen_timer_cancel() = 0;
    virtual void screen_timer_pause() = 0;
    virtual void screen_timer_resume() = 0;
    // Whether a full-screen ad is on screen.
    virtual bool get_screen_show() const = 0;
    // Whether a network full-screen ad was ever clicked in this run.
    virtual bool interstitial_clicked() const = 0;

    // ---- Rate prompt and message ads. prepare_... evaluates the place's rule (its
    // counters move) and says whether one may be offered now.
    virtual bool prepare_rate(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_rate_show(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // Rate prompts after a hint and at a level's end; each runs params.call_back_func when
    // it offers nothing. The level-end one says whether it offered a prompt.
    virtual void show_rate_after_use(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual bool show_rate_levelend_use(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // Sets up a layout's rate button; params.call_back_func runs when it is pressed.
    virtual void set_rate_button(platform::display_object& button, const ad_params& params) = 0;
    virtual bool prepare_show_message(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_message_show(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // The rate prompt, else a message ad, else a full-screen ad.
    virtual void show_rate_mssage_screen_ad(const ad_scene* scene, const std::string& tag, const ad_params& params) = 0;
    // The level-end rate prompt, then the chain with "levelend".
    virtual void show_levelend_ad(const ad_scene* scene) = 0;

    // ---- Reward tasks.
    // button_name names the control that asked (analytics only).
    virtual void ad_task_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                              const ad_params& params) = 0;
    virtual bool is_task_list_showed() const = 0;
    virtual bool is_playing_video() const = 0;
    // Whether the "free coins" button of a buy popup has tasks to offer.
    virtual bool is_show_task_free_button() = 0;

    // ---- The maker's other apps: the list, the corner button, the promotion bar, the
    // embedded tiles and the all-levels-complete screen.
    virtual void ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                              const ad_params& params) = 0;
    virtual void ad_more_hide(const ad_scene* scene, const std::string& tag) = 0;
    virtual bool ad_is_moreapps_show() const = 0;
    virtual void ad_morecorner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) = 0;
    virtual void new_morecorner(const ad_scene& scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_xbar_show(const ad_scene& scene, const std::string& tag, const ad_params& params) = 0;
    virtual void ad_xbar_hide(const ad_scene& scene) = 0;
    // The view's field that registers its tiles by slot: a screen that rebuilds its grid
    // erases it so its slots are filled again.
    static constexpr const char* embed_field = "__ad_embed";
    // True when a tile was placed, false when the rule or the list says no; nothing when
    // there is no list or the slot already has its tile.
    virtual std::optional<bool> ad_set_embed(const ad_scene& scene, const std::string& tag,
                                             platform::display_object& parent, int index, const ad_params& params) = 0;
    virtual void ad_embed_show(const ad_scene& scene, const std::string& tag, platform::display_object& parent) = 0;
    virtual bool is_embed_show(const std::string& tag) = 0;
    // Binds record number index of the complete list to a layout button; true when bound.
    virtual bool ad_set_complete(const ad_scene& scene, const std::string& tag, int index,
                                 platform::display_object& button, platform::display_object* title_label,
                                 platform::display_object* desc_label, platform::display_object* icon_group,
                                 const ad_params& params) = 0;
    virtual bool is_complete_show(const std::string& tag) = 0;
    // The all-levels-complete popup; callback runs when it closes.
    virtual void complete_show(const nlohmann::json& options, std::function<void()> callback) = 0;
};

// The tracking link of an ad click, install, update or rate ("kobaltix.mod_ads_utils").
class ad_links {
public:
    virtual ~ad_links() = default;
    // Opens the link of the record in the system browser; false when there was none to open.
    virtual bool open_ad_url(const nlohmann::json& record) = 0;
};

}  // namespace kx
