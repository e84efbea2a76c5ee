/*
 * Shows the other apps from the "more" ad list, either through the native extension or as a house
 * panel built here. show loads the records and chooses; _create_obj builds the panel and slides it
 * in, render_row fills the rows from _more_data by index, and hide slides it out. Two flags track
 * the house panel: _open ends when a close begins, _show_out only when the slide-out has finished.
 * show pauses the banner and sets the busy state before building, and hide undoes both, so the two
 * must stay paired.
 */
#include "kobaltix/ads/mod_ad_more.h"

#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/dialogs/mod_busy.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/services/mod_log_event.h"
#include "platform/controls/button.h"
#include "platform/core/image_info.h"
#include "platform/services/engine.h"

#include <algorithm>

namespace kx {

namespace {

constexpr const char* bold_font = "Helvetica-Bold";

// Takes channels from 0 to 255 and gives them as 0 to 1, opaque: 60 becomes about 0.235.
platform::color rgb(double r, double g, double b) {
    return {static_cast<float>(r / 255), static_cast<float>(g / 255), static_cast<float>(b / 255), 1.0f};
}

}  // namespace

mod_ad_more::mod_ad_more(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()), _ads_data(reg.get<mod_ads_data>()),
      _ads_utils(reg.get<mod_ads_utils>()), _cache(reg.get<mod_ad_cache>()), _busy(reg.get<mod_busy>()),
      _kxext(reg.get<mod_kxext>()), _events(reg.get<mod_log_event>()) {}

// The slides go first, since the end of the slide-out works on this object's members.
mod_ad_more::~mod_ad_more() {
    _engine.timers().cancel_owned_by(_life.key());
    if (_obj) _obj->remove_self();
}

// styled picks the variant for the style of the last show's params; otherwise an empty style is
// passed.
std::string mod_ad_more::image_path(const std::string& name, bool styled) {
    return _engine.files().path_for(_utils.get_kobaltix_image_path(name, styled ? _params.style : std::string()));
}

void mod_ad_more::banner(bool pause) {
    // Through the hub, so the banner slot in place is the one paused.
    auto* hub = _reg.bound_as<ads_hub>(ads_hub::bound_name);
    if (!hub) return;
    if (pause) hub->ad_banner_pause();
    else hub->ad_banner_resume();
}

// The key for the play time is a parameter because the two kinds of list report it under different
// names, "playsecond" and "playseconds".
void mod_ad_more::log_show(const ad_scene& scene, const std::string& button_name, const char* more_type,
                           const char* seconds_key) {
    nlohmann::json fields = {{"button_name", button_name}, {"ad_tag", _ad_tag}, {"more_type", more_type},
                             {seconds_key, _utils.get_play_seconds()}, {"max_level", _utils.get_max_level()}};
    // A dialog names itself; a screen carries no name, and the field stays out.
    if (auto* dialog = dynamic_cast<dlg_scene*>(scene.object()); dialog && !dialog->sceneName().empty())
        fields["scene_name"] = dialog->sceneName();
    _events.log_event("ShowMoreApps", fields);
}

void mod_ad_more::show(const ad_scene& scene, const std::string& button_name, const std::string& tag,
                       const ad_params& params) {
    std::optional<nlohmann::json> list = _ads_data.get_ad_list("more");
    if (!list || !list->is_array()) return;
    _ad_tag = tag;
    _params = params;
    _more_data.clear();
    for (const auto& r : *list)
        if (r.is_object()) _more_data.push_back(ad_record::from_json(r));

    // A single record with the method "mcb" sends the whole request to the extension; the house
    // list is then not built, whatever the other records say.
    bool network = std::any_of(_more_data.begin(), _more_data.end(),
                               [](const ad_record& r) { return r.ad_method == "mcb"; });
    if (network) {
        log_show(scene, button_name, "chartboost", "playsecond");
        _kxext.ad_moreapps_show();
        return;
    }
    // Returning before the banner and busy calls matters: a second show while the panel is up or
    // sliding out would otherwise add a pause that no hide matches.
    if (_show_out) return;
    log_show(scene, button_name, "kobaltix", "playseconds");
    banner(true);
    _busy.set_busy(true);
    _create_obj();
}

void mod_ad_more::_create_obj() {
    double W = _engine.content_width(), H = _engine.content_height();
    _show_out = true;
    _open = true;
    // A list still sliding out makes way for the new one.
    _engine.timers().cancel_transition(_hide_ani);
    if (_obj) _obj->remove_self();
    _obj = _engine.stage()->make<platform::group>();
    _obj->id = "kx_moreapps";
    // Everything beneath is covered: a touch that misses the rows goes no further.
    _obj->hit_testable = true;
    auto swallow = [](platform::event&) { return true; };
    _obj->add_listener("touch", swallow);
    _obj->add_listener("tap", swallow);

    std::string panel = image_path("bg_popup_rect.png", true);
    panel_options size;
    // When the file's size can't be read, the panel options keep their defaults.
    if (auto natural = platform::read_image_size(panel)) {
        size.image_width = natural->width;
        size.image_height = natural->height;
    }
    _utils.create_9sprite(_obj.get(), panel_image(_utils.get_kobaltix_image_path("bg_popup_rect.png", _params.style)),
                          W, H, 100, 100, 100, 100, size);

    platform::text_style title_style;
    title_style.font = bold_font;
    title_style.size = 50;
    title_style.align = platform::text_align::center;
    auto title = _obj->make<platform::text>("More Apps", title_style);
    title->id = "kx_moreapps_title";
    title->fill = rgb(60, 143, 228);
    title->x = W / 2;
    title->y = title_height / 2;
    auto rule = _obj->make<platform::image>(image_path("spr_line.png", true));
    rule->image_width = W;
    rule->image_height = 4;
    rule->x = W / 2;
    rule->y = title_height;

    platform::button_options close;
    close.id = "kx_moreapps_close";
    close.x = W - 50;
    close.y = 50;
    close.file_default = image_path("ad_more/btn_close.png", true);
    close.file_over = image_path("ad_more/btn_close_o.png", true);
    // Acts on "ended" alone but reports each phase as handled; guard_or supplies the same answer,
    // true, once the module is gone.
    close.on_event = _life.guard_or(true, [this](platform::event& ev) {
        if (ev.phase != "ended") return true;
        _reg.get<mgr_audio>().playSound("kobaltix_click");
        hide();
        return true;
    });
    _obj->insert(platform::make_button(_engine, std::move(close)));

    platform::table_view_options o;
    o.id = "kx_moreapps_list";
    o.x = 0;
    o.y = title_height;
    o.width = W;
    o.height = H - title_height;
    o.on_row_render = _life.guard([this](platform::table_row_event& ev) { render_row(ev); });
    // A release on the row opens the ad just as the price button does. This is also the way to
    // open an installed app, whose mark has no handler.
    o.on_row_touch = _life.guard([this](platform::table_row_event& ev) {
        if (ev.phase != "release" || ev.index >= _more_data.size()) return;
        click(_more_data[ev.index]);
    });
    _list = platform::make_table_view(_engine, std::move(o));
    // With the anchor at 0 the position (0, title_height) means the list's top-left corner, right
    // under the title.
    _list->anchor_x = _list->anchor_y = 0;
    _obj->insert(_list);
    // Rows go in in the order of _more_data, since drawing and touch both use the row's index to
    // find its record.
    for (size_t i = 0; i < _more_data.size(); ++i)
        _list->insert_row({.height = row_height, .row_color = rgb(233, 233, 233), .data = static_cast<int64_t>(i)});
    if (!_utils.is_graphic2())
        _list->mask = platform::mask_info{image_path("mask_popup_roundrect.png", false), W / 2, (H - title_height) / 2,
                                          W / 596, (H - title_height) / 444};

    _engine.timers().cancel_transition(_show_ani);
    // Starts one full content height above the screen and slides down to 0.
    _obj->y = -H;
    platform::transition_params in;
    in.time = slide_ms;
    in.y = 0;
    _show_ani = _engine.timers().to(_life.ref(), _obj, std::move(in));
    // The dim of the busy overlay stays beneath the list; only its spinner goes.
    _engine.dialogs().set_activity_indicator(false);
}

// Makes the right-hand part of a row without placing it. The width goes back through the reference
// because render_row needs it both to place the control and to see how much room is left for the
// name.
platform::object_ptr mod_ad_more::row_control(const ad_record& record, double& width) {
    if (_ads_utils.is_installed(record.aid)) {
        auto mark = std::make_shared<platform::image>(image_path("ad_more/spr_installed.png", false));
        width = mark->width();
        return mark;
    }
    platform::button_options b;
    b.id = "kx_moreapps_price";
    b.file_default = image_path("ad_more/btn_item.png", true);
    b.file_over = image_path("ad_more/btn_item_o.png", true);
    b.label = record.price.empty() ? "Free" : record.price;
    b.font = bold_font;
    b.font_size = 26;
    b.label_color = {1, 1, 1, 1};
    // The handler holds its own copy of the record, so the button keeps its ad even after show has
    // refilled _more_data.
    b.on_event = _life.guard_or(true, [this, record](platform::event& ev) {
        if (ev.phase == "ended") click(record);
        return true;
    });
    auto button = platform::make_button(_engine, std::move(b));
    width = button->look_width();
    return button;
}

// Called by the table view for a row to draw. The index is checked because _more_data is refilled
// by show, apart from the rows.
void mod_ad_more::render_row(platform::table_row_event& ev) {
    if (ev.index >= _more_data.size() || !ev.row) return;
    const ad_record& record = _more_data[ev.index];
    double RW = ev.width, RH = ev.height, W = _engine.content_width();
    if (!record.img.empty())
        if (auto picture = _cache.load_image(record.img, margin + record.width / 2, RH / 2, record.width, record.height)) {
            // A record lacking either size leaves the image at its natural size.
            if (auto* img = dynamic_cast<platform::image*>(picture.get()); img && record.width > 0 && record.height > 0) {
                img->image_width = record.width;
                img->image_height = record.height;
            }
            ev.row->insert(picture);
        }

    double control_w = 0;
    auto control = row_control(record, control_w);
    // In a row 640 wide, a control of 120 is centred at 550 and ends at 610, one margin from the
    // edge.
    control->x = RW - margin - control_w / 2;
    control->y = RH / 2;
    ev.row->insert(control);

    platform::text_style name_style;
    name_style.font = bold_font;
    name_style.size = 28;
    // For a row of 640, a picture of 100 and a control of 120 the name gets 300. The lower bound
    // of 1 keeps the box width positive when picture and control take up the row.
    name_style.box_width = std::max(1.0, RW - margin - record.width - control_w - margin - 60);
    name_style.align = platform::text_align::center;
    auto name = ev.row->make<platform::text>(record.appname, name_style);
    name->fill = {0, 0, 0, 1};
    name->x = RW / 2;
    name->y = RH / 2;

    auto rule = ev.row->make<platform::image>(image_path("spr_line.png", true));
    rule->image_width = W;
    rule->image_height = 4;
    rule->x = W / 2;
    rule->y = RH;
}

void mod_ad_more::click(const ad_record& record) {
    _events.log_event("ClickMoreApps", mod_ads_utils::click_fields(record, _ad_tag));
    _ads_utils.open_ad_url(record);
}

// Starts the slide-out and returns at once; the banner and the busy state are given back now,
// while the group and _show_out last until the slide ends.
void mod_ad_more::hide() {
    // One close per opening: the close button pressed twice, or a close from the hub
    // meeting it, resumes the banner once and leaves the next pause to count.
    if (!_open) return;
    _open = false;
    _busy.set_busy(false);
    _engine.timers().cancel_transition(_hide_ani);
    // A slide-in still running is stopped, or two transitions would move the same y in opposite
    // directions.
    _engine.timers().cancel_transition(_show_ani);
    platform::transition_params out;
    out.time = slide_ms;
    out.y = -_engine.content_height();
    std::weak_ptr<platform::group> closing = _obj;
    out.on_complete = _life.guard([this, closing] {
        auto group = closing.lock();
        if (!group) return;
        group->remove_self();
        // Only the group that is still current may clear the state; an older one just leaves the
        // stage.
        if (_obj != group) return;
        _obj.reset();
        _list.reset();
        _show_out = false;
    });
    if (_obj) _hide_ani = _engine.timers().to(_life.ref(), _obj, std::move(out));
    banner(false);
}

}  // namespace kx
