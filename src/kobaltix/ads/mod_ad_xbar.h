#pragma once
// The promotion bar: a strip at the bottom of a screen in which tiles for the maker's
// other apps scroll slowly from right to left, with a "more" button that opens the
// more-apps list. Its geometry comes from one configuration file per orientation, read
// at the first show of the run; a bar whose configuration is missing or incomplete is not
// shown, so the screens keep their full scroll views. When a bar goes up it tells every
// screen and popup its place and size (kad "xbar"). One bar at a time.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/event.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {

class log;
class mod_ad_cache;
class mod_ads_utils;
class mod_appinfo;
class mod_log_event;
class mod_utils;

// The bar's geometry, in content units.
struct xbar_cfg {
    double xbar_width = 0, xbar_height = 0, xbar_bottom_space = 0;
    double xbar_morebtn_x = 0, xbar_morebtn_y = 0;
    double xbar_content_x = 0, xbar_content_y = 0, xbar_content_width = 0, xbar_content_height = 0;
    double xbar_show_num = 0, xbar_ad_width = 0, xbar_ad_y = 0;
    double xbar_icon_x = 0, xbar_icon_y = 0;
    double xbar_title_width = 0, xbar_title_x = 0, xbar_title_y = 0;

    // Nothing unless every field is a number (numeric text counts) and the bar and its
    // units have a size: the whole geometry comes from the file, there are no defaults.
    static std::optional<xbar_cfg> from_json(const nlohmann::json& j);
};

class mod_ad_xbar : public module, public xbar_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_xbar";
    static constexpr int rest_frames = 30;
    static constexpr double step = 4;       // content units a frame
    static constexpr int title_chars = 20;  // of an app's name

    explicit mod_ad_xbar(registry& reg);
    ~mod_ad_xbar() override;

    void init() {}
    // A second show while a bar is up replaces it.
    void show(const ad_scene& scene, const std::string& tag, const ad_params& params) override;
    void hide() override;

    // The bar while it is up, else null; its units, left to right as built.
    const std::shared_ptr<platform::group>& xbar_group() const { return _xbar_group; }
    const std::vector<std::shared_ptr<platform::group>>& units() const { return _units; }
    int stopframes() const { return _stopframes; }
    // One frame of the scroll (the loop's "enterFrame" calls it).
    void frame_step();

private:
    bool read_cfg();
    std::string image_path(const std::string& name, bool styled);
    void build_bar(const ad_scene& scene);
    void _show_ads(const std::vector<ad_record>& records);
    void add_unit(const ad_record& record, int i);
    void click(const ad_record& record);
    void show_if_in_view(platform::display_object& unit) const;
    void open_more(const platform::object_ref& owner);

    registry& _reg;
    platform::engine& _engine;
    log& _log;
    mod_utils& _utils;
    mod_appinfo& _appinfo;
    mod_ads_data& _ads_data;
    mod_ads_utils& _ads_utils;
    mod_ad_cache& _cache;
    mod_log_event& _events;

    ad_params _params;
    bool _cfg_read = false;
    std::optional<xbar_cfg> _cfg;
    std::string _ad_tag;
    std::shared_ptr<platform::group> _xbar_group, _content;
    std::vector<std::shared_ptr<platform::group>> _units;
    int _stopframes = 0;
    platform::subscription _frame_listener;  // on the engine's bus while the bar shows
    // Guards the bar's button and its units' touches.
    platform::lifetime _life;
};

}  // namespace kx
