#include "kobaltix/tui/ui_text.h"

#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/syscfg.h"
#include "kobaltix/core/values.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_res.h"
#include "platform/services/engine.h"

#include <cstdlib>

namespace kx {

namespace {

platform::color unit_colour(const std::array<double, 4>& c) { return platform::color::from_255(c[0], c[1], c[2], c[3]); }

// Drawn at twice the size and shown at half, so the text stays sharp on dense screens.
platform::text_style label_style(const text_params& p, const std::string& font) {
    platform::text_style st;
    st.font = font;
    st.size = 2 * (p.size.is_number() ? p.size.get<double>() : 20);
    st.wrap = p.align == "multiline";
    if (st.wrap) {
        st.box_width = 2 * p.bounds[2];
        st.box_height = 2 * p.bounds[3];
    }
    return st;
}

platform::text_align native_align(const std::string& a) {
    if (a == "left") return platform::text_align::left;
    if (a == "right") return platform::text_align::right;
    return platform::text_align::center;
}

// The major number of a version text "10.3.1"; 0 when it has none.
int major_version(const std::string& v) { return std::atoi(v.c_str()); }

}  // namespace

// ---- bounds_text, bounds_label

bounds_text::bounds_text(const text_params& p, const std::string& font)
    : platform::text(" ", label_style(p, font)), _left(p.bounds[0]), _top(p.bounds[1]), _width(p.bounds[2]),
      _align(p.align), _bounds(p.bounds) {
    x_scale = y_scale = 0.5;
    anchor_y = 0;
    y = _top;
    fill = unit_colour(p.textColor);
    setText(p.text);
}

void bounds_text::setText(const std::string& value) {
    _typed = value;
    set_text(value.empty() ? " " : value);
    updateAlign();
}

void bounds_text::updateAlign() {
    if (_align == "left" || _align == "multiline") {
        anchor_x = 0;
        x = _left;
    } else if (_align == "right") {
        anchor_x = 1;
        x = _left + _width;
    } else {
        anchor_x = 0.5;
        x = _left + _width / 2;
    }
}

bounds_label::bounds_label(const text_params& p, const std::string& font) {
    obj = std::make_shared<bounds_text>(p, font);
    insert(obj);
}

void bounds_label::setText(const std::string& value) { obj->setText(value); }
void bounds_label::updateAlign() { obj->updateAlign(); }
void bounds_label::setFillColor(double r, double g, double b, double a) {
    obj->fill = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)};
}

outlined_label::outlined_label(const text_params& p, const std::string& font) : bounds_label(p, font) {
    // The outline goes under the label: eight copies one unit off in every direction.
    static const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    text_params copy = p;
    copy.textColor = p.shadowColor;
    for (const auto& o : offsets) {
        auto l = std::make_shared<bounds_label>(copy, font);
        l->x = o[0];
        l->y = o[1];
        insert(outline.size(), l);
        outline.push_back(l);
    }
}

void outlined_label::setText(const std::string& value) {
    for (auto& l : outline) l->setText(value);
    bounds_label::setText(value);
}

void outlined_label::updateAlign() {
    for (auto& l : outline) l->updateAlign();
    bounds_label::updateAlign();
}

// ---- fields

void text_field::removeSelf() {
    if (!removed() && parent()) remove_self();
}

device_text_field::device_text_field(platform::input_router& input, const text_params& p, double font_size)
    : _input(input) {
    native = std::make_shared<platform::native_text_field>(p.bounds[2], p.bounds[3], p.isMultiLine);
    native->x = p.bounds[0] + p.bounds[2] / 2;
    native->y = p.bounds[1] + p.bounds[3] / 2;
    insert(native);
    auto forward = p.onInputEvent;
    std::weak_ptr<platform::native_text_field> weak = native;
    native->add_listener("userInput", [forward, weak, &input](platform::event& ev) {
        text_input_event out{ev.phase};
        if (ev.phase == "submitted") {
            // Return on a one-line field puts the keyboard away before anyone hears of it.
            if (auto n = weak.lock()) n->set_focus(input, false);
            out.text = ev.data.value("text", "");
        } else if (ev.phase == "editing") {
            out.text = ev.data.value("text", "");
            out.startPosition = ev.data.value("startPosition", int64_t{0});
            out.newCharacters = ev.data.value("newCharacters", "");
        }
        if (forward) forward(out);
        return true;
    });
    native->set_font(p.font.value_or(ui_text::device_font), font_size);
    native->input_type = p.inputType;
    native->is_secure = p.isSecure;
    native->set_align(native_align(p.align));
    native->editable = true;
    native->set_text(p.text);
    // The loader's keyboard-focus call lands on this group: the typing belongs to the field.
    add_listener("textInput", [weak](platform::event& ev) {
        auto n = weak.lock();
        return n ? n->dispatch(ev) : false;
    });
}

