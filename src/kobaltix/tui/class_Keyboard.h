#pragma once
// The on-screen keyboard of the desktop simulator, where a text field has no system
// keyboard. A letters page and a symbols page, a sticky shift, backspace and enter; it
// slides in from below. Each simulator text field makes one, registers its frame as the
// touch area that calls the keyboard up, and the keyboard types into the field's text.
//
// The keyboard's view sits at the top of the display, above every screen and dialog that
// existed when it was made. It goes when the keyboard object goes (its field removed):
// at once when it is hidden, else when its slide out ends, so keyboards do not pile up
// under the screen as prompts come and go.
//
//     auto kb = kx::Keyboard::create(eng);
//     kb->registerInput(*frame, label_text);   // a touch on the frame brings it up
//     kb->show();
#include "platform/core/display_object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class engine;
}

namespace kx {

// What the keyboard types into: a field's text object, or anything else with a text.
class keyboard_input {
public:
    virtual ~keyboard_input() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string getText() const = 0;
};

struct keyboard_key {
    std::string label;
    int intent = 0;  // a keytype; descriptive only
    int action = 0;  // a keyaction, 0 for keys that type
    std::optional<std::string> input;  // typed instead of the label
    double wp = 10;  // share of the row, in percent of the inner width
    double size = 15;
    bool drawLowerCase = false;
    bool top = false, bottom = false, left = false, right = false;
};
using keyboard_map = std::vector<std::vector<keyboard_key>>;

class Keyboard;
struct keyboard_options {
    std::function<void(Keyboard&)> onShow, onHide;
    std::string font = "Helvetica-Bold";  // the key labels' font
};

class Keyboard : public std::enable_shared_from_this<Keyboard> {
public:
    enum keytype { INPUT = 0, CONTROL = 1, MODIFIER = 2, SPECIAL = 3 };
    enum keyaction { ALPHAS = 1, SYMBOLS = 2, SHIFT = 3, BACKSPACE = 4, ENTER = 5 };
    static constexpr double padding = 5;
    static constexpr int64_t slide_ms = 200;

    using options = keyboard_options;

    // new: a keyboard, built hidden, its view on top of the display.
    static std::shared_ptr<Keyboard> create(platform::engine& eng, options opts = {});
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    static const keyboard_map& alpha();
    static const keyboard_map& symbol();

    const bool isClass = true;
    bool isShifted = false;
    const std::shared_ptr<platform::group>& view() const { return _view; }
    const std::shared_ptr<platform::group>& letters() const { return _letters; }
    const std::shared_ptr<platform::group>& symbols() const { return _symbols; }
    const std::shared_ptr<platform::rounded_rect>& shiftKeyBackground() const { return _shift_bg; }
    const std::shared_ptr<platform::text>& shiftKeyText() const { return _shift_text; }

    // Makes input the current one and has a touch on the area (ended) call the keyboard up,
    // going on from the input's present text.
    void registerInput(platform::display_object& area, const std::shared_ptr<keyboard_input>& input);
    void show();
    void hide();
    // Shown or sliding in.
    bool is_shown() const { return _shown; }

    const std::string& getBuffer() const { return buffer; }
    void setBuffer(std::string text) { buffer = std::move(text); }
    void clearBuffer() { buffer.clear(); }
    std::string toString() const;

    // The desktop's own keyboard: text as the system typed it (its case already chosen),
    // backspace, and return, which acts as the enter key.
    void type(std::string_view text);
    void backspace();
    void enter();

    std::string buffer;

private:
    Keyboard(platform::engine& eng, options opts);
    void build();
    void build_map(const keyboard_map& map, platform::group& page, bool letters);
    std::shared_ptr<platform::group> build_key(const keyboard_key& key, double x, double y, double w, double h);
    bool on_key(const keyboard_key& key, platform::event& ev);
    void type_key(const keyboard_key& key);
    void push();
    void slide(double y, double alpha);

    platform::engine& _eng;
    options _opts;
    std::shared_ptr<platform::group> _view, _letters, _symbols;
    std::shared_ptr<platform::rounded_rect> _shift_bg;
    std::shared_ptr<platform::text> _shift_text;
    std::weak_ptr<platform::group> _stage;
    std::weak_ptr<keyboard_input> _input;
    bool _shown = false;
    bool _moving = false;
};

}  // namespace kx
