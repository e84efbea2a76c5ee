/*
 * Leads the player through numbered steps read from a JSON object, laying an overlay with a
 * highlight and a bobbing pointer over one layout control at a time. Releasing a touch on the
 * highlight plays a press on the real control, clears the highlight and pointer, and goes on to
 * the next step. Overlay, step number and steps are shared state, and _run changes at each start
 * and take-down, so code that calls out to a screen or a control can tell afterwards whether its
 * tutorial still runs. The layout is held weakly and may go at any moment.
 */
#include "kobaltix/dialogs/mgr_tutorial.h"

#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

namespace kx {

namespace {

platform::box box_around(platform::point centre, double w, double h) {
    return {centre.x - w / 2, centre.y - h / 2, centre.x + w / 2, centre.y + h / 2};
}

platform::point centre_of(const platform::box& b) { return {(b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2}; }

// A touch area that takes part in hit tests however faint it is, and swallows taps.
std::shared_ptr<platform::rect> touch_area(platform::group& into, const platform::box& area, platform::color fill,
                                           double alpha) {
    // Position is set to the area's centre, not its corner. A caller that needs another answer to
    // taps must first remove the listener added here, which swallows them all.
    auto r = into.make<platform::rect>(area.width(), area.height());
    platform::point c = centre_of(area);
    r->x = c.x;
    r->y = c.y;
    r->fill = fill;
    r->alpha = alpha;
    r->hit_testable = true;
    r->add_listener("tap", [](platform::event&) { return true; });
    return r;
}

}  // namespace

mgr_tutorial::mgr_tutorial(registry& reg)
    : _reg(reg), _eng(reg.engine()) {}

mgr_tutorial::~mgr_tutorial() {
    // What the take-down below sets off must find the manager gone.
    _life.end();
    if (_overlay) take_down();
}

mgr_res& mgr_tutorial::res() { return _reg.get<mgr_res>(); }
mod_utils& mgr_tutorial::utils() { return _reg.get<mod_utils>(); }

// Of the options only isModal and isHidebg count here, and isHidebg makes the background solid
// black. The leg time is set again because hurry may have left the shorter one behind when an
// earlier tutorial went.
void mgr_tutorial::doGuide(const tui_node_ptr& root, const std::string& file, const popup_options& options) {
    _step = 1;
    _leg = leg_ms;
    remove_pointer();
    if (!root) return;
    nlohmann::json steps = res().readObjfromFile(file);
    if (!steps.is_object()) return;
    // Only one tutorial runs: a new start takes the old overlay away without a word.
    if (_overlay) take_down();
    // take_down runs only if an overlay was up, so a first start needs its own new number.
    ++_run;
    _steps = std::move(steps);
    _root = root;
    _overlay = newDlgScene();
    _overlay->id = "tutorial";
    _eng.stage()->insert(_overlay);
    if (options.isModal) add_modal_background(options.isHidebg);
    uint64_t run = _run;
    tell_screen("overlayBegan");
    // The screen's answer may have ended or restarted the tutorial already.
    if (run != _run) return;
    add_support_proxies();
    watch_root();
    run_step();
}

void mgr_tutorial::watch_root() {
    // A screen that goes away under the tutorial (a scene change) takes the tutorial with it:
    // the overlay would otherwise swallow every touch of the next screen.
    _overlay->after(
        _eng.timers(), root_check_ms,
        _life.guard([this] {
            // An expired root, one without an object and one whose object was removed all count as
            // gone.
            auto root = _root.lock();
            if (!root || !root->obj() || root->obj()->removed()) hide();
        }),
        0);
}

void mgr_tutorial::hide() { take_down(); }

// Works depth first, last child first, over a copy of the child list, because each remove_self
// changes the group's own list.
void mgr_tutorial::destroyObj(const platform::object_ptr& obj) {
    if (!obj) return;
    if (auto* g = dynamic_cast<platform::group*>(obj.get())) {
        auto children = g->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) destroyObj(*it);
    }
    obj->remove_self();
}

// Sends the screen no event. The new run number makes a doGuide or step_pressed still on the call
// stack stop when control returns to it.
void mgr_tutorial::take_down() {
    ++_run;
    remove_pointer();
    _highlight.reset();
    if (!_overlay) return;
    // The member is emptied before anything is destroyed, so a call that comes back in here finds
    // no overlay and returns.
    dlg_scene_ptr overlay = std::move(_overlay);
    _overlay.reset();
    _eng.timers().cancel_owned_by(overlay->owner_key());
    destroyObj(overlay);
}

void mgr_tutorial::tell_screen(const std::string& name) {
    platform::event ev;
    ev.name = name;
    ev.time = _eng.timers().now();
    ev.data = overlay_fields();
    utils().safe_call("mgr_tutorial." + name, {}, [&] { return _eng.scenes().send_to_current(ev); });
}

// With a content height of 480 and a strip of 50, y from 430 on belongs to the banner. A strip of
// zero or less reaches nothing.
bool mgr_tutorial::reaches_banner(double y) const {
    if (!hasAds) return false;
    // The strip's height is the bound tutorial's, which a game may have set instead of ours.
    const auto* bound = _reg.bound_as<mgr_tutorial>("mgr_tutorial");
    double strip = bound ? bound->AdHeight : AdHeight;
    return strip > 0 && y >= _eng.content_height() - strip;
}

void mgr_tutorial::add_modal_background(bool opaque) {
    double w = _eng.content_width(), h = _eng.content_height();
    // All but invisible, yet it takes every touch beside the highlight.
    auto bg = touch_area(*_overlay->bg(), {0, 0, w, h}, {0, 0, 0, 1}, opaque ? 1 : 0.0001);
    bg->id = "tutorial_bg";
    // The stock listener answers true everywhere, which would keep taps from the banner strip.
    bg->remove_listeners("tap");
    bg->add_listener("tap", _life.guard_or(true, [this](platform::event& ev) { return !reaches_banner(ev.y); }));
    bg->add_listener("touch", _life.guard_or(true, [this](platform::event& ev) {
        if (reaches_banner(ev.y)) return false;
        if (ev.phase == "ended") hurry();
        return true;
    }));
}

// Only the next leg of the bobbing takes up the new time, since bob reads _leg as a leg starts.
void mgr_tutorial::hurry() {
    _leg = hurried_leg_ms;
    _overlay->after(_eng.timers(), hurried_for_ms, _life.guard([this] { _leg = leg_ms; }));
}

// These buttons stay usable during the whole tutorial: a press is passed on without advancing the
// step. Ids the layout lacks are skipped, and no array means no buttons.
void mgr_tutorial::add_support_proxies() {
    auto root = _root.lock();
    const nlohmann::json& ids = field(field(_steps, "default"), "support_button");
    if (!root || !ids.is_array()) return;
    for (const auto& id : ids) {
        auto node = root->tui_all(text_or(id));
        if (!node) continue;
        auto& obj = *node->obj();
        platform::point origin = obj.local_to_content(0, 0);
        // The origin is taken as the top left corner: at (100, 200) with size 40 by 20 the centre
        // is (120, 210).
        double w = obj.width(), h = obj.height();
        add_press_area(box_around({origin.x + w / 2, origin.y + h / 2}, w, h), 0.01, node, false);
    }
}

std::shared_ptr<platform::rect> mgr_tutorial::add_press_area(const platform::box& area, double alpha,
                                                             const tui_node_ptr& node, bool is_step) {
    auto r = touch_area(*_overlay->view(), area, {1, 1, 1, 1}, alpha);
    std::weak_ptr<tui_node> target = node;
    r->add_listener("touch", _life.guard_or(true, [this, target, is_step](platform::event& ev) {
        if (ev.phase != "ended") return true;
        auto n = target.lock();
        if (is_step) {
            // Called even when the control is gone, so the tutorial moves on instead of sticking
            // at this step.
            step_pressed(n);
        } else if (n) {
            press(*n->obj());
        }
        return true;
    }));
    return r;
}

// Plays a touch at the middle of the node's bounds, or at its origin if they are empty, wherever
// the finger really was. The extra reference keeps the node alive while its handlers run.
void mgr_tutorial::press(platform::display_object& node) {
    auto keep = node.shared_from_this();
    platform::box b = node.content_bounds();
    platform::point at = b.empty() ? node.local_to_content(0, 0) : centre_of(b);
    // A layout button is its own view here, so these two phases are its whole press and
    // reach the layout's handler once, through its press protection.
    for (const char* phase : {"began", "ended"}) {
        // The handler of "began" may remove the node, and then "ended" is not sent.
        if (node.removed()) return;
        platform::event ev;
        ev.name = "touch";
        ev.phase = phase;
        ev.x = ev.x_start = at.x;
        ev.y = ev.y_start = at.y;
        ev.target = &node;
        node.dispatch(ev);
    }
}

// The press may end or restart the tutorial, so the run number is taken before it and compared
// after; on a change the new state is left alone.
void mgr_tutorial::step_pressed(const tui_node_ptr& node) {
    uint64_t run = _run;
    if (node) press(*node->obj());
    if (run != _run || !_overlay) return;
    if (_highlight) destroyObj(_highlight);
    _highlight.reset();
    remove_pointer();
    run_step();
}

// Numbers must run without a gap: with steps "1" and "3" only, the tutorial ends after "1". The
// step number moves on before the step shows, so the next call starts at the following one.
void mgr_tutorial::run_step() {
    auto root = _root.lock();
    for (;;) {
        std::string key = std::to_string(_step);
        if (!root || !_steps.contains(key) || stopped()) {
            steps_ended();
            return;
        }
        const nlohmann::json& step = _steps[key];
        ++_step;
        // A step whose control the layout lacks cannot be pressed: it is passed over.
        if (auto node = root->tui_all(text_or(field(step, "id")))) {
            show_step(node, text_or(field(step, "adjustType"), "1"));
            return;
        }
    }
}

// For an origin of (100, 200), size 40 by 20 and obj at (30, 10), "1" centres on (100, 200), "2"
// on (120, 210) and "4" on (110, 200).
void mgr_tutorial::show_step(const tui_node_ptr& node, const std::string& adjust) {
    auto& obj = *node->obj();
    platform::point origin = obj.local_to_content(0, 0);
    double w = obj.width(), h = obj.height();
    platform::point centre = origin;  // "1", "3" and anything unknown
    if (adjust == "2") centre = {origin.x + w / 2, origin.y + h / 2};
    if (adjust == "4") centre = {obj.x + origin.x - w / 2, obj.y + origin.y - h / 2};
    platform::box area = box_around(centre, w, h);
    show_pointer(area);
    _highlight = add_press_area(area, highlight_alpha(), node, true);
    _highlight->id = "tutorial_highlight";
}

// Puts the pointer diagonally off the highlight, towards the middle of the content area. In a 320
// by 480 area, a 40 by 20 highlight centred on (80, 100) with a 60 by 60 picture gives a rest of
// (130, 140), and the offset leads back to the highlight.
mgr_tutorial::pointer_place mgr_tutorial::place_pointer(const platform::box& hl, const picture_size& size_of) const {
    platform::point c = centre_of(hl);
    double hw = hl.width() / 2, hh = hl.height() / 2;
    double half_w = _eng.content_width() / 2, half_h = _eng.content_height() / 2;
    struct corner {
        bool applies;
        const char* picture;
        double sx, sy;  // the side of the highlight the pointer sits on
    };
    // The first row that applies wins, so a highlight at the exact middle takes the first; the
    // last row catches whatever remains.
    const corner corners[] = {
        {c.x <= half_w && c.y <= half_h, "images/tutorial/3.png", 1, 1},
        {c.x >= half_w && c.y >= half_h, "images/tutorial/2.png", -1, -1},
        {c.x <= half_w && c.y >= half_h, "images/tutorial/1.png", 1, -1},
        {true, "images/tutorial/4.png", -1, 1},
    };
    for (const auto& k : corners) {
        if (!k.applies) continue;
        platform::point size = size_of(k.picture);
        platform::point rest{c.x + k.sx * (hw + size.x / 2), c.y + k.sy * (hh + size.y / 2)};
        return {k.picture, rest, {-k.sx * bob_distance, -k.sy * bob_distance}};
    }
    return {};
}

void mgr_tutorial::show_pointer(const platform::box& highlight) {
    std::shared_ptr<platform::image> made;
    std::string made_of;
    // Measuring needs a loaded image, so the one made here is kept and becomes the pointer.
    auto size_of = [&](const std::string& picture) {
        made = res().newImage(picture);
        made_of = picture;
        return made ? platform::point{made->width(), made->height()} : platform::point{};
    };
    pointer_place place = place_pointer(highlight, size_of);
    if (!made || made_of != place.picture) made = res().newImage(place.picture);
    // Without a picture the step still works, by its highlight alone.
    if (!made) return;
    made->id = "tutorial_pointer";
    made->x = place.rest.x;
    made->y = place.rest.y;
    _overlay->view()->insert(made);
    _pointer = made;
    made->data["rest"] = {place.rest.x, place.rest.y};
    made->data["offset"] = {place.offset.x, place.offset.y};
    bob(made, true);
}

// Each leg aims at rest or at rest plus offset, never at a distance from the present place, so the
// pointer cannot drift. Completion starts the opposite leg, and the weak pointer ends the chain
// once the image is gone.
void mgr_tutorial::bob(const std::weak_ptr<platform::image>& ptr, bool outwards) {
    auto p = ptr.lock();
    if (!p || p->removed()) return;
    const auto& rest = p->data["rest"];
    const auto& offset = p->data["offset"];
    platform::transition_params t;
    t.time = _leg;
    t.x = rest[0].get<double>() + (outwards ? offset[0].get<double>() : 0);
    t.y = rest[1].get<double>() + (outwards ? offset[1].get<double>() : 0);
    t.on_complete = _life.guard([this, ptr, outwards] { bob(ptr, !outwards); });
    _eng.timers().to(p, p, std::move(t));  // the pointer's own bobbing: it goes with the pointer
}

// Does nothing without a pointer, so callers need not check first.
void mgr_tutorial::remove_pointer() {
    if (!_pointer) return;
    auto p = std::move(_pointer);
    _pointer.reset();
    _eng.timers().cancel_transitions_of(p.get());
    destroyObj(p);
}

}  // namespace kx
