#pragma once
// Reward tasks: the player earns item counters, mostly coins, by doing something for the
// maker: installing one of its apps (tko), watching a rewarded video (tvg), rating this
// app (trw) or sharing on Facebook (tfb, listed only). The server sends them as the
// "task" list of the ad data. The slot offers them as one alert for the heaviest task or
// as the task list popup, and carries out the task the player chose; rewards come through
// a reward notice of the action queue.
//
// While the app goes to the store or a video loads, an input mask keeps the player from
// touching the game. It goes 1000 ms after the app comes back; when nothing comes back
// (the store or the video could not open) it goes by itself after mask_timeout_ms.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/registry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class mod_ad_task : public module, public task_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_task";
    static constexpr const char* list_popup = "scene_ad_task";
    static constexpr int64_t accept_delay_ms = 500;
    static constexpr int64_t video_delay_ms = 500;
    static constexpr int64_t video_mask_ms = 100;
    static constexpr int64_t resume_mask_ms = 1000;
    static constexpr int64_t mask_timeout_ms = 10000;

    explicit mod_ad_task(registry& reg);
    ~mod_ad_task() override;

    void init() {}
    void show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
              const ad_params& params) override;
    // The task list: the shipped or served list without records of a wrong shape, install
    // tasks capped at at_tko_max_num and videos held back within their interval.
    std::optional<nlohmann::json> get_task_data() override;
    bool task_list_showed() const override;
    bool playing_video() const override { return false; }
    bool is_show_vungle();

    // Carries out a task; callback runs once the task's action has started.
    void _process_task(const nlohmann::json& record, std::function<void()> callback = {});
    void mask_show();
    void mask_hide();
    bool mask_shown() const;
    // From now on the mask goes resume_mask_ms after every return of the app.
    void hide_mask_on_resume();

    // ---- For the task list popup
    const nlohmann::json& task_data() const;
    void set_task_list_showed(bool shown);
    const ad_params& params() const;
    // The close callback of the list now open; taken once.
    std::function<void()> take_close_callback();
    void open_task_list(std::function<void()> close_callback);

private:
    // One alert for the task; with list_on_decline its "no" opens the task list.
    void task_alert(const nlohmann::json& record, bool list_on_decline);

    struct impl;
    std::unique_ptr<impl> _impl;
};

}  // namespace kx
