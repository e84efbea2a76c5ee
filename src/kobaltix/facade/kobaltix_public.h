#pragma once
// The facade: the one object through which the game reaches the framework. Its operations
// forward to the framework's modules; it keeps no state of its own.
#include "kobaltix/facade/kobaltix_private.h"
#include "kobaltix/dialogs/mod_alert.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/services/mod_share.h"
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/levels/level_hooks.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class mod_appinfo;
class mod_log_event;
class mod_utils;

class kobaltix_public : public module, public level_tool_log {
public:
    static constexpr const char* module_name = "kobaltix.kobaltix_public";
    explicit kobaltix_public(registry& reg);

    // The framework's version text; nothing in the game asks for it.
    std::string get_kobaltix_ver() const { return "kobaltix 1.0"; }

    // The framework start-up; the game calls it once, right after the bootstrap.
    void init(const migration_callback& on_migrate = {});

    // An analytics event; params a flat object of texts and numbers, or null for none.
    void log_event(const std::string& name, const nlohmann::json& params = nullptr);
    // "Use" with the tool's name, the play seconds and the highest level completed.
    void _log_use_tools(const std::string& tool) override;

    // The item counters and the coins (mod_iap.h, mod_point.h).
    std::optional<int64_t> iap_get_var(const std::string& name) const;
    void iap_set_var(const std::string& name, nlohmann::json value);
    std::optional<int64_t> iap_inc_var(const std::string& name, const nlohmann::json& amount = 1);
    bool iap_is_paid_var_name(const std::string& name) const;
    bool spend_point(const nlohmann::json& cost, spend_options options = {});
    void point_set_label(platform::group& group, const point_label_options& options = {});

    // The framework's alert dialog (mod_alert.h).
    void show_alert(const std::string& title, const std::string& content, std::vector<std::string> buttons,
                    alert_callback onComplete = {});

    // Sharing (mod_share.h): the result comes as the framework event "kshare".
    void share_msg(const std::string& scene_name, const share_options& options, share_callback call_back_func = {});
    void share_msg_with_imageobj(const std::string& scene_name, const share_options& options,
                                 const platform::object_ptr& obj, share_callback call_back_func = {});
    void share_app(const std::string& scene_name, const std::string& service, share_callback call_back_func = {});
    bool share_is_available(const std::string& service);

    // The testers' console (mod_backdoor.h): the element whose many quick touches open it.
    void dbg_set_back_door_button(platform::display_object& object);
    // The redeem-code prompt (mod_redeem.h); no screen of this game opens it.
    void redeem_show();

    nlohmann::json get_sys_value(const std::string& key) const;
    void set_sys_value(const std::string& key, nlohmann::json value);
    nlohmann::json get_app_value(const std::string& key) const;
    // The file is rewritten at once; storing null removes the key.
    void set_app_value(const std::string& key, nlohmann::json value);
    nlohmann::json get_app_info(const std::string& key) const;
    nlohmann::json get_app_params(const std::string& key) const;

    // Kept for callers of older builds; they do nothing.
    template <class... A>
    void share(A&&...) {}
    template <class A>
    void fire_level_begin(A&&) {}
    template <class A>
    void fire_level_complete(A&&) {}
    template <class A, class B>
    void task_set_button(A&&, B&&) {}
    void task_show() {}
    template <class A>
    void app_link_get(A&&) {}
    // The ads, each operation going to the hub bound as "mod_ads" with its arguments as
    // given. The wishes a screen or popup marks for the scene hooks: banner, corner button,
    // promotion bar.
    void ad_set_banner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params = {});
    void ad_set_morecorner(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params = {});
    void ad_set_xbar(const ad_scene& scene, bool on, const std::string& tag, const ad_params& params = {});
    void ad_update_banner(const ad_scene& scene);
    void new_morecorner(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    // The maker's other apps, the reward tasks, the tiles and the all-levels-complete screen.
    void ad_more_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                      const ad_params& params = {});
    bool ad_is_moreapps_showout();
    void ad_task_show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                      const ad_params& params = {});
    bool is_show_task_free_button();
    std::optional<bool> ad_set_embed(const ad_scene& scene, const std::string& tag, platform::display_object& parent,
                                     int index, const ad_params& params = {});
    bool is_show_embed(const std::string& tag);
    void complete_show(const nlohmann::json& options, std::function<void()> callback = {});
    bool is_show_complete(const std::string& tag);
    bool ad_set_complete(const ad_scene& scene, const std::string& tag, int index, platform::display_object& button,
                         platform::display_object* title_label, platform::display_object* desc_label,
                         platform::display_object* icon_group, const ad_params& params = {});
    // The rate prompt, the message ads and the full-screen ad, each alone or as the chain.
    void ad_rate_show(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void ad_message_show(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void ad_screen_show(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void ad_screen_hide(const ad_scene& scene, const std::string& tag);
    void ad_screen_timer_resume();
    void ad_screen_timer_pause();
    bool get_screen_show();
    void show_rate_after_use(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    bool show_rate_levelend_use(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void set_rate_button(platform::display_object& button, const ad_params& params = {});
    // The rate prompt, else a message ad, else a full-screen ad; the first is the name the
    // game calls.
    void show_rate_mssage_screen_ad(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void show_rate_message_screen_ad(const ad_scene& scene, const std::string& tag, const ad_params& params = {});
    void show_levelend_ad(const ad_scene& scene);

private:
    // Found when first used, like the counters.
    mod_share& share_module();
    ads_hub& ads();
    registry& _reg;
    kobaltix_private& _private;
    mod_data& _data;
    mod_appinfo& _appinfo;
    mod_log_event& _log_event;
    mod_utils& _utils;
};

}  // namespace kx
