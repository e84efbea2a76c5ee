#pragma once
// The tutorial overlay: a group over everything (popups too) that highlights one control of a
// screen's layout at a time with a bobbing pointer, lets only that control and a few support
// buttons be pressed, and moves on when the highlighted control is pressed. It is no popup of
// the popup manager: it draws its own overlay and tells the screen as a popup does.
//
// The steps come from a JSON resource:
//
//     {"default": {"support_button": ["btn_back"]},
//      "1": {"id": "btn_key1", "adjustType": "1", "tip": "..."},
//      "2": {"id": "btn_key2", "adjustType": "1"}}
//
// The first missing step number ends the tutorial. This is the framework's own version, for
// games without a tutorial of theirs; a game's module bound as "mgr_tutorial" first replaces
// it, and may build on it through the hooks below.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {

class mgr_res;
class mod_utils;

class mgr_tutorial : public module {
public:
    static constexpr const char* module_name = "kobaltix.mgr_tutorial";
    static constexpr int64_t leg_ms = 300;
    // A tap beside the highlight hurries the pointer for a while, to show where to press.
    static constexpr int64_t hurried_leg_ms = 200;
    static constexpr int64_t hurried_for_ms = 2000;
    static constexpr double bob_distance = 20;
    static constexpr int64_t root_check_ms = 100;

    explicit mgr_tutorial(registry& reg);
    ~mgr_tutorial() override;

    // Starts the tutorial of `file` over the layout whose root is `root`; of the options only
    // isModal and isHidebg count. A missing or unreadable file shows nothing.
    void doGuide(const tui_node_ptr& root, const std::string& file, const popup_options& options = {});
    // Ends the tutorial at once.
    virtual void hide();
    // Removes an object with all its descendants, children before their parent, last first.
    static void destroyObj(const platform::object_ptr& obj);
    // The overlay's shape: a group holding `bg` and `view`, as a dialog's scene has.
    dlg_scene_ptr newDlgScene() const { return kx::newDlgScene(); }
    // Kept for games that call it; there is nothing for it to do.
    void insertRect() {}

    // A banner strip at the bottom of the screen that touches on the modal background reach.
    // Nothing here sets them; a game that shows a banner under the tutorial does.
    bool hasAds = false;
    double AdHeight = 0;

    // ---- What is shown, for the game and its tests
    const dlg_scene_ptr& overlay() const { return _overlay; }
    const std::shared_ptr<platform::image>& pointer() const { return _pointer; }
    const std::shared_ptr<platform::rect>& highlight() const { return _highlight; }
    // The number of the next step to run (from 1).
    int step_number() const { return _step; }
    int64_t leg_time() const { return _leg; }

protected:
    struct pointer_place {
        std::string picture;     // below "res/"
        platform::point rest;    // the picture's centre, in content coordinates
        platform::point offset;  // where it bobs to, from rest
    };
    using picture_size = std::function<platform::point(const std::string& picture)>;
    // Where the pointer of a highlight goes: just outside the highlight's corner that faces
    // the screen's centre, bobbing towards it.
    virtual pointer_place place_pointer(const platform::box& highlight, const picture_size& size_of) const;
    virtual double highlight_alpha() const { return 0.01; }
    // The fields of the overlay events; this version names no scene.
    virtual nlohmann::json overlay_fields() const { return nlohmann::json::object(); }
    // Whether the steps are over although the step file has more.
    virtual bool stopped() const { return false; }
    // Runs when the step file has no entry for the step number (or stopped() said so).
    virtual void steps_ended() { hide(); }
    // Whether a touch that ends at y on the modal background belongs to the banner strip.
    virtual bool reaches_banner(double y) const;

    // The plain end: pointer and overlay gone, every timer and leg of the tutorial cancelled.
    void take_down();
    void tell_screen(const std::string& name);
    registry& reg() { return _reg; }
    platform::engine& engine() { return _eng; }

private:
    void add_modal_background(bool opaque);
    void add_support_proxies();
    void watch_root();
    // A touch area in the overlay that presses the node when a touch ends on it.
    std::shared_ptr<platform::rect> add_press_area(const platform::box& area, double alpha,
                                                   const tui_node_ptr& node, bool is_step);
    void run_step();
    void show_step(const tui_node_ptr& node, const std::string& adjust);
    void show_pointer(const platform::box& highlight);
    void remove_pointer();
    void bob(const std::weak_ptr<platform::image>& ptr, bool outwards);
    void hurry();
    void step_pressed(const tui_node_ptr& node);
    // Gives the node the touch a finger pressing it would: "began" then "ended" at its centre.
    static void press(platform::display_object& node);
    // Looked up when used: the game builds its tutorial before the framework is defined.
    mgr_res& res();
    mod_utils& utils();

    registry& _reg;
    platform::engine& _eng;
    nlohmann::json _steps;
    std::weak_ptr<tui_node> _root;
    int _step = 1;
    int64_t _leg = leg_ms;
    dlg_scene_ptr _overlay;
    std::shared_ptr<platform::image> _pointer;
    std::shared_ptr<platform::rect> _highlight;
    // Raised by every start and end, so a press whose handler ended or restarted the
    // tutorial does not go on with a step of the old one.
    uint64_t _run = 0;
    // Guards the callbacks of the display tree and the timers.
    platform::lifetime _life;
};

}  // namespace kx
