#pragma once
// The testers' frame-rate overlay: a small box in the top-left corner of the display that
// shows, once a second, the frames the loop ran in the last second and the texture memory
// the renderer holds. The console's "fpsdebug" opens it; it stays for the run.
#include "kobaltix/core/registry.h"
#include "platform/core/display_object.h"
#include "platform/core/scheduler.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kx {

class mod_fps_overlay : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_fps_overlay";
    static constexpr int64_t update_ms = 1000;

    explicit mod_fps_overlay(registry& reg);
    ~mod_fps_overlay() override;

    // Opens it; a second call leaves the one open.
    void open();
    bool is_open() const { return _view && !_view->removed(); }
    // What the overlay shows for a second of `frames` frames and `bytes` of textures.
    static std::string text_for(int64_t frames, size_t bytes);
    const std::shared_ptr<platform::text>& label() const { return _label; }

private:
    void update();

    platform::engine& _eng;
    std::shared_ptr<platform::group> _view;
    std::shared_ptr<platform::text> _label;
    int64_t _last_frames = 0;
    platform::timer_id _timer = 0;
};

}  // namespace kx
