#include "kobaltix/tui/ui_slide.h"

#include "kobaltix/core/values.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

constexpr int64_t default_scroll_ms = 400;

int page_count(double scroll_size, double view_size) {
    if (view_size <= 0) return 1;
    return std::max(1, static_cast<int>(std::floor(scroll_size / view_size)));
}

// The page a content position stands on along one axis, from 1.
int page_at(double position, double step) {
    if (step <= 0) return 1;
    return 1 - static_cast<int>(std::floor(position / step));
}

// The nearest whole page step to the position, but never past the furthest page the
// content can reach: a drag pulled beyond the last page (the content follows at half
// rate there) must not snap to a page that is not in the strip.
double snapped(double position, double step, double lowest) {
    double target = std::floor(position / step + 0.5) * step;
    double furthest = std::ceil(lowest / step) * step;
    return std::clamp(target, std::min(furthest, 0.0), 0.0);
}

platform::scroll_view_options view_options(slide_view_options& o) {
    platform::scroll_view_options v = o.view;
    if (v.scroll_width <= 0) v.scroll_width = v.width;
    if (v.scroll_height <= 0) v.scroll_height = v.height;
    v.momentum = false;  // it stops where the finger leaves it, then snaps
    return v;
}

}  // namespace

slide_view::slide_view(platform::engine& eng, slide_view_options o)
    : platform::scroll_view(eng, view_options(o)),
      xPageCount(page_count(scroll_width(), view_width())),
      yPageCount(page_count(scroll_height(), view_height())),
      paginationWidth(o.paginationWidth.value_or(view_width())),
      paginationHeight(o.paginationHeight.value_or(view_height())),
      onUIEvent(std::move(o.onUIEvent)),
      _listener(std::move(o.listener)) {
    platform::scroll_view::set_listener([this](platform::event& ev) { return on_view_event(ev); });
    if (o.debug) draw_page_lines(scroll_width(), scroll_height());
}

bool slide_view::on_view_event(platform::event& ev) {
    auto keep = shared_from_this();  // the owner's listener may take the view away
    if (ev.name == "touch" && ev.phase == "ended") snap();
    if (_listener) _listener(ev);
    return true;
}

void slide_view::snap() {
    platform::point at = get_content_position();
    double tx = at.x, ty = at.y;
    bool off_page = false;
    if (paginationWidth > 0 && std::fmod(at.x, paginationWidth) != 0) {
        tx = snapped(at.x, paginationWidth, min_x());
        off_page = true;
    }
    if (paginationHeight > 0 && std::fmod(at.y, paginationHeight) != 0) {
        ty = snapped(at.y, paginationHeight, min_y());
        off_page = true;
    }
    if (off_page) scroll_to_position(tx, ty, snap_ms, then_update());
}

std::function<void()> slide_view::then_update() {
    std::weak_ptr<platform::display_object> weak = weak_from_this();
    return [this, weak] {
        if (auto alive = weak.lock(); alive && !alive->removed()) updatePageNumbers();
    };
}

void slide_view::updatePageNumbers() {
    platform::point at = get_content_position();
    xPageNum = page_at(at.x, paginationWidth);
    yPageNum = page_at(at.y, paginationHeight);
    updatePageContent();
}

void slide_view::send(const std::string& phase, int x, int y) {
    page_event ev;
    ev.target = this;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    onUIEvent(ev);
}

void slide_view::updatePageContent() {
    if (!onUIEvent) return;
    auto keep = shared_from_this();
    for (int x = 1; x <= xPageCount; ++x)
        for (int y = 1; y <= yPageCount; ++y) {
            bool near = std::abs(x - xPageNum) <= 1 && std::abs(y - yPageNum) <= 1;
            send(near ? "load" : "unload", x, y);
        }
    send("changed", xPageNum, yPageNum);
}

void slide_view::scrollToPage(int x, int y, const nlohmann::json& time_ms) {
    x = std::clamp(x, 1, xPageCount);
    y = std::clamp(y, 1, yPageCount);
    auto time = to_number(time_ms);
    int64_t ms = time ? static_cast<int64_t>(std::max(0.0, std::min(*time, 3.6e6))) : default_scroll_ms;
    scroll_to_position(-(x - 1) * paginationWidth, -(y - 1) * paginationHeight, ms, then_update());
}

bool slide_view::canScrollPageDelta(int columns, int rows) const {
    int x = xPageNum + columns, y = yPageNum + rows;
    return x >= 1 && x <= xPageCount && y >= 1 && y <= yPageCount;
}

void slide_view::scrollPageDelta(int columns, int rows, const nlohmann::json& time_ms) {
    scrollToPage(xPageNum + columns, yPageNum + rows, time_ms);
}

void slide_view::draw_page_lines(double scroll_width, double scroll_height) {
    if (paginationWidth <= 0) return;
    for (double x = 1; x <= scroll_width; x += paginationWidth) {
        auto l = std::make_shared<platform::line>(
            std::vector<platform::point>{{x, 0}, {x, scroll_height - 5}});
        l->stroke = {1, 0, 0, 1};
        content()->insert(l);
    }
}

ui_slide::ui_slide(registry& reg) : _engine(reg.engine()) {}

std::shared_ptr<slide_view> ui_slide::newSlideView(slide_view_options options) const {
    auto view = std::make_shared<slide_view>(_engine, std::move(options));
    std::weak_ptr<slide_view> weak = view;
    // So the owner loads the pages around the first one once it has put the view up.
    _engine.timers().after(weak, slide_view::first_update_ms, [weak] {
        if (auto v = weak.lock(); v && !v->removed()) v->updatePageContent();
    });
    return view;
}

}  // namespace kx
