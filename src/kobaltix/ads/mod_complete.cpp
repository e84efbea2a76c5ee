/*
 * Shows the all-levels-complete popup and binds single records of the same list to buttons
 * supplied by a game. show stores the close callback in mod_complete and hands the options to the
 * popup manager; scene_complete then builds its rows from the module's list and, on closing, takes
 * the callback back. Presses on a row or a bound button play the click sound, log the click and
 * open the link through process_link. The dialog holds no copy of the callback, so the module must
 * outlive the popup.
 */
#include "kobaltix/ads/mod_complete.h"

#include "kobaltix/core/syscfg.h"

#include "kobaltix/ads/ad_names.h"
#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ads_utils.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/tui/ui_label.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

namespace kx {

namespace {

constexpr const char* bold_font = "Helvetica-Bold";

void click_event(registry& reg, const ad_record& record) {
    // The popup and the bound buttons count under one place, whatever the caller's tag.
    reg.get<mod_log_event>().log_event("CompleteClick", mod_ads_utils::click_fields(record, "complete"));
}

}  // namespace

mod_complete::mod_complete(registry& reg)
    : _reg(reg), _engine(reg.engine()), _utils(reg.get<mod_utils>()), _ads_data(reg.get<mod_ads_data>()),
      _ads_utils(reg.get<mod_ads_utils>()) {}

// The list is fetched again on each call, so the popup and a later set_complete may see different
// records at the same position.
std::optional<std::vector<ad_record>> mod_complete::_get_more_data() { return _ads_data.find_ad_records("complete"); }

void mod_complete::process_link(const ad_record& record) { _ads_utils.open_ad_url(record); }

// The exchange empties the member before the caller runs the function, so a callback that calls
// show again can store a new one without it being wiped afterwards. A second take gives an empty
// function.
std::function<void()> mod_complete::take_callback() { return std::exchange(_callback, nullptr); }

void mod_complete::show(const nlohmann::json& options, std::function<void()> callback) {
    _reg.get<mod_log_event>().log_event("AllLevelComplete");
    nlohmann::json o = options.is_object() ? options : nlohmann::json::object();
    auto fill = [&](const char* key, double fallback) {
        // A default replaces a value that is missing or cannot be read as a number, while a given
        // 0 is kept. Options that are no object at all start from an empty one, so every key here
        // gets its default.
        if (!to_number(field(o, key))) o[key] = fallback;
    };
    fill("bgalpha", 0.9);
    fill("is_noads", 0);
    fill("appname_font_size", 30);
    fill("appdesc_font_size", 26);
    // Stored before the popup is shown, so it is in place by the time the dialog can close. It
    // replaces any callback still waiting from an earlier show.
    _callback = std::move(callback);
    popup_options p;
    p.isModal = true;
    p.bgalpha = number_or(o["bgalpha"], 0.9);
    p.is_noads = o["is_noads"];
    // The whole normalised object travels with the popup, since add_row reads the font sizes from
    // it.
    p.params = o;
    _reg.get<mgr_popup>().show(dialog_name, p);
}

// index counts from 1. Without a list, or with an index outside it, the result is false and the
// button, labels and icon group are left untouched. Once the record is found the result is true,
// even if its icon could not be loaded.
bool mod_complete::set_complete(const ad_scene&, const std::string&, int index, platform::display_object& button,
                                platform::display_object* title_label, platform::display_object* desc_label,
                                platform::display_object* icon_group, const ad_params& params) {
    auto list = _get_more_data();
    if (!list) return false;
    _binder_options = params.fields.is_object() ? params.fields : nlohmann::json::object();
    if (index < 1 || static_cast<size_t>(index) > list->size()) return false;
    // A copy, because the list is local while the press handler and its delayed open live on after
    // this call.
    const ad_record record = (*list)[static_cast<size_t>(index) - 1];

    platform::listener handler =
        _utils.protect_press_func(press_window_ms, _life.guard_or(true, [this, record](platform::event& ev) {
            if (ev.phase != "ended") return true;
            _reg.get<mgr_audio>().playSound("kobaltix_click");
            // The log entry and the link wait together for the delay, so a press is counted only
            // when its link is about to open. The timer belongs to _life, which ties the wait to
            // the module's lifetime.
            _engine.timers().after(_life.ref(), open_delay_ms, [this, record] {
                click_event(_reg, record);
                process_link(record);
            });
            return true;
        }));
    // A platform button reports presses through its own event handler; any other display object
    // gets the same handler as a touch listener.
    if (auto* b = dynamic_cast<platform::button*>(&button)) b->set_on_event(handler);
    else button.add_listener("touch", handler);

    int titlenum = static_cast<int>(integer_or(field(_binder_options, "titlenum"), default_titlenum));
    // Handles both label classes a layout may use; an object of another class keeps its text.
    auto set_text = [](platform::display_object* label, const std::string& text) {
        if (auto* boxed = dynamic_cast<boxed_label*>(label)) boxed->setText(text);
        else if (auto* t = dynamic_cast<platform::text*>(label)) t->set_text(text);
    };
    if (title_label) set_text(title_label, shorten_app_name(record.appname, titlenum));
    if (desc_label) set_text(desc_label, record.target_desc);
    if (!record.img.empty())
        if (auto icon = _reg.get<mod_ad_cache>().load_image(record.img, 0, 0, record.width, record.height)) {
            // Placed by its top-left corner; the cache centres what it gives.
            double w = record.width > 0 ? record.width : icon->width(), h = record.height > 0 ? record.height : w;
            // Turns the requested corner into a centre: x = 10 with a width of 100 puts the centre
            // at 60. Without a width in the record the loaded icon's own width is used.
            icon->x = number_or(field(_binder_options, "x"), 0) + w / 2;
            icon->y = number_or(field(_binder_options, "y"), 0) + h / 2;
            // The icon goes into the given group or, without one, into the button itself. A target
            // that is not a group leaves the icon out.
            auto* into = dynamic_cast<platform::group*>(icon_group ? icon_group : &button);
            if (into) into->insert(icon);
        }
    return true;
}

// ---- the dialog

scene_complete::scene_complete(registry& reg) : _reg(reg) {}

// Builds the page inside one vertical scroll view: the headings first, then a row for each record,
// and the close button last.
void scene_complete::create_scene(scene_event& ev) {
    nlohmann::json options = field(ev.data, "params");
    auto& eng = _reg.engine();
    auto& utils = _reg.get<mod_utils>();
    auto& lang = _reg.get<mgr_lang>();
    double W = eng.content_width(), H = eng.content_height();

    platform::scroll_view_options so;
    so.id = "kx_complete_scroll";
    so.width = W;
    so.height = H;
    so.scroll_width = W;
    so.scroll_height = H;
    so.scroll_horizontal = false;
    so.bounces = false;
    _scroll = std::make_shared<platform::scroll_view>(eng, so);
    _scroll->anchor_x = _scroll->anchor_y = 0;
    view()->insert(_scroll);
    auto& content = *_scroll->content();

    platform::button_options shut;
    shut.id = "kx_complete_close";
    shut.file_default = eng.files().path_for(utils.get_kobaltix_image_path("scn_complete/btn_close.png"));
    shut.file_over = eng.files().path_for(utils.get_kobaltix_image_path("scn_complete/btn_close_o.png"));
    // The handler keeps a weak reference, so the button does not keep its own dialog alive, and a
    // press that arrives after the dialog is gone does nothing.
    platform::object_ref me = weak_from_this();
    shut.on_event = utils.protect_press_func(mod_complete::press_window_ms, [this, me](platform::event& e) {
        if (e.phase == "ended" && !me.expired()) close();
        return true;
    });
    auto close_button = platform::make_button(eng, std::move(shut));
    // Half the button's size in from the edges sets it flush in the top right corner: with W = 640
    // and a width of 80, x is 600.
    close_button->x = W - close_button->look_width() / 2;
    close_button->y = close_button->look_height() / 2;

    // The language key doubles as the object's id, so renaming a key changes both.
    auto text = [&](const char* key, double y, double box_h, double size) {
        platform::text_style st;
        st.font = bold_font;
        st.size = size;
        st.box_width = 550;
        st.box_height = box_h;
        st.align = platform::text_align::center;
        auto t = content.make<platform::text>(lang.getString(key), st);
        t->id = key;
        t->x = W / 2;
        t->y = y;
        return t;
    };
    auto title = text("lbl_complete_title", 100, 100, 52);
    auto desc1 = text("lbl_complete_desc1", 150, 50, 32);
    auto desc2 = text("lbl_complete_desc2", 275, 200, 32);

    auto list = _reg.get<mod_complete>()._get_more_data();
    // Without a list the second description is hidden and the other two texts move to the middle
    // of the screen, one just above it and one just below. A list that is present but empty keeps
    // the normal layout, with no rows.
    if (!list) {
        desc2->visible = false;
        title->y = H / 2 - title->height() / 2;
        desc1->y = H / 2 + desc1->height() / 2;
    } else {
        for (size_t i = 0; i < list->size(); ++i) add_row(content, (*list)[i], static_cast<int>(i) + 1, options);
    }
    // Above the rows, where the corner keeps it.
    content.insert(close_button);
}

void scene_complete::add_row(platform::group& into, const ad_record& record, int i, const nlohmann::json& options) {
    auto& eng = _reg.engine();
    auto& utils = _reg.get<mod_utils>();
    double W = eng.content_width();
    double name_size = number_or(field(options, "appname_font_size"), 30);
    double desc_size = number_or(field(options, "appdesc_font_size"), 26);

    platform::button_options b;
    b.id = "kx_complete_row_" + std::to_string(i);
    b.file_default = eng.files().path_for(utils.get_kobaltix_image_path("scn_complete/btn_ad.png"));
    b.file_over = eng.files().path_for(utils.get_kobaltix_image_path("scn_complete/btn_ad_o.png"));
    // The handler captures the registry and a copy of the record, not the dialog, so it does not
    // rely on the scene object when pressed.
    registry* reg = &_reg;
    b.on_event = utils.protect_press_func(mod_complete::press_window_ms, [reg, record](platform::event& e) {
        if (e.phase != "ended") return true;
        reg->get<mgr_audio>().playSound("kobaltix_click");
        click_event(*reg, record);
        reg->get<mod_complete>().process_link(record);
        return true;
    });
    auto button = platform::make_button(eng, std::move(b));
    double bw = button->look_width(), bh = button->look_height();
    button->x = W / 2;
    // Rows are spaced by half the button's height plus the gap. With a height of 140 the step is
    // 130, so the rows stand at 325, 455 and 585.
    button->y = scene_complete::first_row_y + (bh / 2 + scene_complete::row_gap) * (i - 1);
    into.insert(button);
    double left = button->x - bw / 2, bottom = button->y + bh / 2;

    // The icon and the name belong to the row, so a touch on them is the row's; the button's
    // children stand around its centre.
    if (!record.img.empty())
        if (auto icon = _reg.get<mod_ad_cache>().load_image(record.img, 72 - bw / 2, 0, record.width, record.height))
            button->insert(icon);

    // The icon's centre is 72 from the row's left edge, and the text starts 10 past the icon's
    // right side: for a width of 100 that is left + 132.
    double text_x = left + 72 + record.width / 2 + 10;
    // The platform's older graphics generation places a text by its top centre.
    const double text_anchor_x = _reg.get<syscfg>().graphic2() ? 0 : 0.5;
    platform::text_style ns;
    ns.font = bold_font;
    ns.size = name_size;
    // The lower limit of 1 keeps the text box positive when the button is narrow or the
    // description font is large.
    ns.box_width = std::max(1.0, bw - 144);
    ns.box_height = std::max(1.0, bh - desc_size);
    auto name = button->make<platform::text>(shorten_app_name(record.appname, mod_complete::default_titlenum), ns);
    name->id = "kx_complete_name_" + std::to_string(i);
    name->fill = {0.25f, 0.25f, 0.28f, 1.0f};
    name->anchor_x = text_anchor_x;
    name->anchor_y = 0;
    // The name is a child of the button, so the content position is made relative to the button's
    // centre. The description below is a child of the content and uses text_x as it is.
    name->x = text_x - button->x;
    name->y = 16 - bh / 2;

    if (!record.target_desc.empty()) {
        platform::text_style ds;
        ds.size = desc_size;
        ds.box_width = 400;
        auto desc = into.make<platform::text>(record.target_desc, ds);
        desc->fill = {1, 1, 1, 1};
        desc->anchor_x = text_anchor_x;
        desc->anchor_y = 0;
        desc->x = text_x;
        // Set after the text exists, because its height depends on how the words wrap. A longer
        // description grows upwards and its lower edge stays 16 above the row's bottom.
        desc->y = bottom - desc->height() - 16;
    }
}

void scene_complete::close() {
    // A second press while the popup is hiding would play the sound and hide it again; the flag is
    // never reset, as each showing has its own dialog.
    if (_closing) return;
    _closing = true;
    _reg.get<mgr_audio>().playSound("kobaltix_click");
    _reg.get<mgr_popup>().hide(this);
    if (auto callback = _reg.get<mod_complete>().take_callback())
        _reg.get<mod_utils>().safe_call("scene_complete.call_back_func", {}, callback);
}

// The scroll view may be missing if the scene was never built, hence the test.
void scene_complete::destroy_scene(scene_event&) {
    if (_scroll) _scroll->remove_self();
    _scroll.reset();
}

}  // namespace kx
