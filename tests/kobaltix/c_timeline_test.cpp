// The keyframe timeline on its own: the easing codes, values at exact times under the
// virtual clock, loops, speed, pause and resume, cancel and completion, refusals, start
// values taken from the target, and targets that leave the tree while it plays.
#include "kobaltix/tui/c_timeline.h"
#include "fw_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

using nlohmann::json;
using kx::tui_keyframe;
using kx::tui_track;

// Leaves the setter in the middle empty, so the values go to the named properties of the target.
// Tracks that feed a function are written out as tui_track, with an empty property list instead.
tui_track track(std::vector<std::string> properties, std::vector<tui_keyframe> keyframes) {
    return tui_track{std::move(properties), {}, std::move(keyframes)};
}

// ---- The easing codes

struct easing_row {
    // A code that stands for no curve (0, 14 and -1 in the table) has an empty name and a null
    // curve.
    int64_t code;
    const char* name;
    platform::easing_fn curve;
};

TEST(timeline_easing, codes_name_the_curves_and_the_rest_hold) {
    using namespace platform::easing;
    const easing_row rows[] = {
        {1, "linear", linear},        {2, "inSine", in_sine},          {3, "outSine", out_sine},
        {4, "inOutSine", in_out_sine}, {5, "inElastic", in_elastic},   {6, "outElastic", out_elastic},
        {7, "inOutElastic", in_out_elastic}, {8, "inBounce", in_bounce}, {9, "outBounce", out_bounce},
        {10, "inOutBounce", in_out_bounce}, {11, "inBack", in_back},    {12, "outBack", out_back},
        {13, "outInBack", out_in_back}, {0, "", nullptr},             {14, "", nullptr},
        {-1, "", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(kx::timeline_easing::name_of_code(row.code), row.name);
        EXPECT_EQ(kx::timeline_easing::curve_of(row.name), row.curve);
        // The arguments after the name are the time, the start, the change and the duration, so 90
        // is added to the start and is not the end value. At 300 of 1000 ms the fraction is 0.3:
        // linear gives 10 + 90 * 0.3 = 37, and a name without a curve stays at 10.
        double expected = row.curve ? 10 + 90 * row.curve(0.3) : 10;
        EXPECT_DOUBLE_EQ(kx::timeline_easing::ease(row.name, 300, 10, 90, 1000), expected);
    }
    // The platform knows more curves than the keyframes may name: those give the start.
    EXPECT_EQ(kx::timeline_easing::curve_of("inQuad"), nullptr);
    EXPECT_DOUBLE_EQ(kx::timeline_easing::ease("inQuad", 500, 10, 90, 1000), 10);
}

// ---- The timeline on a rectangle of the stage

class c_timeline_test : public testing::Test {
protected:
    // errors() reads the error log back from the documents folder, so the folder is made before
    // any timeline can complain.
    c_timeline_test() { std::filesystem::create_directories(env.root / "data" / "documents"); }

    kx::c_timeline& timelines() { return env.reg->get<kx::c_timeline>(); }
    // Fills a timeline with tracks for box but does not start it, so a test can still set the
    // speed, the length or an owner before play().
    kx::timeline_ptr make(std::vector<tui_track> tracks) {
        auto t = timelines().new_timeline();
        t->add_obj_ani(box, std::move(tracks));
        return t;
    }
    kx::timeline::done_fn record() {
        // Appends the kind of ending instead of keeping the last one, so a second report, or one
        // that should not have come, shows up in the vector.
        return [this](const std::string& type) { results.push_back(type); };
    }
    // The clock starts at 0 and frames come every 1000/30 ms, so whole hundreds are frames.
    void advance_to(int64_t ms) { env.eng->advance(ms - env.eng->now()); }
    std::string errors() const { return kx_test::fw_env::slurp(env.documents_file("error.log")); }

    kx_test::fw_env env;
    // Hangs on the stage of env's engine, hence declared after env. A target has to be in the tree
    // to be moved, as the test of leaving targets shows.
    std::shared_ptr<platform::rect> box = env.eng->stage()->make<platform::rect>(10, 10);
    std::vector<std::string> results;
};

TEST_F(c_timeline_test, values_follow_the_keyframes_at_exact_times) {
    box->rotation = 7;
    // Three tracks of different spans share one clock. After sorting, y has 5 at 0 ms and 50 at
    // 1000 ms; with no easing on the later keyframe it keeps 5 all the way and is 50 from 1000 ms
    // on.
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}, {2000, 300, "linear"}}),
                   track({"y"}, {{1000, 50, ""}, {0, 5, ""}}),  // sorted when added; "" holds, then jumps
                   track({"rotation"}, {{500, 90, ""}, {1000, 180, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    EXPECT_DOUBLE_EQ(t->length(), 2000);  // the latest keyframe

    struct at_time {
        int64_t ms;
        double x, y, rotation;
    };
    // Each value is worked out from the pair of keyframes around the time. At 700 ms the rotation
    // is 200 ms into its 500 ms span: 90 + 90 * 0.4 = 126. At 1500 ms x is halfway through its
    // second span: 100 + 200 * 0.5 = 200.
    const at_time rows[] = {
        {400, 40, 5, 7},      // the rotation track starts at 500 ms: nothing before
        {500, 50, 5, 90},
        {700, 70, 5, 126},
        {1000, 100, 50, 180},
        {1500, 200, 50, 180},  // past its last keyframe the rotation stays
        {1900, 280, 50, 180},
    };
    for (const auto& row : rows) {
        advance_to(row.ms);
        SCOPED_TRACE(row.ms);
        EXPECT_DOUBLE_EQ(box->x, row.x);
        EXPECT_DOUBLE_EQ(box->y, row.y);
        EXPECT_DOUBLE_EQ(box->rotation, row.rotation);
    }
    EXPECT_TRUE(results.empty());
    advance_to(2000);
    EXPECT_DOUBLE_EQ(box->x, 300);
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

TEST_F(c_timeline_test, a_list_of_properties_takes_a_list_value_and_eases_each_component) {
    // The first property goes with the first component, the second with the second. Halfway,
    // xScale is 1 + 2 * 0.5 = 2 and yScale is 1 + 4 * 0.5 = 3.
    auto t = make({track({"xScale", "yScale"}, {{0, json{1, 1}, ""}, {1000, json{3, 5}, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(500);
    EXPECT_DOUBLE_EQ(box->x_scale, 2);
    EXPECT_DOUBLE_EQ(box->y_scale, 3);
}

TEST_F(c_timeline_test, loops_follow_the_time_modulo_the_length_then_complete_once) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(2, record()));
    // At 1000 ms x is 0 and not 100, because 1000 modulo 1000 is the start of the second run. At
    // 1900 ms the time within the run is 900 ms, hence 90.
    const std::pair<int64_t, double> rows[] = {{500, 50}, {1000, 0}, {1500, 50}, {1900, 90}};
    for (auto [ms, x] : rows) {
        advance_to(ms);
        EXPECT_DOUBLE_EQ(box->x, x) << ms;
    }
    advance_to(2000);
    EXPECT_DOUBLE_EQ(box->x, 100);  // the final state, not the start of a third run
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
    EXPECT_FALSE(t->is_playing());
    EXPECT_TRUE(timelines().timelines().empty());

    // A value no keyframe gives: if the finished timeline still rendered, it would be overwritten.
    box->x = -1;
    advance_to(3500);
    EXPECT_DOUBLE_EQ(box->x, -1);  // done: it touches nothing more
    EXPECT_EQ(results.size(), 1u);
    // Cancelled later (as when its layout goes), a completed timeline reports that too.
    t->cancel();
    EXPECT_EQ(results, (std::vector<std::string>{"completed", "canceled"}));
}

TEST_F(c_timeline_test, without_loops_it_plays_for_ever_until_cancelled) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(0, record()));
    // 20500 modulo 1000 is 500, so x stands halfway through the twenty-first run and no report has
    // come.
    advance_to(20500);
    EXPECT_DOUBLE_EQ(box->x, 50);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(timelines().timelines().size(), 1u);
    t->cancel();
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    EXPECT_FALSE(t->is_playing());
    EXPECT_TRUE(timelines().timelines().empty());
    box->x = -1;
    advance_to(21000);
    EXPECT_DOUBLE_EQ(box->x, -1);
}

TEST_F(c_timeline_test, a_started_timeline_plays_on_when_its_maker_lets_go) {
    // The pointer make() returns is gone at the end of this statement, so the framework itself has
    // to keep a running timeline alive until it completes.
    make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})})->play(1, record());
    advance_to(500);
    EXPECT_DOUBLE_EQ(box->x, 50);
    advance_to(1000);
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

TEST_F(c_timeline_test, a_pause_is_taken_off_after_the_speed) {
    auto t = make({track({"x"}, {{0, 0, ""}, {4000, 4000, "linear"}})});
    // The speed stays at the last value above zero, so the two refused calls leave 2 in force.
    t->set_speed(2);
    t->set_speed(0);   // ignored
    t->set_speed(-1);  // ignored
    EXPECT_DOUBLE_EQ(t->speed(), 2);
    ASSERT_TRUE(t->play(1, record()));
    // 200 ms at speed 2 are 400 ms of timeline time, and the track gives x the time itself as its
    // value, which makes the sums below easy to read.
    advance_to(200);
    EXPECT_DOUBLE_EQ(box->x, 400);

    EXPECT_TRUE(t->pause());
    EXPECT_FALSE(t->pause());
    advance_to(700);
    EXPECT_DOUBLE_EQ(box->x, 400);  // paused: nothing moves
    EXPECT_TRUE(t->resume());
    EXPECT_FALSE(t->resume());
    advance_to(800);
    // 800 ms at speed 2, less the 500 ms paused: back by 500, not by 1000.
    EXPECT_DOUBLE_EQ(box->x, 1100);

    // Both refused calls, the second pause and the second resume, leave a line in the log besides
    // returning false.
    auto log = errors();
    EXPECT_NE(log.find("c_timeline:pause while not playing"), std::string::npos) << log;
    EXPECT_NE(log.find("c_timeline:resume while not playing"), std::string::npos) << log;
}

TEST_F(c_timeline_test, pause_and_resume_are_refused_while_not_playing) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    // Refusal is checked in two states: before the first play and after a cancel. Neither counts
    // as playing.
    EXPECT_FALSE(t->pause());
    EXPECT_FALSE(t->resume());
    ASSERT_TRUE(t->play(1, record()));
    t->cancel();
    EXPECT_FALSE(t->pause());
}

