#pragma once
// Text input fields, and the small label, picture-button and picture builders that go with
// them. On a device a field is a group around the platform's native text field (or its
// multi-line box); in the desktop simulator it is a label in a grey frame, typed into
// through its own on-screen keyboard and through the desktop's keyboard while it has the
// keyboard focus. The debug configuration's simulator flag decides which is built.
//
//     kx::text_params p;
//     p.bounds = {30, 150, 490, 60};
//     p.size = 40;
//     p.focusKeyboard = true;
//     auto field = reg.get<kx::ui_text>().newText(p);
//     ...
//     std::string typed = field->getText();
//
// Colours are given as components from 0 to 255.
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/class_Keyboard.h"
#include "platform/controls/text_field.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

// The record a device field gives its onInputEvent (not the platform's own event).
struct text_input_event {
    std::string phase;  // "began", "ended", "editing", "submitted"
    std::string text;   // editing, submitted
    int64_t startPosition = 0;  // editing
    std::string newCharacters;  // editing
};

struct text_params {
    std::array<double, 4> bounds{0, 0, 0, 0};  // left, top, width, height in the parent
    std::string text;                          // a device field's first text
    nlohmann::json size = 20;                  // a number; anything else reads as 20
    std::optional<std::string> font;           // none: the field's own default
    std::array<double, 4> textColor{255, 255, 255, 255};
    std::string align = "center";  // "left", "center", "right"; labels also "multiline"
    bool focusKeyboard = false;
    std::function<void(const text_input_event&)> onInputEvent;  // device only
    bool isMultiLine = false;                                    // device only
    std::string inputType = "default";
    bool isSecure = false;
    std::optional<bool> hasBackground;
    // Labels only: an outline of eight copies in shadowColor around the text.
    bool shadow = false;
    std::array<double, 4> shadowColor{0, 0, 0, 255};
};

// The text object of a bounds label: it keeps its box and alignment, so every new text is
// aligned again, and it is what the on-screen keyboard types into.
class bounds_text : public platform::text, public keyboard_input {
public:
    bounds_text(const text_params& p, const std::string& font);

    double _left, _top, _width;
    std::string _align;
    std::array<double, 4> _bounds;

    // Absent text counts as empty; an empty text is drawn as one blank, so the label
    // keeps the height of a line.
    void setText(const std::string& value) override;
    std::string getText() const override { return _typed; }
    void updateAlign();

private:
    std::string _typed;
};

// A display group holding one bounds_text (obj).
class bounds_label : public platform::group {
public:
    bounds_label(const text_params& p, const std::string& font);
    std::shared_ptr<bounds_text> obj;
    virtual void setText(const std::string& value);
    virtual std::string getText() const { return obj->getText(); }
    virtual void updateAlign();
    // Components the display takes (0 to 1), passed on unchanged.
    virtual void setFillColor(double r, double g, double b, double a = 1);
};

// A field, of either kind.
class text_field : public platform::group {
public:
    virtual void setText(const std::string& value) = 0;
    virtual std::string getText() const = 0;
    virtual void setFocus(bool on) = 0;
    virtual platform::point getPos() const = 0;
    virtual void setPos(double x, double y) = 0;
    virtual void setFillColor(double r, double g, double b, double a = 1) = 0;
    // Takes the field off the display and lets its keyboard go.
    virtual void removeSelf();
};
using text_field_ptr = std::shared_ptr<text_field>;

// The device's field: the native field centred in the bounds.
class device_text_field : public text_field {
public:
    device_text_field(platform::input_router& input, const text_params& p, double font_size);
    std::shared_ptr<platform::native_text_field> native;

    void setText(const std::string& value) override { native->set_text(value); }
    std::string getText() const override { return native->get_text(); }
    void setFocus(bool on) override { native->set_focus(_input, on); }
    platform::point getPos() const override { return {native->x, native->y}; }
    void setPos(double x, double y) override;
    void setFillColor(double r, double g, double b, double a = 1) override;

private:
    platform::input_router& _input;
};

