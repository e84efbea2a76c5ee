#pragma once
// The rate prompt: asks the player to rate the app in its store, plainly with an alert the
// server wrote, or for a reward with an alert of the app's own strings. It is offered in
// the hub's chain, right after a hint was used and at the end of such a level (the "use"
// rules), and through the rate button of the round-complete popup. The prompts are actions
// of the action queue, so they never stand over another alert. Once the player has rated,
// or chose never to see the prompt again, the chain and the use rules offer no prompt.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kx {

class mod_ad_rate : public module, public rate_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_rate";
    static constexpr int64_t use_delay_ms = 200;
    static constexpr int64_t clear_clicked_ms = 100;
    static constexpr int64_t button_window_ms = 500;
    static constexpr int64_t button_delay_ms = 200;
    // The kinds of the rate button.
    enum class button_kind { none, normal, reward, task };

    explicit mod_ad_rate(registry& reg);
    ~mod_ad_rate() override;

    void init() {}
    bool prepare_rate(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    void show(const ad_scene* scene, const std::string& tag, const ad_params& params) override;
    bool show_rate_use(const ad_scene* scene, const std::string& tag, const std::string& key,
                       const ad_params& params) override;
    void set_rate_button(platform::display_object& button, const ad_params& params) override;

    // The button's kind for its mode (ar_levelend_button), whether the player rated and
    // whether tasks are on offer.
    static button_kind rate_button_kind(int64_t mode, bool rated, bool tasks);
    // The rate list of the last check.
    const nlohmann::json& ad_data() const { return _ad_data; }

private:
    struct impl;
    std::unique_ptr<impl> _impl;
    nlohmann::json _ad_data = nlohmann::json::array();
};

}  // namespace kx
