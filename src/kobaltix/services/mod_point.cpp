#include "kobaltix/services/mod_point.h"

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/dialogs/mod_alert.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"

#include <algorithm>
#include <cmath>

namespace kx {

mod_point::mod_point(registry& reg)
    : _reg(reg), _log(reg.get<log>()), _utils(reg.get<mod_utils>()),
      _iap(reg.get<mod_iap>()), _appinfo(reg.get<mod_appinfo>()) {}

// ---- spending

bool mod_point::spend_point(const nlohmann::json& price, spend_options options) {
    _call_back_func = std::move(options.call_back_func);
    auto cost = to_amount(price);
    if (!cost) {
        // A price that is no amount is the content's mistake, not the player's: no alert.
        _log.error("mod_point.spend_point the price is no amount", price);
        report(false);
        return false;
    }
    std::optional<int64_t> held = _iap.iap_get_var(coins);
    if (!held || *held < *cost) {
        not_enough(options.lbl_not_enough);
        report(false);
        return false;
    }
    _iap.iap_set_var(coins, *held - *cost);
    report(true);
    return true;
}

void mod_point::report(bool succeeded) {
    platform::event ev = make_kobaltix_event("kpoint", "spend_point", {{"is_succeed", succeeded}});
    spend_callback callback = _call_back_func;  // the callback may start another spend
    _utils.scall(callback, ev);
    _utils.dispatch_event_to_all_scene_and_popup(ev);
}

void mod_point::not_enough(const std::optional<std::string>& text) {
    if (to_number(_appinfo.get_appparams("point_not_enough_showalert")) == 0.0) return;
    std::string content = text ? *text : _reg.get<mgr_lang>().getString("lbl_point_not_enough");
    _utils.delay_scall(_life.guard([this, content] { _reg.get<mod_alert>().show_alert("", content, {"OK"}); }));
}

// ---- the balance label

double mod_point::count_y(double background_height, double font_size) const {
    // The store's font renders sit differently in the line: on the Android stores the
    // count is raised to a third of the free height, elsewhere it is centred.
    std::string target = _utils.get_target();
    double share = (target == "google" || target == "amazon") ? 3 : 2;
    return (background_height - font_size) / share;
}

platform::color mod_point::count_color(const std::vector<double>& c) const {
    double unit = _utils.is_graphic2() ? 1 : 255;
    auto at = [&](size_t i) { return static_cast<float>((i < c.size() ? c[i] : unit) / unit); };
    if (c.size() < 3) return {1, 1, 1, 1};
    return {at(0), at(1), at(2), at(3)};
}

void mod_point::point_set_label(platform::group& group, const point_label_options& options) {
    while (group.num_children() > 0) group.child(group.num_children() - 1)->remove_self();

    auto& res = _reg.get<mgr_res>();
    auto bg = res.newImage(_utils.get_kobaltix_image_path(background_image, options.style));
    double bg_w = 0, bg_h = 0;
    if (bg) {
        bg->anchor_x = 0;
        bg->anchor_y = 0;
        bg->x = 0;
        bg->y = 0;
        group.insert(bg);
        bg_w = bg->width();
        bg_h = bg->height();
    }

    platform::text_style style;
    style.font = options.font;
    style.size = options.fontSize;
    style.box_width = std::max(0.0, bg_w - bg_h);
    style.align = platform::text_align::left;
    auto count = std::make_shared<platform::text>(std::to_string(_iap.iap_get_var(coins).value_or(0)), style);
    count->anchor_x = 0;
    count->anchor_y = 0;
    count->x = bg_h + text_gap;
    // The older graphics placed a text by its top-left point and centred it by its own
    // height; the newer ones go by the font size.
    count->y = _utils.is_graphic2() ? count_y(bg_h, options.fontSize) : (bg_h - count->height()) / 2;
    count->fill = count_color(options.fontColor);
    group.insert(count);
}

std::string mod_point::_get_point_title(const nlohmann::json& amount) const {
    bool one = to_number(amount) == 1.0;
    return text_or(amount) + " " + text_or(_appinfo.get_appinfo(one ? "reward_name" : "reward_name_pl"));
}

}  // namespace kx
