// The game's tutorial overlay over a screen's layout: steps in turn, presses that reach the
// layout's handler once, support buttons, the hurried pointer, the hidden flag, and nothing
// left running once it is gone.
#include "game/common/mgr_tutorial.h"
#include "kobaltix/tutorial_env.h"

#include <gtest/gtest.h>

namespace {

using kx_test::tutorial_env;

// Gives a test a loaded screen and a tutorial manager that has not started yet. The environment
// records button presses and overlay announcements in two lists, and the tests read the order of
// events from them.
class game_tutorial : public testing::Test {
protected:
    void SetUp() override {
        tut = std::make_shared<game::mgr_tutorial>(*env.tui.env.reg);
        // Puts this very instance into the registry under its name, so a lookup there and the
        // test's own pointer reach the same tutorial.
        env.tui.env.reg->bind("mgr_tutorial", tut);
        root = env.load_screen();
    }
    void start(const std::string& file, kx::popup_options o = tutorial_env::modal()) { tut->doGuide(root, file, o); }
    // The id must exist on the screen, as the result of find() is used unchecked.
    platform::display_object& obj(const std::string& id) { return *root->find(id)->obj(); }
    // Needs a live highlight, which is why tests assert that there is one before they measure or
    // press it.
    platform::point highlight_centre() { return tutorial_env::centre(*tut->highlight()); }
    void press_highlight() { env.tap(highlight_centre()); }

