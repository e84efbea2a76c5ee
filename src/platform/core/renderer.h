#pragma once
// Only the renderer backends know SDL. A renderer reads the tree and draws it; it never
// changes it.
#include "platform/core/display_object.h"

#include <memory>
#include <string>

namespace platform {

struct frame_view {
    const group* stage = nullptr;        // the app's tree
    const group* native_layer = nullptr;  // the simulator's native dialogs, over everything
    double content_width = 640, content_height = 1136;
    color background{0, 0, 0, 1};
};

class renderer {
public:
    virtual ~renderer() = default;
    virtual void draw(const frame_view& view) = 0;
    // The last frame drawn, as a PNG file. False when nothing was drawn or the write failed.
    [[nodiscard]] virtual bool save_png(const std::string& path) = 0;
    // Bytes of the textures (and decoded pictures) the renderer holds now; 0 for one that
    // holds none.
    virtual size_t texture_bytes() const { return 0; }
};

// What the window reports back to the loop between frames.
struct window_input {
    // exposed: the window shows what it showed before no more (uncovered, resized, shown).
    // text: typed text (text); edit: an editing key, "backspace" or "return" (key_name),
    // repeated while held.
    enum kind_t { none, touch, key, focus_lost, focus_gained, exposed, quit, text, edit } kind = none;
    std::string phase;  // touch: began/moved/ended; key: down/up
    double x = 0, y = 0;  // content coordinates
    std::string key_name;
    std::string typed;
};

// A window of pixel_width x pixel_height showing the content area stretched to fill it, or an
// off-screen target of the same size when `offscreen`. Null when SDL cannot give one.
std::unique_ptr<renderer> make_sdl_renderer(int pixel_width, int pixel_height, bool offscreen,
                                            const std::string& title);
// An off-screen renderer that walks the tree, makes and looks up every texture and builds
// every batch as the others do, but sends no drawing to SDL: what a frame costs the loop,
// the rasteriser left out. Its screenshots are blank.
std::unique_ptr<renderer> make_null_sink_renderer(int pixel_width, int pixel_height);
// Events of the window since the last call (mouse as touches in content coordinates,
// Escape as the key "back", typed text and editing keys for the focused field). An off-screen renderer gives none.
std::vector<window_input> poll_window(renderer& r, double content_width, double content_height);
// Blocks until the window has an event for poll_window, wake_window is called, or timeout_ms
// pass. An off-screen renderer just sleeps.
void wait_window(renderer& r, int timeout_ms);
// From any thread: ends the window's wait_window at once.
void wake_window(renderer& r);

}  // namespace platform
