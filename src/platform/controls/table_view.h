#pragma once
// A vertical list of rows in a scroll view. A row's look is made on demand: the render
// callback runs when the row comes into view, given the row's group (origin at the row's
// top-left corner, the row's background already in it) and its index. A row that scrolls
// further than a view's height out of sight is torn down and made again when it returns,
// so a render callback must draw from the row's index and data alone.
//
// Row touches go to the touch callback with the phases:
//   "press"      the finger went down on the row,
//   "release"    it was lifted on the row without the list scrolling,
//   "tap"        the tap that follows a release,
//   "swipeLeft", "swipeRight"  it moved sideways past the swipe threshold and was lifted,
//   "cancelled"  the list took the drag and scrolled, or the finger was lifted off the row.
// A control inside a row (a button) consumes its own touches: the row hears nothing of them.
#include "platform/controls/scroll_view.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class table_view;

struct table_row_options {
    double height = 60;
    color row_color{1, 1, 1, 1};
    nlohmann::json data = nullptr;  // kept with the row, handed to its callbacks
};

struct table_row_event {
    std::string phase;  // "render" for the render callback, else a touch phase above
    size_t index = 0;   // from 0, in insertion order
    std::shared_ptr<group> row;
    double width = 0, height = 0;
    nlohmann::json* data = nullptr;  // the row's data; set while a callback runs
    const event* touch = nullptr;    // the touch, for touch phases
    table_view* table = nullptr;
};
using table_row_callback = std::function<void(table_row_event&)>;

struct table_view_options {
    std::string id;
    double x = 0, y = 0;
    double width = 0, height = 0;
    bool bounces = true;
    bool momentum = true;
    double drag_threshold = 10;
    double swipe_threshold = 50;      // sideways travel that makes a swipe
    std::optional<color> background;  // none: see-through
    table_row_callback on_row_render;
    table_row_callback on_row_touch;
    listener on_event;  // the scroll view's own events
};

class table_view : public scroll_view {
public:
    table_view(engine& eng, table_view_options opts);

    // Adds a row at the end; gives its index. It is drawn at once when it is in view.
    size_t insert_row(table_row_options row);
    void delete_all_rows();
    size_t row_count() const { return _rows.size(); }
    // The row's group while it is drawn, else null.
    std::shared_ptr<group> row_group(size_t index) const;
    size_t rendered_count() const;
    // Top of a row in content coordinates.
    double row_top(size_t index) const;
    const nlohmann::json* row_data(size_t index) const;
    // Tears every drawn row down and draws those in view again.
    void reload_data();
    // Scrolls so the row's top is at the view's top, as far as the limits allow.
    void scroll_to_index(size_t index, int64_t time_ms = 400);

    void set_row_render(table_row_callback fn) { _opts.on_row_render = std::move(fn); }
    void set_row_touch(table_row_callback fn) { _opts.on_row_touch = std::move(fn); }

protected:
    void content_moved() override;

private:
    struct row_entry {
        double top = 0, height = 0;
        color row_color;
        nlohmann::json data;
        std::shared_ptr<group> view;  // while drawn
        bool touched = false;         // a touch that began on the row goes on
        bool tap_allowed = false;     // the touch ended in a release: its tap counts
    };
    // Entries are shared so a callback that adds or deletes rows cannot pull one from under us.
    using row_ptr = std::shared_ptr<row_entry>;
    static scroll_view_options view_options(const table_view_options& o);
    // Draws the rows in view, tears down those far out of it.
    void update_rows();
    void update_once();
    void render_row(size_t index);
    void tear_down(row_entry& r);
    bool on_row_touch(const row_ptr& row, size_t index, event& ev);
    bool on_row_tap(const row_ptr& row, size_t index);
    bool on_the_row(const row_entry& row, double x, double y) const;
    void tell(const row_ptr& row, size_t index, const std::string& phase, const event* touch);

    table_view_options _opts;
    std::vector<row_ptr> _rows;
    double _total_height = 0;
    bool _updating = false;
    bool _update_again = false;
};

std::shared_ptr<table_view> make_table_view(engine& eng, table_view_options opts);

}  // namespace platform