void device_text_field::setPos(double nx, double ny) {
    native->x = nx;
    native->y = ny;
}

void device_text_field::setFillColor(double r, double g, double b, double a) {
    native->set_text_color({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)});
}

sim_text_field::sim_text_field(platform::engine& eng, const text_params& p, const std::string& font) {
    text_params empty = p;
    empty.text.clear();
    label = std::make_shared<bounds_label>(empty, font);
    const auto& b = p.bounds;
    frame = std::make_shared<platform::rounded_rect>(b[2] + 4, b[3] + 4, 2);
    frame->anchor_x = frame->anchor_y = 0;
    frame->x = b[0] - 2;
    frame->y = b[1] - 2;
    frame->stroke = platform::color::from_255(140, 140, 140);
    frame->stroke_width = 1;
    frame->fill = platform::color::from_255(180, 180, 180);
    label->insert(0, frame);
    insert(label);
    wire(eng);
}

void sim_text_field::wire(platform::engine& eng) {
    // While its keyboard is up the field has the keyboard focus, so the desktop's keys
    // type into it as well.
    Keyboard::options o;
    platform::input_router* input = &eng.input();
    auto* me = this;
    o.onShow = [input, me](Keyboard&) { input->set_keyboard_focus(me); };
    o.onHide = [input, me](Keyboard&) {
        if (input->keyboard_focus() == me) input->set_keyboard_focus(nullptr);
    };
    kb = Keyboard::create(eng, std::move(o));
    kb->registerInput(*frame, label->obj);
    std::weak_ptr<Keyboard> weak = kb;
    add_listener("textInput", [weak](platform::event& ev) {
        auto k = weak.lock();
        if (!k) return false;
        std::string key = ev.data.value("key", "");
        if (key == "backspace") k->backspace();
        else if (key == "return") k->enter();
        else k->type(ev.data.value("text", ""));
        return true;
    });
}

void sim_text_field::setText(const std::string& value) {
    label->setText(value);
    kb->setBuffer(value);
}

void sim_text_field::removeSelf() {
    kb->hide();
    text_field::removeSelf();
}

// ---- picture_button

void picture_button::setText(const std::string& t) {
    if (label) label->remove_self();
    platform::text_style st;
    st.font = _p.font;
    st.size = _p.size;
    if (_p.textWidth && _p.textHeight) {
        st.box_width = *_p.textWidth;
        st.box_height = *_p.textHeight;
        st.wrap = true;
        st.align = platform::text_align::center;
    } else {
        st.wrap = false;
    }
    label = make<platform::text>(t, st);
    label->fill = unit_colour(textColor.value_or(_p.textColor.value_or(std::array<double, 4>{255, 255, 255, 255})));
    label->x = 0;
    label->y = _p.offset;
}

void picture_button::setEnabled(bool flag) {
    if (flag == isActive) return;
    isActive = flag;
    restoreDefault();
}

void picture_button::restoreDefault() {
    x_scale = y_scale = 1;
    if (over_obj) over_obj->visible = false;
    if (isActive) {
        if (default_obj) default_obj->visible = true;
        if (disabled_obj) disabled_obj->visible = false;
        else if (default_obj) default_obj->alpha = 1;
    } else if (disabled_obj) {
        disabled_obj->visible = true;
        if (default_obj) default_obj->visible = false;
    } else if (default_obj) {
        default_obj->visible = true;
        default_obj->alpha = 0.5;
    }
}

void picture_button::set_pressed_look(bool pressed) {
    if (!pressed) {
        x_scale = y_scale = 1;
        if (over_obj) over_obj->visible = false;
        if (default_obj) default_obj->visible = true;
        return;
    }
    if (!over_obj) {
        x_scale = y_scale = 1.1;
        return;
    }
    over_obj->visible = true;
    if (default_obj) default_obj->visible = false;
}

// ---- ui_text

ui_text::ui_text(registry& reg) : _reg(reg), _eng(reg.engine()) {}

bool ui_text::simulator() const { return _reg.get<syscfg>().is_simulator(); }

double ui_text::device_font_size(const nlohmann::json& size) const {
    double s = size.is_number() ? size.get<double>() / 2 : 20;
    // A dense screen that is not Android shows the field's text at half size otherwise.
    double scale_x = _eng.device().pixel_width > 0 ? _eng.content_width() / _eng.device().pixel_width : 1;
    if (_eng.device().platform != "Android" && scale_x < 0.5) s *= 2;
    return s;
}

