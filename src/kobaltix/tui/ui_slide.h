#pragma once
// The paged slide view: a scroll view that stops on whole pages after a drag, scrolls page
// by page, and tells its owner through "page" events which pages to load and which to
// let go, so a long strip of pages need not be built all at once.
//
// Pages are counted in view sizes: xPageCount = floor(scrollWidth / width), likewise for
// rows. Page positions step by the pagination size (the view's size unless given).
// Content positions are the scroll view's: 0 at the first page, negative further on.
#include "kobaltix/core/registry.h"
#include "platform/controls/scroll_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kx {

class slide_view;

struct page_event {
    slide_view* target = nullptr;
    std::string name = "page";
    std::string phase;  // "load", "unload" or "changed"
    int x = 0, y = 0;   // a page column and row, from 1
};

struct slide_view_options {
    // Every option of the scroll view: its width and height are the page size and the unit
    // of the page counts, its scroll size the size of the whole strip. The view never
    // glides on after the finger is lifted, whatever `momentum` says.
    platform::scroll_view_options view;
    std::optional<double> paginationWidth, paginationHeight;
    // Hears every event of the scroll view after the view's own handling.
    platform::listener listener;
    std::function<void(const page_event&)> onUIEvent;
    bool debug = false;  // draws the page boundaries
};

class slide_view : public platform::scroll_view {
public:
    static constexpr int64_t snap_ms = 400;
    static constexpr int64_t first_update_ms = 1000;

    slide_view(platform::engine& eng, slide_view_options options);

    int xPageNum = 1, yPageNum = 1;
    int xPageCount = 0, yPageCount = 0;
    double paginationWidth = 0, paginationHeight = 0;
    std::function<void(const page_event&)> onUIEvent;

    // Sends "load" or "unload" to every page, then one "changed" for the current page.
    void updatePageContent();
    // Scrolls to page column x and row y, kept within the pages, over time_ms (a number or
    // a text of one; 400 when it is neither); then the page numbers follow the content.
    void scrollToPage(int x, int y, const nlohmann::json& time_ms);
    bool canScrollPageDelta(int columns, int rows) const;
    void scrollPageDelta(int columns, int rows, const nlohmann::json& time_ms);

    void set_listener(platform::listener fn) override { _listener = std::move(fn); }

private:
    bool on_view_event(platform::event& ev);
    void snap();
    void updatePageNumbers();
    void draw_page_lines(double scroll_width, double scroll_height);
    void send(const std::string& phase, int x, int y);
    // The scroll's completion: nothing once the view is gone.
    std::function<void()> then_update();

    platform::listener _listener;
};

class ui_slide : public module {
public:
    static constexpr const char* module_name = "kobaltix.ui_slide";
    explicit ui_slide(registry& reg);

    // A new view; the owner puts it in its tree and fills its content. Its first page
    // events go out 1000 ms later, for the pages around page (1, 1).
    std::shared_ptr<slide_view> newSlideView(slide_view_options options) const;

private:
    platform::engine& _engine;
};

}  // namespace kx
