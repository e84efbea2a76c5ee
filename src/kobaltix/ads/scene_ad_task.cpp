#include "kobaltix/ads/scene_ad_task.h"

#include "kobaltix/ads/ad_reward.h"
#include "kobaltix/ads/mod_ad_cache.h"
#include "kobaltix/ads/mod_ad_task.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_appinfo.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "platform/controls/button.h"
#include "platform/controls/table_view.h"
#include "platform/services/engine.h"

namespace kx {

namespace {

constexpr const char* bold_font = "HelveticaNeue-Bold";
constexpr platform::color title_green{93 / 255.0f, 195 / 255.0f, 66 / 255.0f, 1};
constexpr platform::color reward_orange{1, 120 / 255.0f, 40 / 255.0f, 1};
constexpr platform::color row_grey{233 / 255.0f, 233 / 255.0f, 233 / 255.0f, 1};
constexpr platform::color black{0, 0, 0, 1};
constexpr double missing_icon_side = 90;

// The picture and button of a row, by the task's method.
struct row_look {
    const char* icon;  // a framework image; null: the method brings its own
    bool icon_styled;
    const char* button;
};

std::optional<row_look> look_of(const std::string& method) {
    if (method == "tko") return row_look{nullptr, true, "ad_task/btn_free"};
    if (method == "tvg") return row_look{"ad_task/spr_task_vidoeads.png", true, "ad_task/btn_play"};
    if (method == "trw") return row_look{nullptr, true, "ad_task/btn_rate"};
    if (method == "tfb") return row_look{"ad_task/spr_task_facebook.png", false, "ad_task/btn_share"};
    return std::nullopt;
}

std::shared_ptr<platform::text> add_text(platform::group& parent, const std::string& s, double size,
                                         platform::color colour, platform::text_style style = {}) {
    style.font = bold_font;
    style.size = size;
    auto t = parent.make<platform::text>(s, style);
    t->fill = colour;
    return t;
}

}  // namespace

scene_ad_task::scene_ad_task(registry& reg) : _reg(reg) {}

mod_ad_task& scene_ad_task::slot() const { return _reg.get<mod_ad_task>(); }

std::string scene_ad_task::image(const std::string& name, bool styled) const {
    auto& utils = _reg.get<mod_utils>();
    return utils.path_for_file_safe(utils.get_kobaltix_image_path(name, styled ? _style : std::string()));
}

void scene_ad_task::create_scene(scene_event& ev) {
    const nlohmann::json& params = field(ev.data, "params");
    _style = text_or(field(params, "style"));
    _close_callback = slot().take_close_callback();
    slot().set_task_list_showed(true);
    _reg.get<mod_ads>().ad_banner_pause();

    auto& eng = _reg.engine();
    double w = eng.content_width(), h = eng.content_height();
    auto& utils = _reg.get<mod_utils>();
    panel_options panel;
    panel.image_width = 240;
    panel.image_height = 240;
    utils.create_9sprite(view().get(), utils.get_kobaltix_image_path("bg_popup_rect.png", _style), w, h, 100, 100,
                         100, 100, panel);

    auto title = add_text(*view(), _reg.get<mgr_lang>().getString("lbl_task_title"), 32, title_green);
    title->id = "lbl_task_title";
    title->x = w / 2;
    title->y = 50;
    auto line = view()->make<platform::image>(image("spr_line.png"));
    line->image_width = w;
    line->image_height = 4;
    line->x = w / 2;
    line->y = 100;
    add_close_button(w);
    add_list(w, h);
}

void scene_ad_task::add_close_button(double w) {
    platform::button_options o;
    o.id = "btn_task_close";
    o.x = w - 50;
    o.y = 50;
    o.file_default = image("ad_task/btn_close.png");
    o.file_over = image("ad_task/btn_close_o.png");
    o.on_event = _reg.get<mod_utils>().protect_press_func(close_window_ms, _life.guard_or(true, [this](platform::event& ev) {
        if (ev.phase != "ended") return true;
        _reg.get<mgr_audio>().playSound("kobaltix_click");
        auto callback = _close_callback;
        bool closed = !_hidden;
        hide();
        if (closed && callback) _reg.get<mod_utils>().scall(callback);
        return true;
    }));
    view()->insert(platform::make_button(_reg.engine(), std::move(o)));
}

void scene_ad_task::add_list(double w, double h) {
    platform::table_view_options o;
    o.id = "tbl_task";
    o.x = 0;
    o.y = 100;
    o.width = w;
    o.height = h - 150;
    o.on_row_render = _life.guard([this](platform::table_row_event& row) { draw_row(row); });
    auto release = _reg.get<mod_utils>().protect_release_func(row_window_ms, _life.guard([this](platform::event& ev) {
        if (ev.phase != "release") return;
        size_t index = static_cast<size_t>(integer_or(field(ev.data, "index")));
        const auto& tasks = slot().task_data();
        _reg.get<mgr_audio>().playSound("kobaltix_click");
        start(index < tasks.size() ? tasks[index] : nlohmann::json::object());
    }));
    o.on_row_touch = [release](platform::table_row_event& row) {
        platform::event ev;
        ev.phase = row.phase;
        ev.data["index"] = row.index;
        release(ev);
    };
    _list = std::make_shared<platform::table_view>(_reg.engine(), std::move(o));
    // Placed by its top-left corner, under the title's line.
    _list->anchor_x = _list->anchor_y = 0;
    view()->insert(_list);
    if (!_reg.get<mod_utils>().is_graphic2()) _list->mask = platform::mask_info{image("mask_task.png"), w / 2, (h - 150) / 2};
    const auto& tasks = slot().task_data();
    for (size_t i = 0; i < tasks.size(); ++i) _list->insert_row({.height = row_height, .row_color = row_grey});
}

void scene_ad_task::draw_row(platform::table_row_event& row) {
    const auto& tasks = slot().task_data();
    if (row.index >= tasks.size()) return;
    const nlohmann::json r = tasks[row.index];
    std::string method = text_or(field(r, "ad_method"));
    auto look = look_of(method);
    auto reward = reward_of(r);
    if (!look || !reward) return;
    auto& g = *row.row;
    const double rw = row.width, rh = row.height;

    // The icon.
    platform::object_ptr icon;
    double icon_w = 0, icon_h = 0;
    if (method == "tko") {
        icon_w = number_or(field(r, "width"));
        icon_h = number_or(field(r, "height"));
        icon = _reg.get<mod_ad_cache>().load_image(text_or(field(r, "img")), 30 + icon_w / 2, rh / 2, icon_w, icon_h);
        if (icon) g.insert(icon);
    } else {
        std::string path = look->icon ? image(look->icon, look->icon_styled)
                                      : _reg.get<mod_utils>().path_for_file_safe("Icon-xhdpi.png");
        auto picture = g.make<platform::image>(path);
        icon_w = picture->width();
        icon_h = picture->height();
        // A picture that could not be read keeps its room, so the texts stay apart.
        if (icon_w <= 0 || icon_h <= 0) icon_w = icon_h = missing_icon_side;
        picture->x = 30 + icon_w / 2;
        picture->y = rh / 2;
    }

    // The button.
    platform::button_options b;
    b.id = "btn_task_" + std::to_string(row.index);
    b.file_default = image(std::string(look->button) + ".png");
    b.file_over = image(std::string(look->button) + "_o.png");
    if (method == "trw") b.label_color = {1, 1, 1, 1};
    b.on_event = _reg.get<mod_utils>().protect_press_func(row_window_ms, _life.guard_or(true, [this, r, method](platform::event& ev) {
        if (ev.phase != "ended") return true;
        _reg.get<mgr_audio>().playSound("kobaltix_click");
        // The share row's button only answers the press.
        if (method != "tfb") start(r);
        return true;
    }));
    auto button = platform::make_button(_reg.engine(), std::move(b));
    double button_w = button->width();
    button->x = rw - 30 - button_w / 2;
    button->y = rh / 2;
    g.insert(button);

    // The title and the reward under it.
    std::string title;
    if (method == "tko") title = "Install " + text_or(field(r, "appname"));
    else if (method == "tvg") title = "Watch Video Ads";
    else if (method == "trw")
        title = "Rate " + mod_utils::truncate_app_name(text_or(_reg.get<mod_appinfo>().get_appinfo("target_name")), 20);
    else title = "Share on Facebook";
    double box_w = std::max(0.0, rw - 30 - icon_w - button_w - 30 - 30);
    double box_left = rw / 2 - box_w / 2;
    platform::text_style box;
    box.box_width = box_w;
    box.box_height = icon_h;
    box.align = platform::text_align::left;
    auto label = add_text(g, mod_utils::truncate_app_name(title, 40), 26, black, box);
    label->anchor_x = 0;
    label->anchor_y = 0;
    label->x = box_left;
    label->y = rh / 2 - icon_h / 2;
    auto reward_word = add_text(g, "Reward", 26, reward_orange);
    reward_word->anchor_x = 0;
    reward_word->anchor_y = 0;
    reward_word->x = box_left;
    reward_word->y = rh / 2 + icon_h / 4;
    auto amount = add_text(g, std::to_string(reward->count) + " " + reward->name, 26, reward_orange);
    amount->anchor_x = 1;
    amount->anchor_y = 0;
    amount->x = box_left + box_w;
    amount->y = rh / 2 + icon_h / 4;

    auto line = g.make<platform::image>(image("spr_line.png"));
    line->image_width = _reg.engine().content_width();
    line->image_height = 4;
    line->x = rw / 2;
    line->y = rh - 2;
}

void scene_ad_task::start(const nlohmann::json& record) {
    if (text_or(field(record, "ad_method")) == "tko") confirm_install(record);
    else task(record);
}

void scene_ad_task::confirm_install(const nlohmann::json& record) {
    auto reward = reward_of(record);
    if (!reward) return;
    std::string method = text_or(field(record, "ad_method"));
    nlohmann::json values = reward_placeholders(text_or(field(record, "appname")), *reward);
    const char* plural = reward->count > 1 ? "_pl" : "";
    auto& lang = _reg.get<mgr_lang>();
    std::string key = "task_" + method + "_confirm_";
    _reg.engine().dialogs().show_alert(
        lang.getString(key + "title" + plural, values), lang.getString(key + "content" + plural, values),
        {lang.getString(key + "button", values)}, _life.guard([this, record](const platform::event& ev) {
            // The back key on the confirmation leaves the list as it is.
            if (ev.data.value("action", "") != "clicked") return;
            _reg.get<mod_utils>().scall([&] { task(record); });
        }));
}

void scene_ad_task::task(const nlohmann::json& record) {
    hide();
    auto& tasks = slot();
    bool on_device = !_reg.get<mod_utils>().is_simulator();
    bool video = text_or(field(record, "ad_method")) == "tvg";
    // The slot lives for the run; this popup is gone by the time the task's action starts.
    mod_ad_task* s = &tasks;
    tasks._process_task(record, [s, on_device, video] {
        if (!on_device || video) return;
        s->mask_show();
        s->hide_mask_on_resume();
    });
}

void scene_ad_task::hide() {
    if (_hidden) return;
    _hidden = true;
    slot().set_task_list_showed(false);
    _reg.get<mgr_popup>().hide(this);
    _reg.get<mod_ads>().ad_banner_resume();
}

void scene_ad_task::destroy_scene(scene_event&) {
    _life.end();
    _list.reset();
}

}  // namespace kx
