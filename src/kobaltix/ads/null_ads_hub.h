/*
 * Answers the complete ads hub interface with empty bodies and negative results, so callers need
 * no separate path for a build without ads. Only the two rate prompts that carry a continuation do
 * any work, and they share go_on. No state changes after construction, so the calls may come in
 * any order and number.
 */
#pragma once
// The ads hub of a build that shows no ads, for a game that binds it as "mod_ads" before
// the start-up: every wish is taken and nothing is shown. A rate prompt that offers
// nothing goes on at once with the caller's continuation, as the real hub does when it has
// no prompt to offer.
#include "kobaltix/core/ads_hub.h"
#include "kobaltix/core/registry.h"

namespace kx {

class mod_utils;

class null_ads_hub : public module, public ads_hub {
public:
    static constexpr const char* module_name = "kobaltix.null_ads_hub";
    explicit null_ads_hub(registry& reg);

    void init() override {}
    void ad_set_banner(const ad_scene&, bool, const std::string&, const ad_params&) override {}
    void ad_set_morecorner(const ad_scene&, bool, const std::string&, const ad_params&) override {}
    void ad_set_xbar(const ad_scene&, bool, const std::string&, const ad_params&) override {}
    void ad_banner_show(const ad_scene&, const std::string&, const ad_params&) override {}
    void ad_banner_hide() override {}
    void ad_update_banner(const ad_scene&) override {}
    void ad_banner_pause() override {}
    void ad_banner_resume() override {}
    // Constantly false, even right after ad_banner_show, so layout code that asks never reserves
    // room for a banner.
    bool get_banner_show() const override { return false; }
    void ad_screen_show(const ad_scene*, const std::string&, const ad_params&) override {}
    void ad_screen_hide(const ad_scene*, const std::string&) override {}
    // No timer exists behind these four, so pausing or cancelling without a begin is harmless.
    void screen_timer_begin() override {}
    void screen_timer_cancel() override {}
    void screen_timer_pause() override {}
    void screen_timer_resume() override {}
    bool get_screen_show() const override { return false; }
    bool interstitial_clicked() const override { return false; }
    // False tells the caller that no prompt is ready. Neither this nor ad_rate_show runs the
    // continuation in the parameters.
    bool prepare_rate(const ad_scene*, const std::string&, const ad_params&) override { return false; }
    void ad_rate_show(const ad_scene*, const std::string&, const ad_params&) override {}
    void show_rate_after_use(const ad_scene*, const std::string&, const ad_params& params) override;
    // Returns false for "no prompt shown", but the continuation has already run by then, so a
    // caller must not run it again on that answer.
    bool show_rate_levelend_use(const ad_scene*, const std::string&, const ad_params& params) override;
    // The button stays as its layout has it.
    void set_rate_button(platform::display_object&, const ad_params&) override {}
    bool prepare_show_message(const ad_scene*, const std::string&, const ad_params&) override { return false; }
    void ad_message_show(const ad_scene*, const std::string&, const ad_params&) override {}
    void show_rate_mssage_screen_ad(const ad_scene*, const std::string&, const ad_params&) override {}
    void show_levelend_ad(const ad_scene*) override {}
    void ad_task_show(const ad_scene&, const std::string&, const std::string&, const ad_params&) override {}
    bool is_task_list_showed() const override { return false; }
    bool is_playing_video() const override { return false; }
    bool is_show_task_free_button() override { return false; }
    void ad_more_show(const ad_scene&, const std::string&, const std::string&, const ad_params&) override {}
    void ad_more_hide(const ad_scene*, const std::string&) override {}
    bool ad_is_moreapps_show() const override { return false; }
    void ad_morecorner_show(const ad_scene&, const std::string&, const ad_params&) override {}
    void new_morecorner(const ad_scene&, const std::string&, const ad_params&) override {}
    void ad_xbar_show(const ad_scene&, const std::string&, const ad_params&) override {}
    void ad_xbar_hide(const ad_scene&) override {}
    // An empty optional is distinct from both true and false, so callers have to test for a value
    // before reading it.
    std::optional<bool> ad_set_embed(const ad_scene&, const std::string&, platform::display_object&, int,
                                     const ad_params&) override {
        return std::nullopt;
    }
    void ad_embed_show(const ad_scene&, const std::string&, platform::display_object&) override {}
    bool is_embed_show(const std::string&) override { return false; }
    // False is also what mod_complete::set_complete gives when it has no list; the button, labels
    // and icon group stay as they were.
    bool ad_set_complete(const ad_scene&, const std::string&, int, platform::display_object&, platform::display_object*,
                         platform::display_object*, platform::display_object*, const ad_params&) override {
        return false;
    }
    bool is_complete_show(const std::string&) override { return false; }
    // The callback is neither kept nor run, since there is no popup whose closing could trigger
    // it. A game must not make its next step depend on it in such a build.
    void complete_show(const nlohmann::json&, std::function<void()>) override {}

private:
    void go_on(const ad_params& params);

    // Held by reference and used by go_on, so mod_utils has to outlive this hub.
    mod_utils& _utils;
};

}  // namespace kx
