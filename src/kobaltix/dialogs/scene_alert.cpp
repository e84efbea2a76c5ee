#include "kobaltix/dialogs/scene_alert.h"

#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/values.h"

#include <algorithm>

namespace kx {

namespace {

constexpr const char* click_sound = "kobaltix_click";
constexpr const char* button_ids[] = {"btn_1", "btn_2", "btn_3"};

std::vector<std::string> texts_of(const nlohmann::json& list) {
    std::vector<std::string> texts;
    if (!list.is_array()) return texts;
    for (const auto& v : list) texts.push_back(text_or(v));
    return texts;
}

}  // namespace

scene_alert::scene_alert(registry& reg) : _reg(reg), _utils(reg.get<mod_utils>()) {}

mgr_popup* scene_alert::popups() {
    if (_reg.is_bound("mgr_popup")) return _reg.bound_as<mgr_popup>("mgr_popup");
    if (!_reg.is_known("kobaltix.mgr_popup")) return nullptr;
    return &_reg.get<mgr_popup>();
}

void scene_alert::create_scene(scene_event& ev) {
    const nlohmann::json& params = field(ev.data, "params");
    auto& tui = _reg.get<mgr_tui>();
    std::string path = _utils.get_kobaltix_tui_path(layout_file);

    // The layout's buttons live inside this dialog's own view; they hold it weakly, so a
    // tree somebody kept past the dialog's close answers nothing.
    std::weak_ptr<platform::display_object> self = weak_from_this();
    tui_options options;
    options.protectedms = protectedms;
    _root = tui.loadtui(
        path,
        [self](tui_event& e) {
            auto alive = self.lock();
            return alive ? static_cast<scene_alert&>(*alive).on_layout_event(e) : true;
        },
        options);
    if (_root) view()->insert(_root->display());

    std::string title = text_or(field(params, "title"));
    set_text("lbl_title", title);
    set_text("lbl_content", text_or(field(params, "content")));
    fit_panel(!title.empty());
    _onComplete = _reg.get<mod_alert>().claim_callback(field(params, "onComplete"));
    std::vector<std::string> texts = texts_of(field(params, "buttons"));
    _buttons_num = texts.size();
    if (_root) show_buttons(texts);
}

void scene_alert::destroy_scene(scene_event&) {
    if (_root) _root->tui_removeSelf();
    _root.reset();
}

namespace {

// The panel's picture is a nine-slice: its top and bottom rows keep their height and the
// middle row takes the rest, so the panel can be made shorter without squeezing its rim.
void set_nine_slice_height(tui_node& node, double height) {
    auto* pieces = node.display_as<platform::group>();
    if (!pieces || pieces->num_children() != 9 || !node.tui_content) return;
    auto piece = [&](size_t i) { return dynamic_cast<platform::image*>(pieces->children()[i].get()); };
    if (!piece(0) || !piece(8)) return;
    double top = piece(0)->image_height, bottom = piece(8)->image_height;
    const double heights[] = {top, std::max(0.0, height - top - bottom), bottom};
    const double centres[] = {(top - height) / 2, (top - bottom) / 2, (height - bottom) / 2};
    for (size_t i = 0; i < 9; ++i)
        if (auto* p = piece(i)) {
            p->image_height = heights[i / 3];
            p->y = centres[i / 3];
        }
    node.tui_content->height = height;
}

}  // namespace

void scene_alert::fit_panel(bool titled) {
    // The panel is as tall as what it shows: without a title it has no title band, and a
    // short text leaves no empty space above the buttons.
    if (!_root) return;
    auto panel = _root->find("grp_panel"), picture = _root->find("img_panel");
    auto title = _root->find("lbl_title"), content = _root->find("lbl_content");
    auto* label = content ? content->display_as<boxed_label>() : nullptr;
    if (!panel || !title || !label || !panel->tui_size.is_array() || panel->tui_size.size() < 2) return;
    if (!content->tui_pos.is_array() || !title->tui_pos.is_array() || content->tui_pos.size() < 2) return;
    double band = titled ? 0 : number_or(content->tui_pos[1]) - number_or(title->tui_pos[1]);
    const auto& m = label->label_obj->metrics();
    double lines = std::max<double>(min_content_lines, static_cast<double>(m.lines.size()));
    double needed = std::min(label->tui_content_height, lines * m.line_height + content_gap);
    double shrink = std::max(0.0, band) + label->tui_content_height - needed;
    if (!titled) title->obj()->visible = false;
    if (shrink <= 0) return;
    content->tui_pos[1] = number_or(content->tui_pos[1]) - std::max(0.0, band);
    label->tui_content_height = needed;
    if (content->tui_content) content->tui_content->height = needed;
    label->set_alignment(label->halign(), label->valign());
    panel->tui_size[1] = number_or(panel->tui_size[1]) - shrink;
    panel->tui_updateLayout();
    if (picture) set_nine_slice_height(*picture, panel->tui_contentSize().height);
    panel->tui_updateChildrenLayout();
}

void scene_alert::set_text(const std::string& id, const std::string& text) {
    if (!_root) return;
    if (auto node = _root->find(id)) node->setText(text);
}

void scene_alert::answer_with(const std::string& button_id, int index, const std::string& text) {
    if (auto button = _root->find(button_id)) button->obj()->data["index"] = index;
    set_text("lbl_" + button_id.substr(4), text);
}

void scene_alert::show_buttons(const std::vector<std::string>& texts) {
    if (texts.size() == 1) {
        _root->set_child_visible("btn_1", false);
        _root->set_child_visible("btn_2", false);
        answer_with("btn_3", 1, texts[0]);
    } else if (texts.size() == 2) {
        _root->set_child_visible("btn_3", false);
        answer_with("btn_1", 1, texts[0]);
        answer_with("btn_2", 2, texts[1]);
    } else if (texts.size() >= 3) {
        answer_with("btn_1", 1, texts[0]);
        answer_with("btn_3", 2, texts[1]);
        answer_with("btn_2", 3, texts[2]);
        set_in_one_row();
    } else {
        // No text at all: nothing to press; the back key still closes the dialog.
        for (const char* id : button_ids) _root->set_child_visible(id, false);
    }
}

void scene_alert::set_in_one_row() {
    // The layout places the pair at the sides and the single button in the middle; three
    // share the row in equal slots inside the panel's rim, each made small enough to
    // leave a gap to the next.
    const char* row[] = {"btn_1", "btn_3", "btn_2"};
    for (int slot = 0; slot < 3; ++slot) {
        auto button = _root->find(row[slot]);
        if (!button || !button->parent_obj()) continue;
        double width = button->parent_obj()->tui_contentSize().width;
        double slot_width = (width - 2 * row_margin) / 3;
        double look = button->tui_contentSize().width;
        auto* obj = button->obj();
        obj->x = row_margin + slot_width * (slot + 0.5);
        if (look > 0) {
            double scale = std::min(1.0, (slot_width - row_gap) / look);
            obj->x_scale *= scale;
            obj->y_scale *= scale;
        }
    }
}

bool scene_alert::on_layout_event(tui_event& e) {
    if (e.phase != "ended" || !e.target) return true;
    const std::string& id = e.target->id;
    bool is_answer = id == button_ids[0] || id == button_ids[1] || id == button_ids[2];
    auto index = to_integer(field(e.target->obj()->data, "index"));
    if (!is_answer || !index) return true;
    play_click();
    dispatchComplete(static_cast<int>(*index));
    return true;
}

void scene_alert::go_back() { dispatchComplete(_buttons_num >= 3 ? 2 : 1); }

void scene_alert::dispatchComplete(int index) {
    if (_answered) return;
    _answered = true;
    // Without an effect the dialog leaves 50 ms from now; the callback runs before that.
    if (auto* popup = popups()) popup->hide(this);
    alert_callback done = std::move(_onComplete);
    alert_completion_event answer;
    answer.index = index;
    _utils.scall(done, answer);
}

void scene_alert::play_click() {
    mgr_audio* audio = nullptr;
    if (_reg.is_bound("mgr_audio"))
        audio = _reg.bound_as<mgr_audio>("mgr_audio");
    else if (_reg.is_known("kobaltix.mgr_audio"))
        audio = &_reg.get<mgr_audio>();
    if (audio) audio->playSound(click_sound);
}

}  // namespace kx
