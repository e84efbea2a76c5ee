/*
 * Asks for one line of text in a modal dialog. input_prompts parks the caller's params under a
 * number and sends that number through the popup manager; create_scene trades it back for the
 * params while show is still running, then builds panel, field and buttons. A button press records
 * its id and, for "btn_ok", the text, removes the field and requests the hide; the matching
 * callback runs later, from did_exit_scene.
 */
#include "kobaltix/dialogs/mod_input_prompt.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

namespace kx {

namespace {

constexpr const char* bold_font = "Helvetica-Bold";
constexpr const char* system_font = "Helvetica";

std::shared_ptr<platform::text> centred_text(const std::string& s, const char* font, double size, double x, double y) {
    platform::text_style st;
    st.font = font;
    st.size = size;
    st.wrap = false;
    auto t = std::make_shared<platform::text>(s, st);
    t->x = x;
    t->y = y;
    return t;
}

}  // namespace

// ---- input_prompts

mgr_popup* input_prompts::popups() {
    // Found when used: a game that brings its own manager must not get the framework's too.
    if (_reg.is_bound("mgr_popup")) return _reg.bound_as<mgr_popup>("mgr_popup");
    if (!_reg.is_known(mgr_popup::module_name)) return nullptr;
    return &_reg.get<mgr_popup>();
}

void input_prompts::show(prompt_params params) {
    mgr_popup* popup = popups();
    if (!popup) return;
    int64_t id = _next_id++;
    // Must be stored before popup->show, since the dialog claims the entry during that call. After
    // a successful claim the erase below finds nothing and does no harm.
    _waiting[id] = std::move(params);
    popup_options o;
    o.isModal = true;
    o.bgalpha = 0;
    o.params = {{"prompt", id}};
    popup->show(dialog_name, o);
    // A refused show never claims its callbacks.
    _waiting.erase(id);
}

// Hands the params over once, by moving them out and erasing the entry. A repeated claim, an
// unknown number or an id that is no integer yields empty params, so the dialog opens without
// texts or callbacks.
prompt_params input_prompts::claim(const nlohmann::json& id) {
    auto key = to_integer(id);
    if (!key) return {};
    auto it = _waiting.find(*key);
    if (it == _waiting.end()) return {};
    prompt_params p = std::move(it->second);
    _waiting.erase(it);
    return p;
}

// ---- mod_input_prompt

mod_input_prompt::mod_input_prompt(registry& reg) : _reg(reg) {}

void mod_input_prompt::create_scene(scene_event& ev) {
    _params = _reg.get<input_prompts>().claim(field(field(ev.data, "params"), "prompt"));
    auto& eng = _reg.engine();
    double W = eng.content_width(), H = eng.content_height();
    // Centred across, and 140 above the middle: content of 640 by 960 gives px = (640 - 550) / 2 =
    // 45 and py = 480 - 170 - 140 = 170.
    double px = (W - panel_width) / 2, py = H / 2 - panel_height / 2 - 140;

    alertGroup = std::make_shared<platform::group>();
    alertGroup->x = px;
    alertGroup->y = py;
    auto panel = alertGroup->make<platform::rounded_rect>(panel_width, panel_height, 12);
    panel->anchor_x = panel->anchor_y = 0;
    panel->fill = platform::color::from_255(16, 35, 85);
    panel->stroke = platform::color::from_255(180, 180, 180);
    panel->stroke_width = 5;
    panel->alpha = 0.95;
    alertGroup->insert(centred_text(_params.title, bold_font, 50, panel_width / 2, 40));
    alertGroup->insert(centred_text(_params.msg, system_font, 40, panel_width / 2, 100));
    view()->insert(alertGroup);

    text_params tp;
    tp.textColor = {55, 35, 5, 255};
    // The field does not inherit the group's position, so px and py are added here again; the 30
    // on either side leaves it 490 wide.
    tp.bounds = {px + 30, py + 150, panel_width - 60, 60};
    tp.font = field_font;
    tp.align = "left";
    tp.size = 40;
    tp.focusKeyboard = true;
    inputText = _reg.get<ui_text>().newText(tp);
    // Over the panel in content coordinates, outside the dialog's view.
    eng.stage()->insert(inputText);
    build_buttons(px, py);
}

void mod_input_prompt::build_buttons(double px, double py) {
    auto& eng = _reg.engine();
    _buttons = std::make_shared<platform::group>();
    // Held weakly because the dialog owns _buttons, whose listeners would otherwise own the dialog
    // and keep both alive for ever.
    std::weak_ptr<platform::display_object> self = weak_from_this();
    auto listener = [self](platform::event& e) {
        auto alive = self.lock();
        return alive ? static_cast<mod_input_prompt&>(*alive).on_button(e) : true;
    };
    double at = 0;
    for (auto [id, label] : {std::pair{"btn_ok", "Ok"}, std::pair{"btn_cancel", "Cancel"}}) {
        platform::button_options o;
        o.id = id;
        o.x = at;
        o.label = label;
        o.font = bold_font;
        o.font_size = 44;
        o.label_color = platform::color::from_255(255, 255, 255);
        o.label_over_color = platform::color::from_255(150, 170, 220);
        o.text_only = true;
        o.on_event = listener;
        _buttons->insert(platform::make_button(eng, o));
        at += 266;
    }
    // The row's extent depends on its labels, so it is measured once both buttons are in. Bounds
    // from -30 to 330 have their middle at 150, which makes x = px + 275 - 150; the lower edge
    // lands 40 above the panel's bottom.
    platform::box b = _buttons->local_bounds();
    _buttons->x = px + panel_width / 2 - (b.x_min + b.x_max) / 2;
    _buttons->y = py + panel_height - 40 - b.y_max;
    view()->insert(_buttons);
}

bool mod_input_prompt::on_button(platform::event& ev) {
    // A non-empty exitByButtonName means a button has already answered, so a second press during
    // the fade neither changes the answer nor hides again.
    if (ev.phase != "ended" || !ev.target || !exitByButtonName.empty()) return true;
    const std::string& id = ev.target->id;
    // The text has to be read before clearRes drops the field.
    if (id == "btn_ok") strInputText = inputText ? inputText->getText() : "";
    exitByButtonName = id;
    clearRes();
    if (auto* popup = _reg.get<input_prompts>().popups()) {
        popup_options o;
        o.effect = "fade";
        o.time = fade_ms;
        popup->hide(this, o);
    }
    return true;
}

void mod_input_prompt::clearRes() {
    if (!inputText) return;
    // The on-screen keyboard slides away before its field goes.
    if (_reg.get<syscfg>().is_simulator()) inputText->setFocus(false);
    inputText->removeSelf();
    inputText.reset();
}

// Closed without a button, exitByButtonName is still empty and neither callback runs.
void mod_input_prompt::did_exit_scene(scene_event&) {
    auto& utils = _reg.get<mod_utils>();
    if (exitByButtonName == "btn_ok") {
        if (_params.onOk) utils.scall(_params.onOk, strInputText);
        else _reg.get<log>().debug("mod_input_prompt", strInputText);
    } else if (exitByButtonName == "btn_cancel" && _params.onCancel) {
        utils.scall(_params.onCancel);
    }
}

void mod_input_prompt::destroy_scene(scene_event&) {
    // Closed some other way (hideAll): the field must not outlive its dialog.
    clearRes();
}

}  // namespace kx
