/*
 * Checks a view that scrolls a strip of pages: how it counts them, snaps to one after a drag,
 * keeps requests within range and reports load, unload and changed events. The fixture writes down
 * page events as short strings, and touch phases together with whether a scroll was running at
 * that moment. Tests advance the engine in steps, so they can look at a scroll before and after it
 * ends. The first update comes about a second after creation, so tests that count events let it
 * pass and then clear the log.
 */
#include "kobaltix/tui/ui_slide.h"

#include "fw_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx::page_event;
using kx::slide_view;

// Gives strings such as "load 2,1": the phase, then column and row, both counted from 1.
std::string text_of(const page_event& e) { return e.phase + " " + std::to_string(e.x) + "," + std::to_string(e.y); }

class slide_view_test : public testing::Test {
protected:
    // Pages of 300 x 200; the strip is `columns` pages wide unless a width is given.
    std::shared_ptr<slide_view> make(double scroll_width = 900, double scroll_height = 200) {
        kx::slide_view_options o;
        o.view.width = 300;
        o.view.height = 200;
        o.view.scroll_width = scroll_width;
        o.view.scroll_height = scroll_height;
        o.onUIEvent = [this](const page_event& e) {
            EXPECT_EQ(e.name, "page");
            EXPECT_NE(e.target, nullptr);
            pages.push_back(text_of(e));
        };
        o.listener = [this](platform::event& ev) {
            // The member is still null until newSlideView has returned, so it is tested before
            // being asked whether it moves.
            heard.push_back(ev.phase + (view && view->moving() ? " moving" : ""));
            return true;
        };
        view = env.reg->get<kx::ui_slide>().newSlideView(o);
        // Puts the view's top-left corner on the origin, so that (150, 100), where drags begin, is
        // its middle.
        view->anchor_x = view->anchor_y = 0;
        env.eng->stage()->insert(view);
        return view;
    }
    // A finger drag by dx, dy from the middle of the view.
    void drag(double dx, double dy = 0) {
        auto& in = env.eng->input();
        int64_t t = env.eng->now();
        in.touch("began", 150, 100, t);
        in.touch("moved", 150 + dx / 2, 100 + dy / 2, t + 20);
        in.touch("moved", 150 + dx, 100 + dy, t + 40);
        in.touch("ended", 150 + dx, 100 + dy, t + 60);
    }
    // The content moves left as the pages go up: page 1 is at 0, page 2 at -300 and page 3 at
    // -600.
    double content_x() const { return view->get_content_position().x; }

    kx_test::fw_env env;
    std::shared_ptr<slide_view> view;
    std::vector<std::string> pages, heard;
};

TEST_F(slide_view_test, first_update_a_second_after_it_was_made_loads_the_pages_near_page_one) {
    make();
    // The two steps bracket the one-second mark: nothing at 990 ms, everything by 1010 ms.
    env.eng->advance(990);
    EXPECT_TRUE(pages.empty());
    env.eng->advance(20);
    // The current page and its neighbour are loaded, the page two away is unloaded, and "changed"
    // comes last.
    EXPECT_EQ(pages, (std::vector<std::string>{"load 1,1", "load 2,1", "unload 3,1", "changed 1,1"}));
}

TEST_F(slide_view_test, a_drag_released_between_pages_snaps_to_the_nearer_one) {
    struct row {
        double drag_x;
        double snap_x;
        int page;
    };
    // Half a page decides. A drag of -100 is a third of a page and goes back to 0; -170 is 0.57 of
    // a page and goes on to -300; -460 is 1.53 pages and goes to -600. Pulling right from page 1
    // returns to page 1.
    const row rows[] = {
        {-100, 0, 1},
        {-170, -300, 2},
        {-460, -600, 3},
        // Pulled past the last page (the content follows at half rate there): the last page.
        {-1400, -600, 3},
        {+120, 0, 1},
    };
    make();
    env.eng->advance(1100);  // past the first update
    for (const auto& r : rows) {
        SCOPED_TRACE(r.drag_x);
        // Each row starts from page 1 with an immediate scroll, so the drags do not add up. The
        // events this causes are cleared before the drag.
        view->scrollToPage(1, 1, 0);
        env.eng->advance(100);
        pages.clear();
        drag(r.drag_x);
        EXPECT_EQ(heard.back(), "ended moving");  // the snap had begun when the listener heard
        // Looks at 360 ms and again at 440 ms: the snap must still be running at the first and
        // have finished by the second. Page events and the page number come only at its end.
        env.eng->advance(360);
        EXPECT_TRUE(pages.empty());
        EXPECT_NE(content_x(), r.snap_x);
        env.eng->advance(80);
        EXPECT_EQ(content_x(), r.snap_x);
        EXPECT_EQ(view->xPageNum, r.page);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back(), "changed " + std::to_string(r.page) + ",1");
        EXPECT_EQ(pages.size(), 4u);  // every page hears load or unload, then changed
    }
}

TEST_F(slide_view_test, a_drag_released_exactly_on_a_page_neither_scrolls_nor_reports) {
    make();
    env.eng->advance(1100);
    pages.clear();
    // The release point is exactly where page 2 stands, so no distance is left to scroll and the
    // listener hears "ended" with no movement running.
    drag(-300);
    EXPECT_EQ(content_x(), -300);
    EXPECT_EQ(heard.back(), "ended");
    env.eng->advance(1000);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(view->xPageNum, 1);  // nothing counted the pages again
}