TEST_F(c_timeline_test, keyframes_all_at_zero_give_nothing_to_play) {
    // With no length given, the length is that of the latest keyframe, here 0, and play() refuses.
    // The values 30 and 40 are not applied either: x is still 0 at the end.
    auto t = make({track({"x"}, {{0, 30, ""}}), track({"y"}, {{0, 40, "linear"}})});
    EXPECT_FALSE(t->play(1, record()));
    EXPECT_FALSE(t->is_playing());
    advance_to(2000);
    EXPECT_TRUE(results.empty());  // it never calls back by itself
    EXPECT_DOUBLE_EQ(box->x, 0);
}

TEST_F(c_timeline_test, a_given_length_wins_over_the_keyframes) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    // The keyframes end at 1000 ms, but the run lasts the given 2000 ms: x reaches 100 and stays
    // there, and the report waits for the longer time.
    ASSERT_TRUE(t->set_length(2000));
    ASSERT_TRUE(t->play(1, record()));
    advance_to(1500);
    EXPECT_DOUBLE_EQ(box->x, 100);
    EXPECT_TRUE(results.empty());
    advance_to(2000);
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

TEST_F(c_timeline_test, filling_and_starting_are_refused_while_playing) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    // Played without a loop count, so it is certain to be still running for each refusal below.
    ASSERT_TRUE(t->play(0, record()));
    EXPECT_FALSE(t->play(1, record()));
    EXPECT_FALSE(t->set_length(5000));
    // This call gives nothing back, so its refusal shows in the unchanged object count and length
    // and in the log. The log texts are matched to the letter, double spaces included.
    t->add_obj_ani(box, {track({"y"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    EXPECT_EQ(t->object_count(), 1u);
    EXPECT_DOUBLE_EQ(t->length(), 1000);
    auto log = errors();
    EXPECT_NE(log.find("_timeline:play  while playing"), std::string::npos) << log;
    EXPECT_NE(log.find("c_timeline:add_animated_properties  while playing"), std::string::npos) << log;

    // Once cleaned up it can be filled again and played anew.
    t->cancel();
    // A cancel ends the run, and reset() empties the timeline for new tracks. The clock has not
    // moved in this test, so the new run starts at 0 and 500 ms is its middle.
    t->reset();
    t->add_obj_ani(box, {track({"y"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(500);
    EXPECT_DOUBLE_EQ(box->y, 50);
}

TEST_F(c_timeline_test, a_reset_stops_a_playing_timeline_without_a_report) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(0, record()));
    advance_to(300);
    // Unlike cancel(), which reports "canceled", reset() drops the run silently. x keeps what the
    // frame at 300 ms gave it, 30.
    t->reset();
    EXPECT_FALSE(t->is_playing());
    EXPECT_EQ(t->object_count(), 0u);
    EXPECT_TRUE(timelines().timelines().empty());
    advance_to(600);
    EXPECT_DOUBLE_EQ(box->x, 30);
    EXPECT_TRUE(results.empty());
}

TEST_F(c_timeline_test, a_missing_start_value_is_where_the_target_stands) {
    box->x = 40;
    box->y = 8;
    box->rotation = 10;
    // The start list has a single null: x has a null component and y has none at all, and both are
    // filled from the target. Halfway, x is (40 + 140) / 2 = 90, y is (8 + 108) / 2 = 58 and the
    // rotation is (10 + 110) / 2 = 60.
    auto t = make({track({"x", "y"}, {{0, json::array({nullptr}), ""}, {1000, json{140, 108}, "linear"}}),
                   track({"rotation"}, {{0, nullptr, ""}, {1000, 110, "linear"}})});
    ASSERT_TRUE(t->play(0, record()));
    advance_to(500);
    EXPECT_DOUBLE_EQ(box->x, 90);
    EXPECT_DOUBLE_EQ(box->y, 58);
    EXPECT_DOUBLE_EQ(box->rotation, 60);
    // Taken once and kept: the next run starts from the same place.
    advance_to(1500);
    EXPECT_DOUBLE_EQ(box->x, 90);
    EXPECT_DOUBLE_EQ(box->rotation, 60);
}

TEST_F(c_timeline_test, an_end_keyframe_without_a_value_holds_the_start) {
    // The middle keyframe ends one span and starts the next. As an end without a value it leaves x
    // at 20; as a start it takes the 20 found on the target, so halfway to 40 gives 30.
    auto t = make({track({"x"}, {{0, 20, ""}, {1000, nullptr, "linear"}, {2000, 40, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(500);
    EXPECT_DOUBLE_EQ(box->x, 20);
    advance_to(1500);
    // Past it, the valueless keyframe starts from where the target stands.
    EXPECT_DOUBLE_EQ(box->x, 30);
}

TEST_F(c_timeline_test, targets_that_leave_the_tree_are_not_touched) {
    // Never put in the tree and owned by this pointer alone, so the reset below really destroys
    // it, and play() has to cope with a target that is already gone.
    auto gone = std::make_shared<platform::rect>(5, 5);
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    t->add_obj_ani(gone, {track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    gone.reset();  // destroyed: the timeline held it weakly
    ASSERT_TRUE(t->play(1, record()));
    advance_to(300);
    EXPECT_DOUBLE_EQ(box->x, 30);
    // Taken out of the tree but still held by the fixture: being alive is not enough, a removed
    // target is no longer written to.
    box->remove_self();
    box->x = -5;
    advance_to(600);
    EXPECT_DOUBLE_EQ(box->x, -5);
    advance_to(1000);
    EXPECT_DOUBLE_EQ(box->x, -5);
    // With no target left the timeline still runs its full length and reports as usual.
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

TEST_F(c_timeline_test, a_target_function_is_asked_once_when_a_track_first_has_a_value) {
    int asked = 0;
    auto late = env.eng->stage()->make<platform::rect>(5, 5);
    auto t = timelines().new_timeline();
    // Handing over a function instead of an object puts off the choice of the target. The first
    // keyframe is at 500 ms, so at 400 ms nobody has asked; the answer is then kept for the rest
    // of the run.
    t->add_obj_ani([&]() -> platform::object_ptr {
        ++asked;
        return late;
    }, {track({"alpha"}, {{500, 0.5, ""}, {1000, 1, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(400);
    EXPECT_EQ(asked, 0);
    advance_to(500);
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(late->alpha, 0.5);
    advance_to(1000);
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(late->alpha, 1);
}

TEST_F(c_timeline_test, a_removal_track_takes_its_target_out_at_the_value_one) {
    // The removal track stands before the x track, and the order matters: at 500 ms the target
    // leaves first, so x is not set to 50 in that frame. It keeps the value of the frame before,
    // about 47.
    auto t = make({track({kx::timeline::remove_property}, {{0, 0, ""}, {500, 1, ""}}),
                   track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(1, record()));
    advance_to(400);
    EXPECT_FALSE(box->removed());
    advance_to(500);
    EXPECT_TRUE(box->removed());
    EXPECT_EQ(env.eng->stage()->index_of(box.get()), -1);
    double last = box->x;
    EXPECT_LT(last, 50);  // the removal came first in that frame
    advance_to(1000);
    EXPECT_DOUBLE_EQ(box->x, last);  // lost its target: nothing more applied
    EXPECT_EQ(results, std::vector<std::string>{"completed"});
}

TEST_F(c_timeline_test, function_tracks_get_the_eased_value_and_their_failures_stay_inside) {
    std::vector<json> seen;
    // A track without properties passes its eased value to the function, a list staying a list:
    // halfway from [0, 10] to [100, 20] is [50, 15]. The second track's function throws at each
    // call, which must stop neither the first track nor the run.
    auto t = make({tui_track{{}, [&](platform::display_object&, const json& v) { seen.push_back(v); },
                             {{0, json{0, 10}, ""}, {1000, json{100, 20}, "linear"}}},
                   tui_track{{}, [](platform::display_object&, const json&) { throw std::runtime_error("bad setter"); },
                             {{0, 1, ""}, {1000, 2, "linear"}}}});
    ASSERT_TRUE(t->play(1, [](const std::string&) { throw std::runtime_error("bad callback"); }));
    advance_to(500);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), json({50.0, 15.0}));
    // The last frame runs both the throwing setter and the throwing callback. Neither may escape
    // into the engine's frame loop, and the timeline still ends; the failures are found in the
    // log.
    EXPECT_NO_THROW(advance_to(1000));
    EXPECT_FALSE(t->is_playing());
    auto log = errors();
    EXPECT_NE(log.find("bad setter"), std::string::npos) << log;
    EXPECT_NE(log.find("bad callback"), std::string::npos) << log;
}

TEST_F(c_timeline_test, rendering_outside_a_run_says_so_and_still_renders) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->set_length(1000));
    // play() was never called, and 1500 lies past the length of 1000. The call logs the time after
    // a tab and renders the end state, 100.
    t->render_ani(1500);
    EXPECT_DOUBLE_EQ(box->x, 100);
    EXPECT_NE(errors().find(" c_timeline:render_ani out of range \t1500"), std::string::npos) << errors();
}

TEST_F(c_timeline_test, cancel_all_cancels_the_last_started_first) {
    std::vector<int> order;
    // The callbacks note who was told and not what, so the vector is the order of cancelling. No
    // pointer to the three is kept here; the list of running timelines holds them.
    for (int i = 1; i <= 3; ++i)
        make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})})->play(0, [&order, i](const std::string&) {
            order.push_back(i);
        });
    ASSERT_EQ(timelines().timelines().size(), 3u);
    timelines().cancel_all();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(timelines().timelines().empty());
}

TEST_F(c_timeline_test, a_timeline_bound_to_an_owner_cancels_itself_when_the_owner_goes) {
    auto holder = env.eng->stage()->make<platform::group>();
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    // The owner is a group apart from the animated box, which stays in the tree, so the cancel can
    // only come from the owner's going.
    t->bind_to(holder);
    ASSERT_TRUE(t->play(0, record()));
    // A paused timeline moves nothing, yet it has to keep watching its owner, or it would stay in
    // the list for ever.
    ASSERT_TRUE(t->pause());  // paused too
    advance_to(300);
    EXPECT_TRUE(results.empty());
    holder->remove_self();
    advance_to(400);
    EXPECT_EQ(results, std::vector<std::string>{"canceled"});
    EXPECT_TRUE(timelines().timelines().empty());
}

TEST_F(c_timeline_test, a_timeline_outliving_the_framework_does_nothing) {
    auto t = make({track({"x"}, {{0, 0, ""}, {1000, 100, "linear"}})});
    ASSERT_TRUE(t->play(0, record()));
    // Takes the framework down in the middle of a run while the engine, the box and this pointer
    // live on. From then on frames move nothing, play() refuses and cancel() makes no report.
    env.reg.reset();
    box->x = -1;
    env.eng->advance(500);
    EXPECT_DOUBLE_EQ(box->x, -1);
    EXPECT_FALSE(t->play(1, record()));
    t->cancel();
    EXPECT_TRUE(results.empty());
}

}  // namespace
