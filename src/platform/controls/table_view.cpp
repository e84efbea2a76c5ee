/*
 * Keeps a stack of rows as plain entries and gives a row a display group only while it is near the
 * visible part of the scroll view. Inserting, reloading and moving the content lead to
 * update_rows, which runs update_once to draw or tear down rows by comparing their extents with
 * the scroll position. The listeners that render_row puts on a group pass touches and taps back
 * here, where they become phases for the row's touch callback. The flags in the row entry link a
 * touch to its later tap, and tearing the row down clears them.
 */
#include "platform/controls/table_view.h"

#include "platform/services/engine.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace platform {

scroll_view_options table_view::view_options(const table_view_options& o) {
    scroll_view_options v;
    v.id = o.id;
    v.x = o.x;
    v.y = o.y;
    v.width = o.width;
    v.height = o.height;
    v.scroll_horizontal = false;
    v.bounces = o.bounces;
    v.momentum = o.momentum;
    v.drag_threshold = o.drag_threshold;
    v.background = o.background;
    v.on_event = o.on_event;
    return v;
}

// The base is built before _opts, so view_options reads opts while it is still whole; only then is
// it moved.
table_view::table_view(engine& eng, table_view_options opts) : scroll_view(eng, view_options(opts)), _opts(std::move(opts)) {}

std::shared_ptr<table_view> make_table_view(engine& eng, table_view_options opts) {
    return std::make_shared<table_view>(eng, std::move(opts));
}

// ---- rows

size_t table_view::insert_row(table_row_options row) {
    auto r = std::make_shared<row_entry>();
    // Rows are stacked without gaps: heights 60 and 40 give tops 0 and 60 and a total of 100. A
    // negative height counts as 0, so tops never decrease.
    r->top = _total_height;
    r->height = std::max(0.0, row.height);
    r->row_color = row.row_color;
    r->data = std::move(row.data);
    _total_height += r->height;
    _rows.push_back(std::move(r));
    set_scroll_size(0, _total_height);
    update_rows();
    return _rows.size() - 1;
}

void table_view::delete_all_rows() {
    // The list is emptied before any group is removed, so nothing reached from the teardown finds
    // half-deleted rows in _rows.
    auto rows = std::move(_rows);
    _rows.clear();
    for (auto& r : rows) tear_down(*r);
    _total_height = 0;
    set_scroll_size(0, 0);
    scroll_to_position(0, 0, 0);
}

std::shared_ptr<group> table_view::row_group(size_t index) const {
    return index < _rows.size() ? _rows[index]->view : nullptr;
}

size_t table_view::rendered_count() const {
    return static_cast<size_t>(std::count_if(_rows.begin(), _rows.end(), [](const row_ptr& r) { return r->view; }));
}

// An index past the end gives the bottom of the list, which makes scroll_to_index aim for the end.
double table_view::row_top(size_t index) const { return index < _rows.size() ? _rows[index]->top : _total_height; }

// The pointer leads into the shared entry, not the vector, so adding rows leaves it valid;
// deleting the rows ends that.
const nlohmann::json* table_view::row_data(size_t index) const {
    return index < _rows.size() ? &_rows[index]->data : nullptr;
}

void table_view::reload_data() {
    for (auto& r : _rows) tear_down(*r);
    update_rows();
}

void table_view::scroll_to_index(size_t index, int64_t time_ms) {
    // The content's y runs opposite to the row tops. With min_y() at -200, a row at 300 asks for
    // -300 and gets -200.
    scroll_to_position(0, std::clamp(-row_top(index), min_y(), 0.0), time_ms);
}

void table_view::content_moved() { update_rows(); }

// Render callbacks may add, delete or reload rows; such a call made during an update is
// folded into another pass instead of running inside this one.
void table_view::update_rows() {
    if (_updating) {
        _update_again = true;
        return;
    }
    // A callback may drop the last outside reference, and _updating is still written after the
    // passes. This also means the table must be owned by a shared_ptr, as make_table_view
    // arranges.
    auto keep = shared_from_this();
    _updating = true;
    // The limit stops a callback that changes the rows on every render from looping forever; a
    // request left after the last pass waits for the next update.
    for (int pass = 0; pass < 8; ++pass) {
        _update_again = false;
        update_once();
        if (!_update_again || removed()) break;
    }
    _updating = false;
}

void table_view::update_once() {
    // With the content at y -150 and a view 400 high, the visible span is 150 to 550 and rows are
    // kept from -250 to 950.
    double view_top = -get_content_position().y;
    double view_bottom = view_top + view_height();
    // A row is torn down only once it is a whole view's height out of sight, so a list
    // that moves back and forth a little does not keep rebuilding its edge rows.
    double keep_top = view_top - view_height(), keep_bottom = view_bottom + view_height();
    // The size and removed() are read anew for each row because the render callback can delete
    // rows or remove the table.
    for (size_t i = 0; i < _rows.size() && !removed(); ++i) {
        row_ptr r = _rows[i];
        bool in_view = r->top < view_bottom && r->top + r->height > view_top;
        bool kept = r->top < keep_bottom && r->top + r->height > keep_top;
        if (!r->view && in_view) render_row(i);
        else if (r->view && !kept) tear_down(*r);
    }
}