// The simulator's field: a label in a grey frame, with its own on-screen keyboard.
class sim_text_field : public text_field {
public:
    sim_text_field(platform::engine& eng, const text_params& p, const std::string& font);
    std::shared_ptr<bounds_label> label;
    std::shared_ptr<platform::rounded_rect> frame;
    std::shared_ptr<Keyboard> kb;
    const std::shared_ptr<bounds_text>& obj() const { return label->obj; }

    // The keyboard goes on from the new text.
    void setText(const std::string& value) override;
    std::string getText() const override { return label->getText(); }
    // True slides the on-screen keyboard in, anything else out.
    void setFocus(bool on) override { on ? kb->show() : kb->hide(); }
    platform::point getPos() const override { return {x, y}; }
    void setPos(double nx, double ny) override {
        x = nx;
        y = ny;
    }
    void setFillColor(double r, double g, double b, double a = 1) override { label->setFillColor(r, g, b, a); }
    void updateAlign() { label->updateAlign(); }
    void removeSelf() override;

private:
    void wire(platform::engine& eng);
};

// A shadowed label: eight outline copies and the label on top.
class outlined_label : public bounds_label {
public:
    outlined_label(const text_params& p, const std::string& font);
    void setText(const std::string& value) override;
    void updateAlign() override;
    std::vector<std::shared_ptr<bounds_label>> outline;
};

// A picture button (newButton).
struct picture_spec {
    platform::object_ptr object;  // given as it is
    std::string name;             // else a game picture by name
    std::optional<double> width, height;
};
struct text_button_event {
    std::string phase;  // "press", "release"
    std::string id;
    bool isActive = true;
    platform::display_object* target = nullptr;
};
struct button_params {
    std::optional<picture_spec> default_picture, over, disabled;
    std::optional<std::string> text;
    std::string font = "AmericanTypewriter-Bold";
    double size = 20;
    std::optional<std::array<double, 4>> textColor;
    std::optional<double> textWidth, textHeight;
    double offset = 0;
    std::function<bool(platform::event&)> onPress, onRelease;
    std::function<bool(const text_button_event&)> onEvent;
    bool enabled = true;
    double x = 0, y = 0;
    std::string id;
};

class picture_button : public platform::group {
public:
    platform::object_ptr default_obj, over_obj, disabled_obj;
    std::shared_ptr<platform::text> label;
    std::optional<std::array<double, 4>> textColor;  // the button's own
    bool isActive = true;
    bool inDragParent = false;
    void setText(const std::string& text);
    void setEnabled(bool flag);
    void restoreDefault();

private:
    friend class ui_text;
    void set_pressed_look(bool pressed);
    button_params _p;
};

class mod_utils;

class ui_text : public module {
public:
    static constexpr const char* module_name = "kobaltix.ui_text";
    static constexpr const char* device_font = "AmericanTypewriter";
    static constexpr const char* label_font = "AmericanTypewriter-Bold";

    explicit ui_text(registry& reg);

    // A device field or a simulator field, by the debug configuration's simulator flag.
    text_field_ptr newText(const text_params& p);
    std::shared_ptr<bounds_label> newLabel(const text_params& p);
    std::shared_ptr<picture_button> newButton(const button_params& p);
    std::shared_ptr<platform::group> newDisplayObject(const picture_spec& picture, double x = 0, double y = 0);

private:
    bool simulator() const;
    double device_font_size(const nlohmann::json& size) const;
    std::optional<bool> background_of(const text_params& p) const;
    platform::object_ptr picture_of(const picture_spec& spec);
    bool on_button_touch(picture_button& b, platform::event& ev);

    registry& _reg;
    platform::engine& _eng;
    // Guards the buttons' handlers: a button kept past the module answers nothing.
    platform::lifetime _life;
};

}  // namespace kx
