#pragma once
// The more-apps list: the maker's other apps. When the ad data asks for the ad network's
// page it hands over to the native extension; otherwise it builds the house list, a
// full-screen panel titled "More Apps" with a row per app (picture, name, and a price
// button or an installed mark) that slides down over everything, the busy overlay's dim
// beneath it. It is no popup of the popup manager: the back key and the screens' overlay
// events pass it by, and only its close button takes it away. The banner is paused while
// it is open.
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/ads/mod_ads_data.h"
#include "kobaltix/core/registry.h"
#include "platform/controls/table_view.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"
#include "platform/core/scheduler.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {

class mgr_audio;
class mod_ad_cache;
class mod_ads_data;
class mod_ads_utils;
class mod_busy;
class mod_kxext;
class mod_log_event;
class mod_utils;

class mod_ad_more : public module, public moreapps_slot {
public:
    static constexpr const char* module_name = "kobaltix.mod_ad_more";
    static constexpr int64_t slide_ms = 400;
    static constexpr double title_height = 100;
    static constexpr double row_height = 130;
    static constexpr double margin = 30;  // between a row's edges and its picture or control

    explicit mod_ad_more(registry& reg);
    ~mod_ad_more() override;

    void init() {}
    void show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
              const ad_params& params) override;
    void hide() override;
    // From the start of the house list's building to the end of its slide-out.
    bool is_moreapps_showout() const override { return _show_out; }

    // The house list's group while it is on screen, else null.
    const std::shared_ptr<platform::group>& obj() const { return _obj; }
    const std::shared_ptr<platform::table_view>& list() const { return _list; }

private:
    void log_show(const ad_scene& scene, const std::string& button_name, const char* more_type,
                  const char* seconds_key);
    void _create_obj();
    void render_row(platform::table_row_event& ev);
    platform::object_ptr row_control(const ad_record& record, double& width);
    void click(const ad_record& record);
    std::string image_path(const std::string& name, bool styled);
    void banner(bool pause);

    registry& _reg;
    platform::engine& _engine;
    mod_utils& _utils;
    mod_ads_data& _ads_data;
    mod_ads_utils& _ads_utils;
    mod_ad_cache& _cache;
    mod_busy& _busy;
    mod_kxext& _kxext;
    mod_log_event& _events;

    std::vector<ad_record> _more_data;
    std::string _ad_tag;
    ad_params _params;
    bool _show_out = false;
    // Open from the building until the close begins: the one close that resumes the banner.
    bool _open = false;
    std::shared_ptr<platform::group> _obj;
    std::shared_ptr<platform::table_view> _list;
    platform::transition_id _show_ani = 0, _hide_ani = 0;
    // The owner of the list's slides; guards its buttons, rows and the slide's end.
    platform::lifetime _life;
};

}  // namespace kx