void table_view::render_row(size_t index) {
    row_ptr r = _rows[index];
    auto g = std::make_shared<group>();
    g->y = r->top;
    auto backdrop = g->make<rect>(view_width(), r->height);
    backdrop->anchor_x = backdrop->anchor_y = 0;
    backdrop->fill = r->row_color;
    backdrop->hit_testable = true;  // a see-through row still takes its touches
    // The table owns the entry and the entry owns the group, so strong references in the group's
    // listeners would form a cycle and keep all three alive.
    std::weak_ptr<display_object> self = weak_from_this();
    std::weak_ptr<row_entry> entry = r;
    auto view_of = [self] { return std::static_pointer_cast<table_view>(self.lock()); };
    g->add_listener("touch", [view_of, entry, index](event& ev) {
        auto t = view_of();
        auto row = entry.lock();
        return t && row && t->on_row_touch(row, index, ev);
    });
    g->add_listener("tap", [view_of, entry, index](event&) {
        auto t = view_of();
        auto row = entry.lock();
        return t && row && t->on_row_tap(row, index);
    });
    // Set before the callback runs, so row_group() already finds the group and a further pass does
    // not draw the row twice.
    r->view = g;
    content()->insert(g);
    if (!_opts.on_row_render) return;
    table_row_event ev;
    ev.phase = "render";
    ev.index = index;
    ev.row = g;
    ev.width = view_width();
    ev.height = r->height;
    ev.data = &r->data;
    ev.table = this;
    // The copy keeps the function alive if the callback replaces itself through set_row_render.
    // Its exceptions stop here, since one that escaped would leave _updating set and block later
    // updates.
    auto fn = _opts.on_row_render;
    try {
        fn(ev);
    } catch (const std::exception& e) {
        std::cerr << "platform: table view '" << id << "' row render failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: table view '" << id << "' row render failed\n";
    }
}

void table_view::tear_down(row_entry& r) {
    r.touched = false;
    r.tap_allowed = false;
    if (!r.view) return;
    // The entry reads as undrawn before its group leaves the tree. With the flags cleared too, the
    // rest of a running touch is ignored.
    auto v = std::move(r.view);
    v->remove_self();
}

// ---- row touches

bool table_view::on_the_row(const row_entry& r, double px, double py) const {
    if (!r.view || !content_bounds().contains(px, py)) return false;
    point p = r.view->content_to_local(px, py);
    return p.x >= 0 && p.x <= view_width() && p.y >= 0 && p.y <= r.height;
}

bool table_view::on_row_touch(const row_ptr& row, size_t index, event& ev) {
    auto keep = shared_from_this();
    if (ev.phase == "began") {
        row->touched = true;
        row->tap_allowed = false;
        host().input().set_focus(row->view.get());
        tell(row, index, "press", &ev);
        return true;
    }
    // Reached when the row was torn down during the touch or the touch did not begin on it.
    if (!row->touched) return false;
    if (ev.phase == "moved") {
        // A drag the list takes sends the row "cancelled" before it scrolls.
        if (row->view) offer_drag_to_scroll_views(*row->view, ev);
        return true;
    }
    row->touched = false;
    if (ev.phase == "cancelled") {
        tell(row, index, "cancelled", &ev);
        return true;
    }
    double dx = ev.x - ev.x_start, dy = ev.y - ev.y_start;
    // Sideways travel must exceed both the threshold and the vertical travel. At threshold 50, dx
    // -80 with dy 30 is "swipeLeft", while dx 80 with dy 90 goes on to the position test.
    if (std::abs(dx) > _opts.swipe_threshold && std::abs(dx) > std::abs(dy)) {
        tell(row, index, dx < 0 ? "swipeLeft" : "swipeRight", &ev);
    } else if (on_the_row(*row, ev.x, ev.y)) {
        // Set before the callback, so if that reloads the table, tear_down withdraws the
        // permission and no tap follows.
        row->tap_allowed = true;
        tell(row, index, "release", &ev);
    } else {
        tell(row, index, "cancelled", &ev);
    }
    return true;
}

// The input router taps whatever lies under a short touch, also one the list scrolled
// away; only the tap that follows a release counts.
bool table_view::on_row_tap(const row_ptr& row, size_t index) {
    if (!row->tap_allowed) return false;
    row->tap_allowed = false;
    tell(row, index, "tap", nullptr);
    return true;
}

void table_view::tell(const row_ptr& row, size_t index, const std::string& phase, const event* touch) {
    auto fn = _opts.on_row_touch;
    if (!fn) return;
    table_row_event ev;
    ev.phase = phase;
    ev.index = index;
    ev.row = row->view;
    ev.width = view_width();
    ev.height = row->height;
    ev.data = &row->data;
    ev.touch = touch;
    ev.table = this;
    try {
        fn(ev);
    } catch (const std::exception& e) {
        std::cerr << "platform: table view '" << id << "' row touch failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "platform: table view '" << id << "' row touch failed\n";
    }
}

}  // namespace platform
