#include "platform/controls/scroll_view.h"

#include "platform/services/engine.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace platform {

namespace {

// Tuned by hand on the simulator: a flick of a finger glides about a screen, a pull past
// an end springs back quickly enough not to get in the way.
constexpr int64_t glide_ms = 600;
constexpr int64_t bounce_ms = 300;
constexpr double min_glide_speed = 0.3;  // content units per ms
constexpr int64_t speed_window_ms = 100;

}  // namespace

scroll_view::scroll_view(engine& eng, scroll_view_options opts)
    : container(opts.width, opts.height), _eng(eng), _opts(std::move(opts)) {
    id = _opts.id;
    x = _opts.x;
    y = _opts.y;
    _backdrop = make<rect>(clip_width, clip_height);
    _backdrop->anchor_x = _backdrop->anchor_y = 0;
    if (_opts.background) {
        _backdrop->fill = *_opts.background;
    } else {
        _backdrop->visible = false;
    }
    _backdrop->hit_testable = true;  // empty parts of the content still drag it
    _content = make<group>();
    add_listener("touch", [this](event& ev) { return on_touch(ev); });
}

std::shared_ptr<scroll_view> make_scroll_view(engine& eng, scroll_view_options opts) {
    return std::make_shared<scroll_view>(eng, std::move(opts));
}

point scroll_view::child_origin() const { return {-anchor_x * clip_width, -anchor_y * clip_height}; }

// ---- sizes and limits

void scroll_view::set_size(double w, double h) {
    clip_width = w;
    clip_height = h;
    _backdrop->rect_width = w;
    _backdrop->rect_height = h;
    content_moved();  // more or less of the content is in view now
}

void scroll_view::set_scroll_size(double w, double h) {
    _opts.scroll_width = w;
    _opts.scroll_height = h;
}

void scroll_view::set_scroll_directions(bool horizontal, bool vertical) {
    _opts.scroll_horizontal = horizontal;
    _opts.scroll_vertical = vertical;
}

double scroll_view::content_width() const {
    box b = _content->local_bounds();
    return std::max(_opts.scroll_width, b.empty() ? 0.0 : b.x_max);
}

double scroll_view::content_height() const {
    box b = _content->local_bounds();
    return std::max(_opts.scroll_height, b.empty() ? 0.0 : b.y_max);
}

double scroll_view::min_x() const { return std::min(0.0, clip_width - content_width()); }
double scroll_view::min_y() const { return std::min(0.0, clip_height - content_height()); }

// ---- programmatic scrolling

void scroll_view::scroll_to_position(double to_x, double to_y, int64_t time_ms, std::function<void()> on_complete) {
    animate_to(to_x, to_y, time_ms, easing::out_quad, std::move(on_complete));
}

void scroll_view::stop_scrolling() {
    if (_moving) _eng.timers().cancel_transition(_moving);
    _moving = 0;
}

void scroll_view::animate_to(double to_x, double to_y, int64_t time_ms, easing_fn ease,
                             std::function<void()> on_complete) {
    stop_scrolling();
    if (time_ms <= 0) {
        _content->x = to_x;
        _content->y = to_y;
        content_moved();
        if (on_complete) on_complete();
        return;
    }
    transition_params p;
    p.time = time_ms;
    p.easing = ease;
    p.x = to_x;
    p.y = to_y;
    auto id_cell = std::make_shared<transition_id>(0);
    std::weak_ptr<display_object> self = weak_from_this();
    p.on_complete = [self, id_cell, done = std::move(on_complete)] {
        if (auto s = self.lock()) {
            auto* view = static_cast<scroll_view*>(s.get());
            if (view->_moving == *id_cell) view->_moving = 0;
            view->content_moved();
        }
        if (done) done();
    };
    _moving = *id_cell = _eng.timers().to(weak_from_this(), _content, std::move(p));
    watch_frames();
}

// Transitions move the content without telling anyone; a frame listener passes the news on
// while one runs, and goes away once none does (or with the view: the view holds it).
void scroll_view::watch_frames() {
    if (_frame_listener) return;
    _frame_listener = _eng.runtime().listen("enterFrame", [this, self = weak_from_this()](event&) {
        auto keep = self.lock();  // who hears of the move may let go of the view
        if (!keep) return false;
        if (!removed()) content_moved();
        if (removed() || !_moving) _frame_listener.reset();
        return false;
    });
}

// ---- dragging

// With both ways on, content that fits the view one way stays put that way, so a list
// does not wobble sideways; a view that scrolls one way only always gives there, up to
// its bounce.
bool scroll_view::moves_horizontally() const {
    if (!_opts.scroll_horizontal) return false;
    return !_opts.scroll_vertical || content_width() > clip_width;
}

bool scroll_view::moves_vertically() const {
    if (!_opts.scroll_vertical) return false;
    return !_opts.scroll_horizontal || content_height() > clip_height;
}

bool scroll_view::wants_drag(const event& ev) const {
    double dx = std::abs(ev.x - ev.x_start), dy = std::abs(ev.y - ev.y_start);
    return (dx > _opts.drag_threshold && moves_horizontally()) || (dy > _opts.drag_threshold && moves_vertically());
}

