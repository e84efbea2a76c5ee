#pragma once
// The phone's native text input, as the desktop plays it: a single-line field or an
// editable multi-line box, drawn over the app at its place, typed into while it holds the
// keyboard focus (input_router::set_keyboard_focus). It tells what happens as "userInput"
// events on itself, as the device's field does:
//   "began"      it took the keyboard focus;
//   "ended"      it gave the focus up;
//   "editing"    the text changed: data.text, data.startPosition (the change's place, in
//                characters from 0) and data.newCharacters;
//   "submitted"  return was pressed in a single-line field (a box takes a line feed).
#include "platform/core/display_object.h"
#include "platform/core/input.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Typed or pasted text made fit for a field: every valid character but the control
// characters; a broken byte becomes the replacement character, so the text stays UTF-8.
std::string typed_text(std::string_view text);

class native_text_field : public group {
public:
    // Centred on its origin, width by height; multi_line makes the box.
    native_text_field(double width, double height, bool multi_line);

    const bool multi_line;
    bool editable = true;  // a box that is not editable takes no typing
    std::string input_type = "default";
    bool is_secure = false;

    const std::string& get_text() const { return _text; }
    void set_text(std::string text);
    void set_font(const std::string& font, double size);
    void set_align(text_align a);
    // None: the platform's default look, which has a background.
    void set_background(std::optional<bool> on);
    bool has_background() const { return _background->visible; }
    void set_text_color(color c) { _label->fill = c; }

    // Takes or gives up the keyboard; each change is told as "began" or "ended".
    void set_focus(input_router& input, bool on);
    bool has_focus(const input_router& input) const { return input.keyboard_focus() == this; }

private:
    bool on_text_input(event& ev);
    void tell(const std::string& phase, nlohmann::json data = nlohmann::json::object());
    void show_text();

    double _w, _h;
    std::string _text;
    text_align _align = text_align::left;
    std::shared_ptr<rect> _background;
    std::shared_ptr<text> _label;
};

}  // namespace platform