TEST_F(slide_view_test, scroll_to_page_keeps_within_the_pages) {
    struct row {
        int x;
        nlohmann::json time;
        int page;
        double content;
    };
    // Requests outside the range go to the nearest page: 0 and -4 to page 1, 7 to page 3. The time
    // may be a number or text, and zero moves at once, so the results are read without advancing
    // the engine. The last row leaves the view on page 1, which the timed scroll below starts
    // from.
    const row rows[] = {{0, 0, 1, 0}, {2, "0", 2, -300}, {3, 0, 3, -600}, {7, 0, 3, -600}, {-4, 0, 1, 0}};
    make();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x);
        view->scrollToPage(r.x, 1, r.time);
        EXPECT_EQ(view->xPageNum, r.page);
        EXPECT_EQ(content_x(), r.content);
        EXPECT_EQ(pages.back(), "changed " + std::to_string(r.page) + ",1");
    }
    // Over a time given as text: there only when it has run.
    view->scrollToPage(2, 1, "200");
    env.eng->advance(100);
    EXPECT_EQ(view->xPageNum, 1);
    env.eng->advance(150);
    EXPECT_EQ(view->xPageNum, 2);
    EXPECT_EQ(content_x(), -300);
}

TEST_F(slide_view_test, page_deltas_and_counts) {
    struct row {
        double scroll_w, scroll_h;
        int columns, rows_;
        int at_x, at_y;
        int dx, dy;
        bool can;
    };
    // Only whole pages count: 599 / 300 gives one column and 650 / 200 gives three rows. In that
    // last row, two rows on from row 1 is row 3, which still exists, so the move is allowed.
    const row rows[] = {
        {900, 200, 3, 1, 3, 1, 1, 0, false},  // one column on, from the last
        {900, 200, 3, 1, 2, 1, 1, 0, true},
        {900, 200, 3, 1, 1, 1, -1, 0, false},
        {900, 200, 3, 1, 1, 1, 0, 1, false},  // there is no second row
        {1000, 200, 3, 1, 3, 1, 1, 0, false},  // 1000 / 300 is three whole pages
        {599, 650, 1, 3, 1, 1, 0, 2, true},
    };
    for (const auto& r : rows) {
        kx_test::fw_env world;
        kx::slide_view_options o;
        o.view.width = 300;
        o.view.height = 200;
        o.view.scroll_width = r.scroll_w;
        o.view.scroll_height = r.scroll_h;
        auto v = world.reg->get<kx::ui_slide>().newSlideView(o);
        SCOPED_TRACE(std::to_string(r.scroll_w) + " x " + std::to_string(r.scroll_h));
        EXPECT_EQ(v->xPageCount, r.columns);
        EXPECT_EQ(v->yPageCount, r.rows_);
        v->scrollToPage(r.at_x, r.at_y, 0);
        EXPECT_EQ(v->canScrollPageDelta(r.dx, r.dy), r.can);
    }
}

TEST_F(slide_view_test, scroll_page_delta_moves_from_the_current_page) {
    make();
    view->scrollPageDelta(1, 0, 0);
    EXPECT_EQ(view->xPageNum, 2);
    // Five on from page 2 would be page 7, which is held to page 3.
    view->scrollPageDelta(5, 0, 0);
    EXPECT_EQ(view->xPageNum, 3);
    // Loads are sent again at each change, even for a page already loaded. From page 2 all three
    // pages are within one step; from page 3 page 1 is two away and is unloaded.
    EXPECT_EQ(pages, (std::vector<std::string>{"load 1,1", "load 2,1", "load 3,1", "changed 2,1", "unload 1,1",
                                               "load 2,1", "load 3,1", "changed 3,1"}));
}

TEST_F(slide_view_test, debug_draws_a_red_line_at_each_page_boundary) {
    kx::slide_view_options o;
    o.view.width = 300;
    o.view.height = 200;
    o.view.scroll_width = 900;
    o.view.scroll_height = 200;
    o.debug = true;
    auto v = env.reg->get<kx::ui_slide>().newSlideView(o);
    std::vector<double> xs;
    // The content may hold other children too, so only those that are lines are collected.
    for (const auto& child : v->content()->children())
        if (auto l = std::dynamic_pointer_cast<platform::line>(child)) {
            xs.push_back(l->points.at(0).x);
            EXPECT_EQ(l->points.at(1).y, 195);
            EXPECT_EQ(l->stroke.r, 1);
        }
    // One line for each of the three pages, 300 apart and starting at x = 1.
    EXPECT_EQ(xs, (std::vector<double>{1, 301, 601}));
}

TEST_F(slide_view_test, a_view_gone_before_its_first_update_sends_nothing) {
    make();
    // The view goes while its first update is still due. Leaving the stage and dropping the
    // fixture's pointer gives up both references held here, and 1500 ms then carries the clock
    // past the one-second mark.
    view->remove_self();
    view.reset();
    env.eng->advance(1500);
    EXPECT_TRUE(pages.empty());
}

}  // namespace