bool scroll_view::take_focus(display_object& holder, event& ev) {
    if (&holder == this) return false;
    auto keep = shared_from_this();
    auto keep_holder = holder.shared_from_this();
    // Focus first, so the holder knows the rest of the touch is no longer its own.
    _eng.input().set_focus(this);
    event cancel = ev;
    cancel.phase = "cancelled";
    cancel.target = &holder;
    holder.dispatch(cancel);
    if (removed()) return true;
    begin_drag(ev);
    drag_to(ev);
    notify(ev, "moved");
    return true;
}

bool scroll_view::on_touch(event& ev) {
    auto keep = shared_from_this();  // the listener may take the view out of the tree
    auto& in = _eng.input();
    if (ev.phase == "began") {
        if (in.focus() && in.focus() != this) return false;  // a child above kept the touch
        begin_drag(ev);
        return true;
    }
    if (!_dragging) {
        // A child's listener may hand us a touch half-way; anything else is not ours.
        if (in.focus() != this) return false;
        begin_drag(ev);
    }
    if (ev.phase == "moved") {
        drag_to(ev);
        notify(ev, "moved");
        return true;
    }
    end_drag(ev);
    return true;
}

// The drag is measured from where the finger first went down, so content taken over from
// a child jumps to where it would stand had it followed the finger from the start.
void scroll_view::begin_drag(event& ev) {
    stop_scrolling();
    _eng.input().set_focus(this);
    _dragging = true;
    _start_x = ev.x_start;
    _start_y = ev.y_start;
    _base_x = unfollow(_content->x, min_x());
    _base_y = unfollow(_content->y, min_y());
    _samples.clear();
    _samples.push_back({ev.time, ev.x, ev.y});
    notify(ev, "began");
}

double scroll_view::follow(double raw, double lo) const {
    if (raw > 0) return _opts.bounces ? raw / 2 : 0;
    if (raw < lo) return _opts.bounces ? lo + (raw - lo) / 2 : lo;
    return raw;
}

// Where the finger would have to be for follow() to give pos: content caught past a limit
// stays where it is instead of halving its overshoot.
double scroll_view::unfollow(double pos, double lo) const {
    if (!_opts.bounces) return pos;
    if (pos > 0) return pos * 2;
    if (pos < lo) return lo + (pos - lo) * 2;
    return pos;
}

void scroll_view::drag_to(const event& ev) {
    if (moves_horizontally()) _content->x = follow(_base_x + ev.x - _start_x, min_x());
    if (moves_vertically()) _content->y = follow(_base_y + ev.y - _start_y, min_y());
    _samples.push_back({ev.time, ev.x, ev.y});
    while (_samples.size() > 1 && _samples.front().time < ev.time - speed_window_ms) _samples.pop_front();
    content_moved();
}

void scroll_view::end_drag(event& ev) {
    if (ev.phase == "ended") drag_to(ev);
    _dragging = false;
    // Before the listener hears of it: a listener that scrolls on release wins over the glide.
    release();
    notify(ev, ev.phase == "ended" ? "ended" : "cancelled");
}

void scroll_view::release() {
    double lo_x = min_x(), lo_y = min_y();
    double cx = _content->x, cy = _content->y;
    double tx = std::clamp(cx, lo_x, 0.0), ty = std::clamp(cy, lo_y, 0.0);
    if (tx != cx || ty != cy) {
        animate_to(tx, ty, bounce_ms, easing::out_quad, {});
        return;
    }
    if (!_opts.momentum || _samples.size() < 2) return;
    const auto &first = _samples.front(), &last = _samples.back();
    double dt = static_cast<double>(last.time - first.time);
    if (dt <= 0) return;
    double vx = moves_horizontally() ? (last.x - first.x) / dt : 0;
    double vy = moves_vertically() ? (last.y - first.y) / dt : 0;
    if (std::hypot(vx, vy) < min_glide_speed) return;
    // An out-quad glide that starts at the finger's speed covers half of speed × time.
    tx = std::clamp(cx + vx * glide_ms / 2, lo_x, 0.0);
    ty = std::clamp(cy + vy * glide_ms / 2, lo_y, 0.0);
    if (tx != cx || ty != cy) animate_to(tx, ty, glide_ms, easing::out_quad, {});
}

void scroll_view::notify(const event& ev, const std::string& phase) {
    auto fn = _opts.on_event;
    if (!fn) return;
    event out = ev;
    out.name = "touch";
    out.phase = phase;
    out.target = this;
    try {
        fn(out);
    } catch (const std::exception& e) {
        std::cerr << "platform: scroll view '" << id << "' listener failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: scroll view '" << id << "' listener failed\n";
    }
}

bool offer_drag_to_scroll_views(display_object& holder, event& ev) {
    for (group* p = holder.parent(); p; p = p->parent())
        if (auto* view = dynamic_cast<scroll_view*>(p); view && view->wants_drag(ev))
            return view->take_focus(holder, ev);
    return false;
}

}  // namespace platform
