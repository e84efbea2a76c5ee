#pragma once
// A push button: a picture, a sheet frame, a nine-slice panel or a caption alone, with a
// pressed look while the finger is down on it. The caption is a text child, so a script
// can find the button by what it shows and press it.
//
// Events go to one listener, with the touch's coordinates and `target` the button:
//   "began"     the finger went down on it (the button takes the touch focus),
//   "moved"     the finger moved while the press lasts,
//   "ended"     the finger was lifted on it: the press counts,
//   "cancelled" the finger slid off it or was lifted off it, a scroll view took the drag,
//               the focus went elsewhere, or the touch was cancelled.
// After "cancelled" the button keeps the rest of the touch to itself and tells nothing more.
#include "platform/core/display_object.h"
#include "platform/core/event.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class engine;

// Nine frames of one sheet, row by row from the top left: corners keep their size, the
// edges and the centre stretch to the button's size.
using nine_frames = std::array<int, 9>;

// Looks are taken by the first that is given: a nine-slice, sheet frames, picture files.
// With none (or text_only) the button is its caption alone. Fields are in the order the
// designated initialisers must follow.
struct button_options {
    std::string id;
    double x = 0, y = 0;

    sheet_ptr sheet;                          // for nine-slices and frames
    std::optional<nine_frames> nine_default;  // normal look
    std::optional<nine_frames> nine_over;     // pressed look
    int frame_default = -1, frame_over = -1;  // frame indices of `sheet`; -1: none
    std::string file_default, file_over;      // absolute picture paths; empty: none
    // A nine-slice's size; for a caption-only button the touch area (0: the caption's box).
    double width = 0, height = 0;

    std::string label;  // empty: no caption
    std::string font;   // device font name; empty: the system font
    double font_size = 20;
    color label_color{0, 0, 0, 1};
    std::optional<color> label_over_color;  // none: label_color while pressed too
    bool text_only = false;                 // ignore the pictures: caption only

    listener on_event;  // may be empty; then the button consumes its touches itself
};

class button : public group {
public:
    // Controls must not outlive the engine whose input and timers they use.
    button(engine& eng, button_options opts);

    // The caption: made when the button had none.
    void set_label(const std::string& s);
    std::string get_label() const;
    // A disabled button shows its normal look and lets touches pass to what lies below.
    void set_enabled(bool on);
    bool enabled() const { return _enabled; }
    bool pressed() const { return _pressed; }
    // Every later event goes to this listener alone (a press handler that takes over).
    void set_on_event(listener fn) { _on_event = std::move(fn); }

    // Size of the normal look (the caption's box for a caption-only button without a size).
    double look_width() const;
    double look_height() const;
    // Children stand around the look's centre, so the anchor places the button as it
    // places a picture.
    point child_origin() const override;

    // Parts, for layouts and tests; any may be null.
    const std::shared_ptr<text>& caption() const { return _caption; }
    const std::shared_ptr<group>& default_look() const { return _default_look; }
    const std::shared_ptr<group>& over_look() const { return _over_look; }

private:
    bool on_touch(event& ev);
    bool begin_press(event& ev);
    bool follow_press(event& ev);
    bool end_press(event& ev);
    // Ends the press without it counting; the listener hears "cancelled" once.
    bool cancel_press(event& ev);
    bool call_listener(event& ev, const std::string& phase);
    void show_pressed(bool on);
    bool inside(double x, double y) const;
    void build_looks();
    std::shared_ptr<group> build_nine(const nine_frames& frames);
    std::shared_ptr<group> build_picture(int frame, const std::string& file);

    engine& _eng;
    button_options _opts;
    listener _on_event;
    std::shared_ptr<group> _default_look, _over_look;
    std::shared_ptr<text> _caption;
    std::shared_ptr<rect> _hit_area;  // caption-only buttons with a size
    bool _enabled = true;
    bool _pressed = false;
    bool _holding = false;  // the touch is ours until it ends, pressed or not
};

std::shared_ptr<button> make_button(engine& eng, button_options opts);

}  // namespace platform
