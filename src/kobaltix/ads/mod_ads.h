#pragma once
// The ads hub: the one module behind which the ads stand. It forwards each operation to
// the slot it is for (banner, full-screen ad, rate prompt, message ad, tasks, more-apps
// list, corner button, promotion bar, tiles, complete screen) and does four things itself:
// it starts the network ads of the native extension and is that extension's only
// listener, turning its events into framework events and slot actions; it marks scenes
// with their ad wishes; and it runs the chain that offers the rate prompt, else a message
// ad, else a full-screen ad.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/dialogs/popup_ads_hooks.h"
#include "kobaltix/levels/level_hooks.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kx {

class log;
class mod_ads_data;
class mod_ads_utils;
class mod_appinfo;
class mod_data;
class mod_kxext;
class mod_utils;

class mod_ads : public module, public ads_hub, public popup_ads_hooks, public level_rate_prompts {
public:
    static constexpr const char* module_name = "kobaltix.mod_ads";
    explicit mod_ads(registry& reg);
    ~mod_ads() override;

    // The slots behind the hub; a slot module (or a test) puts itself in place of a default.
    ad_slots& slots() { return _slots; }

    void init() override;
    // Every event of the native extension comes here.
    void on_kxext_event(const nlohmann::json& event);

    // ---- scene ad fields
    void ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) override;
    void ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) override;
    void ad_set_xbar(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params) override;
    // A wish's params as ad_set_... kept them: the data part off the object's field, the
    // parent and continuation beside it while the object lives. kind: banner, morecorner, xbar.
    ad_params wish_params(const platform::display_object& object, const std::string& kind) const;

    // ---- banner
    void ad_banner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    void ad_banner_show(platform::scene& screen, const nlohmann::json& tag, const nlohmann::json& params) override;
    void ad_banner_hide() override;
    void ad_update_banner(const ad_scene& scene) override;
    void ad_banner_pause() override;
    void ad_banner_resume() override;
    bool get_banner_show() const override;

    // ---- full-screen ad
    void ad_screen_show(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void ad_screen_hide(const ad_scene* scene, const std::string& tag) override;
    void screen_timer_begin() override;
    void screen_timer_cancel() override;
    void screen_timer_pause() override;
    void screen_timer_resume() override;
    bool get_screen_show() const override;
    bool interstitial_clicked() const override { return _interstitial_clicked; }

    // ---- rate prompt, message ads, the chain
    bool prepare_rate(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void ad_rate_show(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void show_rate_after_use(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void show_rate_after_use(platform::scene* scene, const std::string& tag, const nlohmann::json& params) override;
    bool show_rate_levelend_use(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void set_rate_button(platform::display_object& button, const ad_params& params) override;
    bool prepare_show_message(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void ad_message_show(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void show_rate_mssage_screen_ad(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void show_rate_mssage_screen_ad(platform::scene* scene, const std::string& tag,
                                    const nlohmann::json& params) override;
    void show_levelend_ad(const ad_scene* scene) override;

    // ---- tasks
    void ad_task_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                      const ad_params& params) override;
    bool is_task_list_showed() const override;
    bool is_playing_video() const override;
    bool is_show_task_free_button() override;

    // ---- the maker's other apps
    void ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                      const ad_params& params) override;
    void ad_more_hide(const ad_scene* scene, const std::string& tag) override;
    bool ad_is_moreapps_show() const override;
    void ad_morecorner_show(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    void new_morecorner(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    void ad_xbar_show(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    void ad_xbar_hide(const ad_scene& scene) override;
    std::optional<bool> ad_set_embed(const ad_scene& scene, const std::string& tag, platform::display_object& parent,
                                     int index, const ad_params& params) override;
    void ad_embed_show(const ad_scene& scene, const std::string& tag, platform::display_object& parent) override;
    bool is_embed_show(const std::string& tag) override;
    bool ad_set_complete(const ad_scene& scene, const std::string& tag, int index, platform::display_object& button,
                         platform::display_object* title_label, platform::display_object* desc_label,
                         platform::display_object* icon_group, const ad_params& params) override;
    bool is_complete_show(const std::string& tag) override;
    void complete_show(const nlohmann::json& options, std::function<void()> callback) override;

private:
    // The params with their continuation made safe: a failing continuation is logged and
    // goes no further, and none runs once the hub is gone.
    ad_params guarded(const ad_params& params) const;
    void set_wish(const ad_scene& scene, const std::string& kind, const std::string& tag, const ad_params& params);
    // The rule passes for the place and the kind's list is not empty.
    bool list_offered(const std::string& type, const std::string& tag, const std::string& kind);
    void dispatch_kad(const std::string& type, nlohmann::json fields = nlohmann::json::object());
    void on_banner_show();
    // The stored callback of the rewarded video, given one result per video.
    void answer_video(bool watched);
    void pause_audio(bool pause);
    int64_t now_s() const;

    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    mod_data& _data;
    mod_appinfo& _appinfo;
    mod_kxext& _kxext;
    mod_ads_utils& _ads_utils;
    mod_ads_data& _ads_data;
    log& _log;
    ad_slots _slots;
    bool _interstitial_clicked = false;
    // The video being shown has had its result: later events of the same video ("close"
    // after "hide") must not pay or take back the reward a second time.
    bool _video_answered = false;
    // The parts of a wish's params that are no data, by object and kind.
    struct kept_params {
        platform::object_ref owner;  // empty for an object no shared pointer holds
        ad_params params;
    };
    std::map<std::pair<const platform::display_object*, std::string>, kept_params> _kept;
    // Guards the continuations and the extension's events.
    platform::lifetime _life;
};

}  // namespace kx
