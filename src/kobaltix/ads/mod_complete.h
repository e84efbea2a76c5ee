#pragma once
// The all-levels-complete popup: when a player has finished every level, a full-screen
// dialog congratulates them and lists the maker's other apps from the "complete" list,
// each a button that opens the app's tracking link. The module also binds one record of
// that list to a button of a game's own layout.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "platform/controls/scroll_view.h"
#include "platform/core/lifetime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class mod_ads_utils;
class mod_utils;

class mod_complete : public module, public complete_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_complete";
    static constexpr const char* dialog_name = "scene_complete";
    static constexpr int64_t press_window_ms = 500;
    static constexpr int64_t open_delay_ms = 200;
    static constexpr int default_titlenum = 22;
    explicit mod_complete(registry& reg);

    void init() {}
    // Opens the popup; callback runs after it has started to hide.
    void show(const nlohmann::json& options, std::function<void()> callback) override;
    bool set_complete(const ad_scene& scene, const std::string& tag, int index, platform::display_object& button,
                      platform::display_object* title_label, platform::display_object* desc_label,
                      platform::display_object* icon_group, const ad_params& params) override;

    // The filtered complete list, or nothing.
    std::optional<std::vector<ad_record>> _get_more_data();
    void process_link(const ad_record& record);
    // The close callback of the popup on screen, handed over once.
    std::function<void()> take_callback();

private:
    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    mod_ads_data& _ads_data;
    mod_ads_utils& _ads_utils;
    std::function<void()> _callback;
    nlohmann::json _binder_options = nlohmann::json::object();
    // The owner of the bound buttons' delayed opens; guards their presses.
    platform::lifetime _life;
};

// The dialog itself, made afresh at every showing.
class scene_complete : public dlg_scene {
public:
    static constexpr double first_row_y = 325, row_gap = 60;
    explicit scene_complete(registry& reg);

protected:
    void create_scene(scene_event& ev) override;
    void destroy_scene(scene_event& ev) override;

private:
    void close();
    void add_row(platform::group& into, const ad_record& record, int i, const nlohmann::json& options);

    registry& _reg;
    std::shared_ptr<platform::scroll_view> _scroll;
    bool _closing = false;
};

}  // namespace kx
