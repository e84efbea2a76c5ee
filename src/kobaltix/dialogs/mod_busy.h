#pragma once
// The busy overlay: a dimmed layer over the whole content that takes every touch and tap,
// with the platform's activity indicator, while something is under way. It belongs to no
// scene and stays through scene changes.
#include "kobaltix/core/registry.h"

#include <memory>

namespace kx {

class mod_busy : public module {
public:
    static constexpr const char* module_name = "kobaltix.mod_busy";
    explicit mod_busy(registry& reg);
    ~mod_busy() override;

    // True when the state changed; a second "on" stacks nothing, one "off" takes it down.
    bool set_busy(bool on);
    bool is_busy() const { return _is_busy; }

private:
    void raise();
    void take_down();

    platform::engine& _engine;
    bool _is_busy = false;
    std::shared_ptr<platform::rect> _bg_rect;
    platform::subscription _touch_listener, _tap_listener;
};

}  // namespace kx