std::optional<bool> ui_text::background_of(const text_params& p) const {
    if (p.hasBackground) return p.hasBackground;
    const auto& d = _eng.device();
    if (d.platform == "iPhone OS" || d.platform == "Mac OS X") return major_version(d.os_version) > 4;
    return std::nullopt;
}

text_field_ptr ui_text::newText(const text_params& p) {
    if (simulator()) {
        auto field = std::make_shared<sim_text_field>(_eng, p, p.font.value_or(label_font));
        if (p.focusKeyboard) field->setFocus(true);
        return field;
    }
    auto field = std::make_shared<device_text_field>(_eng.input(), p, device_font_size(p.size));
    field->native->set_background(background_of(p));
    if (p.focusKeyboard) field->setFocus(true);
    return field;
}

std::shared_ptr<bounds_label> ui_text::newLabel(const text_params& p) {
    std::string font = p.font.value_or(label_font);
    if (p.shadow) return std::make_shared<outlined_label>(p, font);
    return std::make_shared<bounds_label>(p, font);
}

platform::object_ptr ui_text::picture_of(const picture_spec& spec) {
    platform::object_ptr obj = spec.object;
    if (!obj && !spec.name.empty()) {
        auto img = _reg.get<mgr_res>().newImage(image_spec(spec.name));
        if (img) {
            if (spec.width) img->image_width = *spec.width;
            if (spec.height) img->image_height = *spec.height;
        }
        obj = img;
    }
    return obj;
}

std::shared_ptr<platform::group> ui_text::newDisplayObject(const picture_spec& picture, double x, double y) {
    auto g = std::make_shared<platform::group>();
    g->x = x;
    g->y = y;
    if (auto obj = picture_of(picture)) g->insert(obj);
    return g;
}

std::shared_ptr<picture_button> ui_text::newButton(const button_params& p) {
    auto b = std::make_shared<picture_button>();
    b->_p = p;
    b->id = p.id;
    b->x = p.x;
    b->y = p.y;
    auto add = [&](const std::optional<picture_spec>& spec, bool hidden) -> platform::object_ptr {
        if (!spec) return nullptr;
        auto obj = picture_of(*spec);
        if (!obj) return nullptr;
        obj->x = obj->y = 0;
        obj->visible = !hidden;
        b->insert(obj);
        return obj;
    };
    b->default_obj = add(p.default_picture, false);
    b->over_obj = add(p.over, true);
    b->disabled_obj = add(p.disabled, true);
    if (p.text) b->setText(*p.text);
    b->isActive = true;
    if (!p.enabled) b->setEnabled(false);
    std::weak_ptr<picture_button> weak = b;
    b->add_listener("touch", _life.guard_or(false, [this, weak](platform::event& ev) {
        auto btn = weak.lock();
        if (!btn) return false;
        auto answer = _reg.get<mod_utils>().safe_call("ui.newButtonHandler", {}, [&] { return on_button_touch(*btn, ev); });
        return answer.value.value_or(true);
    }));
    return b;
}

bool ui_text::on_button_touch(picture_button& b, platform::event& ev) {
    if (!b.isActive) return false;
    auto inside = [&] {
        auto box = b.content_bounds();
        return box.contains(ev.x, ev.y);
    };
    bool answer = true;
    if (ev.phase == "began") {
        b.set_pressed_look(true);
        if (b._p.onEvent) answer = b._p.onEvent({"press", b.id, b.isActive, &b});
        else if (b._p.onPress) answer = b._p.onPress(ev);
        if (b.inDragParent) {
            platform::event press;
            press.name = "btnPress";
            press.target = &b;
            _eng.runtime().dispatch(press);
        } else {
            _eng.input().set_focus(&b);
        }
    } else if (ev.phase == "moved") {
        b.set_pressed_look(inside());
    } else if (ev.phase == "ended" || ev.phase == "cancelled") {
        b.set_pressed_look(false);
        if (ev.phase == "ended" && inside()) {
            if (b._p.onEvent) {
                answer = b._p.onEvent({"release", b.id, b.isActive, &b});
                if (_reg.is_known(mgr_audio::module_name)) _reg.get<mgr_audio>().playSound("click");
            } else if (b._p.onRelease) {
                answer = b._p.onRelease(ev);
            }
        }
        _eng.input().set_focus(nullptr);
    }
    return b.inDragParent ? false : answer;
}

}  // namespace kx
