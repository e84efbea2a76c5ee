/*
 * Drives a scrolling list in a test engine and checks which rows have a group, the order in which
 * rows were rendered and what the touch callback heard. The fixture's callbacks append to two
 * shared logs, so a test that cares about later calls clears them first. Rows in view are rendered
 * during the insert itself, so a test with its own rows deletes the old ones and sets its render
 * callback before inserting.
 */
#include "platform/controls/table_view.h"

#include "platform/controls/button.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace platform;

namespace {

// A 400 × 600 list at the top-left of the screen with fifty 100-high rows: six fit in view.
struct table_fixture : ::testing::Test {
    test::engine_env env;
    std::shared_ptr<table_view> table;
    std::vector<size_t> rendered;
    std::vector<std::string> heard;  // "phase index"

    void SetUp() override {
        // Without momentum the content stays where the finger leaves it, which the exact offsets
        // checked after a drag rely on.
        table = make_table_view(*env, {.width = 400, .height = 600, .momentum = false,
                                       .on_row_render = [this](table_row_event& ev) { render(ev); },
                                       .on_row_touch = [this](table_row_event& ev) {
                                           heard.push_back(ev.phase + " " + std::to_string(ev.index));
                                       }});
        // With both anchors at 0, touch coordinates match view coordinates: while the list is at
        // the top, y 250 falls in row 2, which covers 200 to 300.
        table->anchor_x = table->anchor_y = 0;
        env->stage()->insert(table);
        for (int i = 0; i < 50; ++i) table->insert_row({.height = 100, .data = {{"name", "app " + std::to_string(i)}}});
    }
    void render(table_row_event& ev) {
        rendered.push_back(ev.index);
        auto label = ev.row->make<text>((*ev.data)["name"].get<std::string>(), text_style{});
        label->x = ev.width / 2;
        label->y = ev.height / 2;
    }
    std::set<size_t> drawn() const {
        std::set<size_t> out;
        for (size_t i = 0; i < table->row_count(); ++i)
            if (table->row_group(i)) out.insert(i);
        return out;
    }
    // One touch per advance, so a step is handled before the next is queued and its results can be
    // checked on return.
    void touch(const char* phase, double x, double y) {
        env->queue_touch(phase, x, y);
        env->advance(34);
    }
    static std::set<size_t> range(size_t from, size_t to) {
        std::set<size_t> out;
        for (size_t i = from; i <= to; ++i) out.insert(i);
        return out;
    }
};

TEST_F(table_fixture, only_rows_in_view_are_drawn_each_in_its_place) {
    EXPECT_EQ(table->row_count(), 50u);
    EXPECT_EQ(drawn(), range(0, 5));
    EXPECT_EQ(rendered, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));
    auto row3 = table->row_group(3);
    box b = row3->content_bounds();
    EXPECT_DOUBLE_EQ(b.y_min, 300);
    EXPECT_DOUBLE_EQ(b.y_max, 400);
    EXPECT_DOUBLE_EQ(b.x_max, 400);
    EXPECT_EQ(row3->child(1)->shown_text(), "app 3");
    // The lowest content position is the view height less the 50 × 100 of rows, which puts the
    // last row's bottom at the bottom of the view.
    EXPECT_DOUBLE_EQ(table->min_y(), 600 - 5000);
}

TEST_F(table_fixture, rows_far_out_of_view_are_torn_down_and_drawn_again_on_return) {
    table->scroll_to_position(0, -1000, 0);
    // In view: 10 to 15; rows 4 and 5 are within a view's height above, so they stay.
    EXPECT_EQ(drawn(), (std::set<size_t>{4, 5, 10, 11, 12, 13, 14, 15}));
    rendered.clear();
    table->scroll_to_position(0, 0, 0);
    // Rows 4 and 5 kept their groups, so only the four torn down are rendered again.
    EXPECT_EQ(rendered, (std::vector<size_t>{0, 1, 2, 3}));
    // 10 and 11 lie within a view's height below; 12 to 15 are further and went.
    EXPECT_EQ(drawn(), (std::set<size_t>{0, 1, 2, 3, 4, 5, 10, 11}));
    EXPECT_EQ(table->row_group(0)->child(1)->shown_text(), "app 0");
}