    // Declared before the tutorial and the screen so that it outlives them; the tutorial is built
    // on this environment's registry.
    tutorial_env env;
    std::shared_ptr<game::mgr_tutorial> tut;
    kx::tui_node_ptr root;
};

TEST_F(game_tutorial, two_steps_highlight_their_controls_in_turn_and_the_last_press_ends_it) {
    start("dat/two_steps.jsn");
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:tutorial"});
    ASSERT_TRUE(tut->highlight());
    platform::point a = obj("btn_a").local_to_content(0, 0);
    EXPECT_DOUBLE_EQ(highlight_centre().x, a.x);
    EXPECT_DOUBLE_EQ(highlight_centre().y, a.y);
    // The number is that of the step to come: it already reads 2 while step 1 is on show.
    EXPECT_EQ(tut->step_number(), 2);

    press_highlight();
    EXPECT_EQ(env.presses, std::vector<std::string>{"btn_a"});
    platform::point b = obj("btn_b").local_to_content(0, 0);
    ASSERT_TRUE(tut->highlight());
    EXPECT_DOUBLE_EQ(highlight_centre().x, b.x);
    EXPECT_DOUBLE_EQ(highlight_centre().y, b.y);

    press_highlight();
    EXPECT_EQ(env.presses, (std::vector<std::string>{"btn_a", "btn_b"}));
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:tutorial", "ended:tutorial"}));
    EXPECT_FALSE(tut->overlay());
    EXPECT_FALSE(tut->is_hidden()) << "the next tutorial must start with the flag cleared";
}

TEST_F(game_tutorial, a_file_without_step_one_begins_and_ends_at_once) {
    // The file loads, so the overlay is announced, but there is no first step to show and the end
    // follows within the same call. A file that cannot be found, as in the next test, announces
    // nothing at all.
    start("dat/no_first_step.jsn");
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:tutorial", "ended:tutorial"}));
    EXPECT_FALSE(tut->overlay());
    EXPECT_EQ(env.eng().stage()->find("tutorial"), nullptr);
}

TEST_F(game_tutorial, a_missing_step_file_shows_nothing_and_tells_nothing) {
    start("dat/nowhere.jsn");
    EXPECT_TRUE(env.overlays.empty());
    EXPECT_FALSE(tut->overlay());
}

TEST_F(game_tutorial, a_support_button_is_pressed_once_and_the_step_stays) {
    start("dat/two_steps.jsn");
    auto& help = obj("btn_help");
    platform::point origin = help.local_to_content(0, 0);
    // The proxy stands over the node's box measured from its origin.
    env.tap({origin.x + help.width() / 2, origin.y + help.height() / 2});
    EXPECT_EQ(env.presses, std::vector<std::string>{"btn_help"});
    // Still 2, so the press reached the button's handler without moving the tutorial on.
    EXPECT_EQ(tut->step_number(), 2);
    platform::point a = obj("btn_a").local_to_content(0, 0);
    EXPECT_DOUBLE_EQ(highlight_centre().x, a.x);
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:tutorial"});
}

TEST_F(game_tutorial, the_modal_background_swallows_touches_beside_the_highlight) {
    start("dat/two_steps.jsn");
    platform::point b = tutorial_env::centre(obj("btn_b"));
    env.tap(b);  // btn_b is not the step's control yet
    EXPECT_TRUE(env.presses.empty());
    EXPECT_EQ(tut->step_number(), 2);
}

TEST_F(game_tutorial, a_tap_beside_the_highlight_hurries_the_pointer_for_two_seconds) {
    start("dat/two_steps.jsn");
    EXPECT_EQ(tut->leg_time(), 300);
    // A touch away from the highlight shortens a leg of the pointer's movement from 300 to 200.
    env.touch_at({600, 1000});
    EXPECT_EQ(tut->leg_time(), 200);
    // Stops just short of the limit: 1940 ms is still hurried, and the 60 ms added below make the
    // full 2000.
    env.tui.advance(1940);
    EXPECT_EQ(tut->leg_time(), 200);
    env.tui.advance(60);
    EXPECT_EQ(tut->leg_time(), 300);
}

TEST_F(game_tutorial, the_pointer_bobs_from_the_lower_right_of_the_highlight_and_back) {
    start("dat/two_steps.jsn");
    auto ptr = tut->pointer();
    ASSERT_TRUE(ptr);
    platform::point c = highlight_centre();
    // At rest the pointer's position is half its own width and height beyond the highlight's
    // centre, to the right and below.
    double rest_x = c.x + tutorial_env::pointer_w / 2.0, rest_y = c.y + tutorial_env::pointer_h / 2.0;
    EXPECT_DOUBLE_EQ(ptr->x, rest_x);
    EXPECT_DOUBLE_EQ(ptr->y, rest_y);
    // back_x starts at the far end, so the last check fails if the pointer never returns.
    double far_x = rest_x, back_x = rest_x + 20;
    // 700 ms cover a leg out and a leg back at 300 ms each, with some to spare.
    for (int t = 0; t < 700; t += 10) {
        env.tui.advance(10);
        far_x = std::max(far_x, ptr->x);
        // Tracks the way back only once the far end, 20 from rest, has been reached exactly.
        // Otherwise the starting position would already count as a return.
        if (far_x == rest_x + 20) back_x = std::min(back_x, ptr->x);
        EXPECT_GE(ptr->x, rest_x - 1e-9);
        EXPECT_LE(ptr->x, rest_x + 20 + 1e-9);
        EXPECT_DOUBLE_EQ(ptr->x - rest_x, ptr->y - rest_y) << "it bobs along the diagonal";
    }
    EXPECT_DOUBLE_EQ(far_x, rest_x + 20);
    EXPECT_DOUBLE_EQ(back_x, rest_x) << "and comes back to its rest";
}

TEST_F(game_tutorial, hide_twice_tells_the_screen_once_and_cancels_everything_it_started) {
    start("dat/two_steps.jsn");
    env.touch_at({600, 1000});  // a pending end of the hurry
    // Held weakly so that the test itself does not keep the image alive. Below, either a destroyed
    // image or one taken off the display will do.
    std::weak_ptr<platform::image> ptr = tut->pointer();
    tut->hide();
    tut->hide();
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:tutorial", "ended:tutorial"}));
    EXPECT_EQ(env.eng().stage()->find("tutorial"), nullptr);
    EXPECT_TRUE(ptr.expired() || ptr.lock()->removed());
    EXPECT_EQ(env.eng().timers().transition_count(), 0u);
    // Runs past the 2000 ms at which the hurry would have ended, so a timer left behind would fire
    // here.
    env.tui.advance(3000);

    // The back key's hide then set_hide_false: the next tutorial runs normally.
    tut->set_hide_false();
    // hide() leaves the hidden flag set, and clearing it is what allows the next tutorial to show
    // its steps.
    env.overlays.clear();
    start("dat/two_steps.jsn");
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:tutorial"});
    ASSERT_TRUE(tut->highlight());
    press_highlight();
    EXPECT_EQ(env.presses, std::vector<std::string>{"btn_a"});
}

TEST_F(game_tutorial, a_hide_left_unanswered_stops_the_next_tutorial_at_its_first_step) {
    start("dat/two_steps.jsn");
    tut->hide();
    env.overlays.clear();
    // The flag from hide() is still set, so this start is announced but stops at its first step,
    // with no end announced. Doing so uses the flag up, and it reads false afterwards.
    start("dat/two_steps.jsn");
    EXPECT_EQ(env.overlays, std::vector<std::string>{"began:tutorial"});
    EXPECT_FALSE(tut->overlay());
    EXPECT_FALSE(tut->is_hidden());
}

TEST_F(game_tutorial, a_press_whose_handler_hides_the_tutorial_goes_no_further) {
    // The screen's handler leaves the guide round on the press, as a back key would.
    auto again = env.tui.tui().loadtui("screen.tui", [this](kx::tui_event& e) {
        if (e.phase == "ended") tut->hide();
        return true;
    }, kx::tui_options{.protectedms = 100});
    env.eng().scenes().current()->view()->insert(again->display());
    tut->doGuide(again, "dat/two_steps.jsn", tutorial_env::modal());
    press_highlight();
    EXPECT_FALSE(tut->overlay());
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:tutorial", "ended:tutorial"}));
    env.tui.advance(1000);
}

TEST_F(game_tutorial, a_screen_that_goes_away_takes_the_tutorial_with_it) {
    start("dat/two_steps.jsn");
    root->tui_removeSelf();
    // Drops the test's own reference too, so the screen is really gone. The tutorial is not told
    // directly; it has ended by the time the 150 ms below have passed.
    root.reset();
    env.tui.advance(150);
    EXPECT_FALSE(tut->overlay());
    EXPECT_EQ(env.eng().stage()->find("tutorial"), nullptr);
    EXPECT_EQ(env.overlays, (std::vector<std::string>{"began:tutorial", "ended:tutorial"}));
    EXPECT_EQ(env.eng().timers().transition_count(), 0u);
}

TEST_F(game_tutorial, a_step_whose_control_is_missing_is_passed_over) {
    start("dat/missing_control.jsn");
    // Passing over the step does not end the tutorial: the highlight stands on btn_b, the next
    // control that exists.
    ASSERT_TRUE(tut->highlight());
    auto& b = obj("btn_b");
    platform::point origin = b.local_to_content(0, 0);
    EXPECT_DOUBLE_EQ(highlight_centre().x, origin.x + b.width() / 2);
    EXPECT_DOUBLE_EQ(highlight_centre().y, origin.y + b.height() / 2);
}

TEST_F(game_tutorial, the_overlay_lies_above_the_popups) {
    auto& popups = env.tui.env.reg->get<kx::mgr_popup>();
    start("dat/two_steps.jsn");
    auto stage = env.eng().stage();
    // A higher index on the stage is drawn later, and so on top.
    EXPECT_GT(stage->index_of(tut->overlay().get()), stage->index_of(popups.popup_layer().get()));
}

TEST_F(game_tutorial, without_modal_nothing_stops_touches_beside_the_highlight) {
    start("dat/two_steps.jsn", {});
    env.tap(tutorial_env::centre(obj("btn_b")));
    EXPECT_EQ(env.presses, std::vector<std::string>{"btn_b"});
    // The same kind of tap hurries the pointer in a modal tutorial; here the time stays at 300.
    EXPECT_EQ(tut->leg_time(), 300);
}

struct adjust_case {
    const char* adjust;
    double dx_w, dy_h;  // the highlight's centre from the node's origin, in node widths / heights
    bool own_xy;        // the node's own x and y added
};

class game_tutorial_adjust : public game_tutorial, public testing::WithParamInterface<adjust_case> {};

TEST_P(game_tutorial_adjust, the_highlight_stands_by_the_adjust_type) {
    const auto& c = GetParam();
    // The step file is written for each case before start() reads it, with the adjust type as the
    // only difference.
    env.tui.env.write_resource("res/dat/adjust.jsn",
                               nlohmann::json{{"1", {{"id", "btn_b"}, {"adjustType", c.adjust}}}}.dump());
    start("dat/adjust.jsn");
    auto& b = obj("btn_b");
    platform::point origin = b.local_to_content(0, 0);
    // With the origin at 100, a width of 40 and an own x of 30, type 2 gives 100 + 20 = 120, and
    // type 4 gives 100 - 20 + 30 = 110.
    double x = origin.x + c.dx_w * b.width() + (c.own_xy ? b.x : 0);
    double y = origin.y + c.dy_h * b.height() + (c.own_xy ? b.y : 0);
    ASSERT_TRUE(tut->highlight());
    EXPECT_DOUBLE_EQ(highlight_centre().x, x);
    EXPECT_DOUBLE_EQ(highlight_centre().y, y);
    // The adjust type moves the highlight but leaves its size equal to the control's. It is fully
    // transparent as well, so it marks a place to press without being seen.
    EXPECT_DOUBLE_EQ(tut->highlight()->rect_width, b.width());
    EXPECT_DOUBLE_EQ(tut->highlight()->rect_height, b.height());
    EXPECT_EQ(tut->highlight()->alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(types, game_tutorial_adjust,
                         testing::Values(adjust_case{"1", 0, 0, false}, adjust_case{"2", 0.5, 0.5, false},
                                         adjust_case{"3", 0, 0, false}, adjust_case{"4", -0.5, -0.5, true}));

}  // namespace
