/*
 * Puts a strip of scrolling app tiles on a scene and takes it down again. show() checks the tag
 * rule, the geometry and the records, then builds the bar, announces it and inserts it into the
 * scene's group. From there the engine's enterFrame event drives frame_step(), which moves the
 * units and returns those that have left the strip to its end. A touch on a unit logs a click and
 * opens the app, while the more button goes through the bound ads_hub. The bar, its content group,
 * its units and the frame listener are dropped together in hide().
 */
#include "kobaltix/ads/mod_ad_xbar.h"

#include "kobaltix/ads/ad_names.h"
#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

#include <cmath>

namespace kx {

std::optional<xbar_cfg> xbar_cfg::from_json(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    xbar_cfg c;
    // The pointers lead into the local c, so one loop checks and fills the fields alike. A field
    // added to the struct needs a row here, or it stays 0.
    const std::pair<const char*, double*> fields[] = {
        {"xbar_width", &c.xbar_width},
        {"xbar_height", &c.xbar_height},
        {"xbar_bottom_space", &c.xbar_bottom_space},
        {"xbar_morebtn_x", &c.xbar_morebtn_x},
        {"xbar_morebtn_y", &c.xbar_morebtn_y},
        {"xbar_content_x", &c.xbar_content_x},
        {"xbar_content_y", &c.xbar_content_y},
        {"xbar_content_width", &c.xbar_content_width},
        {"xbar_content_height", &c.xbar_content_height},
        {"xbar_show_num", &c.xbar_show_num},
        {"xbar_ad_width", &c.xbar_ad_width},
        {"xbar_ad_y", &c.xbar_ad_y},
        {"xbar_icon_x", &c.xbar_icon_x},
        {"xbar_icon_y", &c.xbar_icon_y},
        {"xbar_title_width", &c.xbar_title_width},
        {"xbar_title_x", &c.xbar_title_x},
        {"xbar_title_y", &c.xbar_title_y},
    };
    for (auto [key, into] : fields) {
        auto n = to_number(field(j, key));
        // NaN has to be caught here: it compares false with everything, so the size test below
        // would let it through into the unit positions.
        if (!n || !std::isfinite(*n)) return std::nullopt;
        *into = *n;
    }
    // A unit pitch of 0 or less would never wrap: every unit would scroll off for good.
    if (c.xbar_width <= 0 || c.xbar_height <= 0 || c.xbar_ad_width <= 0) return std::nullopt;
    return c;
}

mod_ad_xbar::mod_ad_xbar(registry& reg)
    : _reg(reg), _engine(reg.engine()), _log(reg.get<log>()), _utils(reg.get<mod_utils>()),
      _appinfo(reg.get<mod_appinfo>()), _ads_data(reg.get<mod_ads_data>()), _ads_utils(reg.get<mod_ads_utils>()),
      _cache(reg.get<mod_ad_cache>()), _events(reg.get<mod_log_event>()) {}

mod_ad_xbar::~mod_ad_xbar() { hide(); }

std::string mod_ad_xbar::image_path(const std::string& name, bool styled) {
    return _engine.files().path_for(_utils.get_kobaltix_image_path(name, styled ? _params.style : std::string()));
}

// The first call decides for the run, so the orientation and style of that moment pick the file.
// show() has to store the params before calling this, because the style is read from them.
bool mod_ad_xbar::read_cfg() {
    if (_cfg_read) return _cfg.has_value();
    _cfg_read = true;
    std::string side = _utils.get_orientation_type() == 2 ? "l" : "p";
    std::string name = _utils.get_kobaltix_image_path("ad_xbar/xbar_cfg_" + side + ".jsn", _params.style);
    _cfg = xbar_cfg::from_json(_utils.read_file_jsnobj(name));
    // Kept for the run either way: a broken file stays broken, and one line says so.
    if (!_cfg) _log.error("mod_ad_xbar: no usable bar configuration", name);
    return _cfg.has_value();
}

void mod_ad_xbar::show(const ad_scene& scene, const std::string& tag, const ad_params& params) {
    if (!_ads_utils.ad_tag_should_show("ax", tag)) return;
    _params = params;
    if (!read_cfg()) return;
    std::vector<ad_record> records = _ads_data.get_ad_records("xbar");
    nlohmann::json max_num = _appinfo.get_appparams("ax_max_num");
    // The cap applies only from 0 up to below the list's length: with 8 records, 3 keeps the first
    // three, 0 empties the list so that no bar appears, and -1 or 12 changes nothing.
    if (is_set(max_num))
        if (auto n = to_integer(max_num); n && *n >= 0 && static_cast<size_t>(*n) < records.size())
            records.resize(static_cast<size_t>(*n));
    if (records.empty()) return;
    auto* view = dynamic_cast<platform::group*>(scene.object());
    if (!view) return;
    // The returns above leave a bar that is already up in place; it goes only once there are
    // records and a group for its successor.
    hide();
    _ad_tag = tag;
    build_bar(scene);
    _show_ads(records);

    auto ev = make_kobaltix_event("kad", "xbar",
                                  {{"x", _xbar_group->x},
                                   {"y", _xbar_group->y},
                                   {"width", _cfg->xbar_width},
                                   {"height", _cfg->xbar_height}});
    _utils.dispatch_event_to_all_scene_and_popup(ev);
    // A listener may have hidden the bar or left the screen.
    if (!_xbar_group) return;
    view->insert(_xbar_group);
    _stopframes = rest_frames;
    // The callback uses a plain this. hide(), which the destructor calls too, ends the
    // subscription before the module is gone.
    _frame_listener = _engine.runtime().listen("enterFrame", [this](platform::event&) {
        frame_step();
        return false;
    });
}

void mod_ad_xbar::build_bar(const ad_scene& scene) {
    const xbar_cfg& c = *_cfg;
    std::string side = _utils.get_orientation_type() == 2 ? "l" : "p";
    _xbar_group = std::make_shared<platform::group>();
    _xbar_group->id = "kx_xbar";
    // Centred across the screen and measured up from its lower edge: a 600 by 120 bar with a
    // bottom space of 10 on 640 by 960 content sits at x 20, y 830.
    _xbar_group->x = (_engine.content_width() - c.xbar_width) / 2;
    _xbar_group->y = _engine.content_height() - c.xbar_height - c.xbar_bottom_space;

    auto bg = _xbar_group->make<platform::image>(image_path("ad_xbar/bg_xbar_" + side + ".png", true));
    bg->id = "kx_xbar_bg";
    bg->anchor_x = bg->anchor_y = 0;

    // Held weakly, so the button does not keep the scene's object alive; open_more() finds out at
    // the press whether it still exists.
    platform::object_ref owner;
    if (scene.object()) owner = scene.object()->weak_from_this();
    platform::button_options more;
    more.id = "kx_xbar_more";
    more.x = c.xbar_morebtn_x;
    more.y = c.xbar_morebtn_y;
    more.file_default = image_path("ad_xbar/btn_more.png", true);
    more.file_over = image_path("ad_xbar/btn_more_o.png", true);
    more.on_event = _life.guard_or(true, [this, owner](platform::event& ev) {
        if (ev.phase == "ended") open_more(owner);
        return true;
    });
    _xbar_group->insert(platform::make_button(_engine, std::move(more)));

    _content = _xbar_group->make<platform::group>();
    _content->id = "kx_xbar_content";
    _content->x = c.xbar_content_x;
    _content->y = c.xbar_content_y;
    // Placing the mask at half the content size agrees with the touch test in add_unit(), which
    // takes the area to run from 0 to the content width and height.
    _content->mask = platform::mask_info{image_path("ad_xbar/mask_xbar_" + side + ".png", true),
                                         c.xbar_content_width / 2, c.xbar_content_height / 2};
}

// The click sounds even when no list opens: that needs a scene object that still lives and an
// ads_hub bound in the registry.
void mod_ad_xbar::open_more(const platform::object_ref& owner) {
    _reg.get<mgr_audio>().playSound("kobaltix_click");
    auto object = owner.lock();
    auto* hub = _reg.bound_as<ads_hub>(ads_hub::bound_name);
    if (object && hub) hub->ad_more_show(ad_scene(*object), "xbar", "xbar", {});
}

void mod_ad_xbar::_show_ads(const std::vector<ad_record>& records) {
    for (size_t i = 0; i < records.size(); ++i) add_unit(records[i], static_cast<int>(i) + 1);
}

void mod_ad_xbar::add_unit(const ad_record& record, int i) {
    const xbar_cfg& c = *_cfg;
    auto unit = _content->make<platform::group>();
    unit->id = "kx_xbar_unit_" + std::to_string(i);
    // Units count from 1, so with a pitch of 160 the first three start at x 0, 160 and 320.
    unit->x = c.xbar_ad_width * (i - 1);
    show_if_in_view(*unit);
    _units.push_back(unit);

    auto bg = unit->make<platform::image>(image_path("ad_xbar/bg_ad.png", false));
    bg->anchor_x = 0;
    bg->y = c.xbar_ad_y;
    // Without an image name, or when no picture comes back, the tile keeps just its background and
    // title.
    if (!record.img.empty())
        if (auto picture = _cache.load_image(record.img, c.xbar_icon_x + 48, c.xbar_icon_y, 0, 0)) unit->insert(picture);

    platform::text_style style;
    style.font = "Helvetica-Bold";
    style.size = 20;
    style.box_width = c.xbar_title_width;
    style.wrap = false;
    style.align = platform::text_align::center;
    auto title = unit->make<platform::text>(shorten_app_name(record.appname, title_chars), style);
    title->fill = {0.2f, 0.2f, 0.24f, 1.0f};
    title->anchor_x = 0;
    title->x = c.xbar_title_x + (i - 1);
    title->y = c.xbar_title_y;

    // The content group holds the unit and the unit holds this listener, so a strong pointer here
    // would close a cycle and keep all three alive after hide().
    std::weak_ptr<platform::group> area = _content;
    unit->add_listener("touch", _life.guard_or(false, [this, area, record](platform::event& ev) {
        if (ev.phase != "ended") return false;
        auto content = area.lock();
        if (!content) return false;
        // Only the part inside the scrolling area shows: a unit half scrolled out is not
        // there to touch beyond its edge.
        platform::point at = content->content_to_local(ev.x, ev.y);
        const xbar_cfg& c = *_cfg;
        if (at.x < 0 || at.y < 0 || at.x > c.xbar_content_width || at.y > c.xbar_content_height) return false;
        click(record);
        return false;
    }));
}

void mod_ad_xbar::click(const ad_record& record) {
    _events.log_event("XbarClick", mod_ads_utils::click_fields(record, _ad_tag));
    _ads_utils.open_ad_url(record);
}

// Scrolls only when there are more units than xbar_show_num. With 5 units and a pitch of 160, the
// first goes from x 0 to -160 in 40 frames and is put at 160 * 4 = 640, right after the last one,
// which has reached 480; the second now stands at 0 and the strip rests.
void mod_ad_xbar::frame_step() {
    if (!_xbar_group || !_cfg) return;
    double n = static_cast<double>(_units.size());
    if (n <= _cfg->xbar_show_num) return;
    if (_stopframes > 0) {
        --_stopframes;
        return;
    }
    for (auto& unit : _units) {
        unit->x -= step;
        if (unit->x <= -_cfg->xbar_ad_width) {
            unit->x = _cfg->xbar_ad_width * (n - 1);
            // The rest takes effect from the next frame: the loop still moves the remaining units
            // by this step, which keeps the spacing between them.
            _stopframes = rest_frames;
        }
        show_if_in_view(*unit);
    }
}

// Strict comparisons leave out units that merely touch an edge: with a content width of 480 and a
// pitch of 160, x 480 is not drawn, while 476 and -156 are.
void mod_ad_xbar::show_if_in_view(platform::display_object& unit) const {
    // The mask hides a unit outside the scrolling area; not drawing it spares the frame.
    unit.visible = unit.x < _cfg->xbar_content_width && unit.x + _cfg->xbar_ad_width > 0;
}

// Also works with no bar up, which show() and the destructor rely on. The listener goes first, so
// no frame step can follow for a bar being taken down.
void mod_ad_xbar::hide() {
    _frame_listener.reset();
    if (_xbar_group) _xbar_group->remove_self();
    _xbar_group.reset();
    _content.reset();
    _units.clear();
}

}  // namespace kx
