#pragma once
// Touches and taps. A touch goes to the objects under it, top-most first, until a listener
// consumes it; an object that holds the touch focus gets every later phase alone. A touch
// that ends near where it began, on the object it began on, is also a tap.
#include "platform/core/display_object.h"
#include "platform/core/event.h"

#include <vector>

namespace platform {

class input_router {
public:
    // Roots to test, top-most first (the simulator's native layer before the stage).
    void set_roots(std::vector<std::shared_ptr<group>> roots) { _roots = std::move(roots); }

    // Delivers one touch phase at content coordinates now; true when a listener consumed it.
    bool touch(const std::string& phase, double x, double y, int64_t time);
    // A whole tap at a point: began, ended and the tap, as a finger would.
    void tap(double x, double y, int64_t time);

    // The focus object gets the touch's later phases alone; nullptr gives the touch back.
    void set_focus(display_object* obj);
    display_object* focus() const;

    // The object the keyboard types into (a text field); nullptr: none. Held weakly, so a
    // field that goes takes the focus with it.
    void set_keyboard_focus(display_object* obj);
    display_object* keyboard_focus() const;
    // Typed text ("textInput" with data.text) or an editing key ("textInput" with data.key
    // "backspace" or "return") for the keyboard focus; true when it consumed it.
    bool text_input(const std::string& text, const std::string& key, int64_t time);

    // Objects under a content point that can take a touch, top-most first.
    std::vector<object_ptr> hit_list(double x, double y) const;

    // Movement (content units) beyond which a touch is no longer a tap.
    double tap_slop = 20;

private:
    bool deliver(event& ev, const std::vector<object_ptr>& targets);
    std::vector<std::shared_ptr<group>> _roots;
    object_ref _focus;
    object_ref _keyboard_focus;
    bool _down = false;
    double _x0 = 0, _y0 = 0;
};

// Whether an object can take a touch at all: shown (or hit-testable) down its whole chain.
bool touchable(const display_object& o);

}  // namespace platform
