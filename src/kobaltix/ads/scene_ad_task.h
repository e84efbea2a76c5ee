#pragma once
// The task list popup: one row per reward task of the task slot, each with the task's
// picture, a title, the reward and a button that starts it. While it is open the banner
// is paused and the slot's task_list_showed is set, which keeps the resume chain away.
// It closes by its close button (which then runs the opener's close callback), the back
// key, or a started task; whichever way, it closes once.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace platform {
class table_view;
struct table_row_event;
}  // namespace platform

namespace kx {

class mod_ad_task;

class scene_ad_task : public dlg_scene {
public:
    static constexpr const char* module_name = "scene_ad_task";
    static constexpr double row_height = 130;
    static constexpr int64_t row_window_ms = 1500;
    static constexpr int64_t close_window_ms = 500;

    explicit scene_ad_task(registry& reg);

    // Closes the popup; a second call does nothing.
    void hide();
    // Closes the popup and starts the task.
    void task(const nlohmann::json& record);
    const std::shared_ptr<platform::table_view>& list() const { return _list; }

    bool has_go_back() const override { return true; }
    void go_back() override { hide(); }

protected:
    void create_scene(scene_event& ev) override;
    void destroy_scene(scene_event& ev) override;

private:
    void add_close_button(double w);
    void add_list(double w, double h);
    void draw_row(platform::table_row_event& row);
    void on_row_touch(platform::table_row_event& row);
    // The row's button and the row itself start a task the same way.
    void start(const nlohmann::json& record);
    void confirm_install(const nlohmann::json& record);
    std::string image(const std::string& name, bool styled = true) const;
    mod_ad_task& slot() const;

    registry& _reg;
    std::string _style;
    std::function<void()> _close_callback;
    bool _hidden = false;
    std::shared_ptr<platform::table_view> _list;
    platform::lifetime _life;  // last: the list's handlers do nothing once the popup goes
};

}  // namespace kx