TEST_F(table_fixture, rows_appear_frame_by_frame_while_the_list_glides) {
    table->scroll_to_position(0, -2000, 600);
    env->advance(300);
    auto half_way = drawn();
    EXPECT_FALSE(half_way.count(0)) << "row 0 should be gone half-way";
    EXPECT_FALSE(half_way.count(25)) << "row 25 should not be there yet";
    size_t middle_rows = 0;
    for (size_t i : half_way) middle_rows += i > 5 && i < 20;
    EXPECT_GE(middle_rows, 6u);
    // 300 + 400 is past the glide's 600, so the list rests at -2000: rows 20 to 25 are in view and
    // 14 to 19 lie within a view's height above.
    env->advance(400);
    EXPECT_EQ(drawn(), range(14, 25));
    // Every row passed on the way was drawn once, in order.
    EXPECT_TRUE(std::is_sorted(rendered.begin(), rendered.end()));
    EXPECT_EQ(std::set<size_t>(rendered.begin(), rendered.end()), range(0, 25));
}

TEST_F(table_fixture, a_release_on_the_row_differs_from_a_drag_or_a_swipe) {
    struct step {
        const char* phase;
        double x, y;
    };
    // A drag moves the content by the finger's full vertical travel: 250 to 50 gives -200, the
    // first 20 included. A move of 6 stays a tap and scrolls nothing, while 15 scrolls and cancels
    // the press. The last case moves only 9, but y 304 is in row 3, so row 2 hears a cancel.
    struct {
        const char* name;
        std::vector<step> steps;
        std::vector<std::string> heard;
        double content_y;
    } cases[] = {
        {"tap", {{"began", 200, 250}, {"ended", 200, 250}}, {"press 2", "release 2", "tap 2"}, 0},
        {"small move", {{"began", 200, 250}, {"moved", 205, 256}, {"ended", 205, 256}},
         {"press 2", "release 2", "tap 2"}, 0},
        {"drag", {{"began", 200, 250}, {"moved", 200, 230}, {"moved", 200, 50}, {"ended", 200, 50}},
         {"press 2", "cancelled 2"}, -200},
        // A drag short enough to be a tap to the input router still scrolled: no tap.
        {"short drag", {{"began", 200, 250}, {"moved", 200, 235}, {"ended", 200, 235}}, {"press 2", "cancelled 2"}, -15},
        {"swipe left", {{"began", 300, 250}, {"moved", 200, 252}, {"ended", 200, 252}}, {"press 2", "swipeLeft 2"}, 0},
        {"swipe right", {{"began", 100, 250}, {"moved", 300, 248}, {"ended", 300, 248}}, {"press 2", "swipeRight 2"}, 0},
        {"lifted off the row", {{"began", 200, 295}, {"ended", 200, 304}}, {"press 2", "cancelled 2"}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // A drag leaves the content scrolled; without going back to the top, y 250 would fall in
        // another row in the next case.
        table->scroll_to_position(0, 0, 0);
        for (auto& s : c.steps) touch(s.phase, s.x, s.y);
        EXPECT_EQ(heard, c.heard);
        EXPECT_DOUBLE_EQ(table->get_content_position().y, c.content_y);
    }
}

TEST_F(table_fixture, a_button_in_a_row_keeps_its_touches_and_a_drag_over_it_scrolls) {
    std::vector<std::string> button_heard;
    table->delete_all_rows();
    table->set_row_render([&](table_row_event& ev) {
        // The index is copied into the button's callback, which runs after this render call, when
        // the reference ev may no longer be valid.
        auto b = make_button(*env, {.x = 340, .y = ev.height / 2, .width = 100, .height = 60, .label = "Free",
                                    .text_only = true,
                                    .on_event = [&button_heard, i = ev.index](event& e) {
                                        return button_heard.push_back(e.phase + " " + std::to_string(i)), true;
                                    }});
        ev.row->insert(b);
    });
    for (int i = 0; i < 20; ++i) table->insert_row({.height = 100});
    touch("began", 340, 150);
    touch("ended", 340, 150);
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began 1", "ended 1"}));
    EXPECT_TRUE(heard.empty());
    button_heard.clear();
    touch("began", 340, 150);
    touch("moved", 340, 100);
    touch("ended", 340, 100);
    // Moving 50 up turns the touch into a scroll: the button hears a cancel in place of an end,
    // and the content follows to -50.
    EXPECT_EQ(button_heard, (std::vector<std::string>{"began 1", "cancelled 1"}));
    EXPECT_TRUE(heard.empty());
    EXPECT_DOUBLE_EQ(table->get_content_position().y, -50);
}

TEST_F(table_fixture, deleting_all_rows_clears_the_list_and_starts_it_again_at_the_top) {
    table->scroll_to_position(0, -1000, 0);
    auto old_row = table->row_group(12);
    table->delete_all_rows();
    EXPECT_EQ(table->row_count(), 0u);
    EXPECT_EQ(table->rendered_count(), 0u);
    EXPECT_TRUE(old_row->removed());
    EXPECT_EQ(table->content()->num_children(), 0u);
    EXPECT_DOUBLE_EQ(table->get_content_position().y, 0);
    rendered.clear();
    table->insert_row({.height = 50, .data = {{"name", "again"}}});
    EXPECT_EQ(rendered, (std::vector<size_t>{0}));
    EXPECT_EQ(table->row_group(0)->child(1)->shown_text(), "again");
}

// The way a popup closes from a row: its list goes in the middle of the touch.
TEST_F(table_fixture, a_touch_callback_may_delete_the_rows_or_remove_the_list) {
    // Removing the list must come last, as nothing puts it back on the stage.
    for (bool remove_list : {false, true}) {
        SCOPED_TRACE(remove_list);
        heard.clear();
        // remove_list is captured by value because the table keeps this callback beyond the loop
        // pass that owns the variable.
        table->set_row_touch([&, remove_list](table_row_event& ev) {
            heard.push_back(ev.phase + " " + std::to_string(ev.index));
            if (ev.phase != "release") return;
            if (remove_list) ev.table->remove_self();
            else ev.table->delete_all_rows();
        });
        touch("began", 200, 250);
        touch("ended", 200, 250);
        env->advance(500);
        EXPECT_EQ(heard, (std::vector<std::string>{"press 2", "release 2"}));
        // The next pass needs a row 2 under the touch again.
        if (!remove_list)
            for (int i = 0; i < 50; ++i) table->insert_row({.height = 100, .data = {{"name", "x"}}});
    }
    EXPECT_TRUE(table->removed());
}

TEST_F(table_fixture, a_failing_render_leaves_the_row_in_place) {
    table->delete_all_rows();
    table->set_row_render([](table_row_event& ev) {
        // The throw must not escape the insert: row 1 still counts as rendered and takes touches,
        // and row 2 is built as usual.
        if (ev.index == 1) throw std::runtime_error("bad record");
        ev.row->make<text>("ok", text_style{});
    });
    for (int i = 0; i < 3; ++i) table->insert_row({.height = 100});
    EXPECT_EQ(table->rendered_count(), 3u);
    EXPECT_EQ(table->row_group(2)->num_children(), 2u);
    touch("began", 200, 150);
    touch("ended", 200, 150);
    EXPECT_EQ(heard, (std::vector<std::string>{"press 1", "release 1", "tap 1"}));
}

TEST_F(table_fixture, a_render_callback_may_add_rows) {
    table->delete_all_rows();
    table->set_row_render([this](table_row_event& ev) {
        rendered.push_back(ev.index);
        // The row being rendered is already counted: row 0 sees 1 and row 3 sees 4, which ends the
        // chain of inserts at four rows.
        if (ev.table->row_count() < 4) ev.table->insert_row({.height = 100});
    });
    rendered.clear();
    table->insert_row({.height = 100});
    EXPECT_EQ(table->row_count(), 4u);
    EXPECT_EQ(rendered, (std::vector<size_t>{0, 1, 2, 3}));
}

TEST_F(table_fixture, scroll_to_index_stops_at_the_end) {
    table->scroll_to_index(10, 0);
    EXPECT_DOUBLE_EQ(table->get_content_position().y, -1000);
    // Row 49 at the top would need -4900, so the scroll stops at -4400.
    table->scroll_to_index(49, 0);
    EXPECT_DOUBLE_EQ(table->get_content_position().y, 600 - 5000);
    // Rows 38 to 43 are within a view's height above but were never in view, and the jump does not
    // draw them.
    EXPECT_EQ(drawn(), range(44, 49));
}

}  // namespace
