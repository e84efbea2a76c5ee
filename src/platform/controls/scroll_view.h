#pragma once
// A clipping view of width × height over a content group that the finger drags.
//
// Coordinates: the content group's origin is the content's top-left corner; the content
// position is the content group's offset from the view's top-left corner, (0, 0) at the
// start and negative when scrolled right or down. Insert content into `content()`.
//
// Touches: a touch that no child consumes drags the content at once. A child that holds
// a touch (a button, a table row) hands it over with `offer_drag_to_scroll_views` on each
// "moved"; past the drag threshold in a direction the view scrolls, the view takes the
// touch focus and the child is sent "cancelled". A listener of a child may also give the
// focus to the view itself (`input().set_focus(view)`); the view then drags from where
// the touch began.
//
// Limits: the content may move between 0 and view size − content size on each axis. The
// content size is the scroll size or what the content group holds, whichever is larger.
// Past a limit the content follows the finger at half the rate and springs back on
// release; with bounces off it stops at the limit. A quick release glides on (momentum).
// A view that scrolls both ways keeps still along a way its content fits in.
//
// The listener hears "touch" events with `target` the view and the phases "began",
// "moved", "ended" and "cancelled" of the drags the view itself carries out.
#include "platform/core/display_object.h"
#include "platform/core/event.h"
#include "platform/core/scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class engine;

struct scroll_view_options {
    std::string id;
    double x = 0, y = 0;
    double width = 0, height = 0;
    double scroll_width = 0, scroll_height = 0;  // smallest content size; 0: the view's size
    bool scroll_horizontal = true, scroll_vertical = true;
    bool bounces = true;
    bool momentum = true;       // a quick release glides on
    double drag_threshold = 10;  // content units a child's touch moves before the view takes it
    std::optional<color> background;  // none: see-through (the view still takes touches)
    listener on_event;
};

class scroll_view : public container {
public:
    // Controls must not outlive the engine whose input and timers they use.
    scroll_view(engine& eng, scroll_view_options opts);
    ~scroll_view() override = default;

    const std::shared_ptr<group>& content() const { return _content; }

    point get_content_position() const { return {_content->x, _content->y}; }
    // Moves the content to exactly (x, y) over time_ms (at once for 0), stopping any drag
    // glide or bounce; on_complete runs when it gets there.
    void scroll_to_position(double x, double y, int64_t time_ms = 400, std::function<void()> on_complete = {});
    // Stops a glide, a bounce or a scroll_to_position where the content stands.
    void stop_scrolling();

    void set_size(double w, double h);
    void set_scroll_size(double w, double h);
    double view_width() const { return clip_width; }
    double view_height() const { return clip_height; }
    double scroll_width() const { return _opts.scroll_width; }
    double scroll_height() const { return _opts.scroll_height; }
    double content_width() const;
    double content_height() const;
    // Where the content position may go on each axis: [min, 0].
    double min_x() const;
    double min_y() const;

    // Virtual: a view that handles its own events first (a paged view) keeps this listener
    // for after them.
    virtual void set_listener(listener fn) { _opts.on_event = std::move(fn); }
    void set_bounces(bool on) { _opts.bounces = on; }
    void set_momentum(bool on) { _opts.momentum = on; }
    void set_scroll_directions(bool horizontal, bool vertical);
    bool dragging() const { return _dragging; }
    bool moving() const { return _moving != 0; }

    // Whether a drag moves the content that way now (see wants_drag).
    bool moves_horizontally() const;
    bool moves_vertically() const;
    // Whether the touch in ev has moved past the threshold in a direction this view scrolls.
    bool wants_drag(const event& ev) const;
    // Takes over a touch that `holder` holds: the holder is sent "cancelled", the view gets
    // the focus and drags from where the touch began. True when it took it.
    bool take_focus(display_object& holder, event& ev);

    // Children stand from the view's top-left corner.
    point child_origin() const override;

protected:
    engine& host() const { return _eng; }
    // Called after the content moved: by a drag at once, by a glide or scroll once a frame.
    virtual void content_moved() {}

private:
    bool on_touch(event& ev);
    void begin_drag(event& ev);
    void drag_to(const event& ev);
    void end_drag(event& ev);
    // Springs back inside the limits, or glides on after a quick release.
    void release();
    // Moves the content by a transition; tells content_moved once a frame meanwhile.
    void animate_to(double x, double y, int64_t time_ms, easing_fn ease, std::function<void()> on_complete);
    void watch_frames();
    double follow(double raw, double lo) const;
    double unfollow(double pos, double lo) const;
    void notify(const event& ev, const std::string& phase);

    engine& _eng;
    scroll_view_options _opts;
    std::shared_ptr<rect> _backdrop;  // takes touches on empty parts of the view
    std::shared_ptr<group> _content;
    bool _dragging = false;
    double _start_x = 0, _start_y = 0;  // where the finger went down: the drag counts from there
    double _base_x = 0, _base_y = 0;    // the content position then, as the finger would have it
    struct sample {
        int64_t time;
        double x, y;
    };
    std::deque<sample> _samples;  // recent finger positions, for the release speed
    transition_id _moving = 0;
    subscription _frame_listener;  // last: it ends before the view's other parts
};

std::shared_ptr<scroll_view> make_scroll_view(engine& eng, scroll_view_options opts);

// For controls inside scroll views: on each "moved" of a touch that `holder` holds, the
// nearest enclosing scroll view that wants the drag takes it. True when one took it.
bool offer_drag_to_scroll_views(display_object& holder, event& ev);

}  // namespace platform
