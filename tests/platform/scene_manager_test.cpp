/*
 * Drives the scene manager through goto_scene, steps time by hand with env->advance, and compares
 * the strings that scene hooks push into one log. Both registered scenes write to that same log,
 * so it also shows the order of calls between the old scene and the new one. Creation and
 * willEnterScene happen inside goto_scene; the other hooks arrive while time advances, so tests
 * clear the log and advance in that order before they compare.
 */
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A scene that writes down every life-cycle call it gets.
class logging_scene : public scene {
public:
    logging_scene(std::string tag, std::vector<std::string>& log) : _tag(std::move(tag)), _log(log) {}

protected:
    void note(const event& ev) {
        // Parameters are added as JSON only when the event carries them, so entries read
        // a.createScene:{"stage":1} or plain b.createScene.
        std::string p = ev.data.contains("params") ? ":" + ev.data["params"].dump() : "";
        _log.push_back(_tag + "." + ev.name + p);
    }
    void create_scene(event& ev) override {
        note(ev);
        view()->make<rect>(10, 10);
    }
    void will_enter_scene(event& ev) override { note(ev); }
    void enter_scene(event& ev) override { note(ev); }
    void exit_scene(event& ev) override { note(ev); }
    void did_exit_scene(event& ev) override { note(ev); }
    void destroy_scene(event& ev) override { note(ev); }
    void overlay_began(event& ev) override { note(ev); }

private:
    std::string _tag;
    std::vector<std::string>& _log;
};

struct scenes_fixture : ::testing::Test {
    test::engine_env env;
    std::vector<std::string> log;
    scene_manager& sm() { return env->scenes(); }
    void SetUp() override {
        // The factory runs long after this loop, so it captures the name by value.
        for (std::string n : {"a", "b"})
            sm().register_scene(n, [this, n] { return std::make_unique<logging_scene>(n, log); });
    }
};

TEST_F(scenes_fixture, change_creates_inside_the_call_and_enters_after_the_effect) {
    sm().goto_scene("a", {.params = {{"stage", 1}}});
    EXPECT_EQ(log, (std::vector<std::string>{"a.createScene:{\"stage\":1}", "a.willEnterScene:{\"stage\":1}"}));
    env->advance(34);
    EXPECT_EQ(log.back(), "a.enterScene:{\"stage\":1}");
    EXPECT_EQ(sm().current_name(), "a");
    log.clear();
    sm().goto_scene("b", {.effect = "fade", .time = 300});
    // 200 of the 300 ms have passed: a has been told to exit, but didExitScene waits for the
    // effect to end.
    env->advance(200);
    EXPECT_EQ(log, (std::vector<std::string>{"b.createScene", "b.willEnterScene", "a.exitScene"}));
    // 334 ms in all, past the effect's end. The old scene's didExitScene sits at index 3, before
    // the new scene's enterScene.
    env->advance(134);
    EXPECT_EQ(log.back(), "b.enterScene");
    EXPECT_EQ(log[3], "a.didExitScene");
}

TEST_F(scenes_fixture, discard_on_change_destroys_the_old_scene_and_its_view) {
    sm().set_discard_on_change(true);
    sm().goto_scene("a");
    env->advance(34);
    // Fetched before the change, because get_scene("a") answers null once the scene is discarded.
    auto view_a = sm().get_scene("a")->view();
    sm().goto_scene("b");
    env->advance(34);
    EXPECT_EQ(log.back(), "a.destroyScene");
    EXPECT_EQ(sm().get_scene("a"), nullptr);
    EXPECT_TRUE(view_a->removed());
    log.clear();
    sm().goto_scene("a");  // made afresh
    EXPECT_EQ(log.front(), "a.createScene");
}

TEST_F(scenes_fixture, without_discard_the_old_scene_is_kept_hidden_and_reused) {
    sm().goto_scene("a");
    env->advance(34);
    sm().goto_scene("b");
    env->advance(34);
    ASSERT_NE(sm().get_scene("a"), nullptr);
    EXPECT_FALSE(sm().get_scene("a")->view()->visible);
    log.clear();
    sm().goto_scene("a");
    // With no createScene ahead of it, this first entry shows that the kept scene was reused.
    EXPECT_EQ(log.front(), "a.willEnterScene");
}

TEST_F(scenes_fixture, effects_move_the_views_and_leave_them_at_rest) {
    sm().goto_scene("a");
    env->advance(34);
    sm().goto_scene("b", {.effect = "slideLeft", .time = 400});
    // Half way through 400 ms, b is still coming in from the right while a leaves to the left.
    env->advance(200);
    auto va = sm().get_scene("a")->view();
    auto vb = sm().get_scene("b")->view();
    EXPECT_GT(vb->x, 0);
    EXPECT_LT(vb->x, env->content_width());
    EXPECT_LT(va->x, 0);
    env->advance(300);
    EXPECT_DOUBLE_EQ(vb->x, 0);
    EXPECT_DOUBLE_EQ(va->x, 0);  // reset for its next entry
}

TEST_F(scenes_fixture, a_second_change_during_an_effect_finishes_the_first) {
    sm().goto_scene("a");
    env->advance(34);
    sm().goto_scene("b", {.effect = "crossFade", .time = 500});
    env->advance(100);
    // Only 100 of the 500 ms have run. The interrupted change must still deliver b.enterScene,
    // exactly once.
    sm().goto_scene("a");
    env->advance(34);
    EXPECT_EQ(sm().current_name(), "a");
    auto enters = std::count(log.begin(), log.end(), "b.enterScene");
    EXPECT_EQ(enters, 1);
}

TEST_F(scenes_fixture, the_goto_operation_can_be_wrapped) {
    std::vector<std::string> seen;
    auto saved = sm().get_goto_op();
    // The previous operation is copied into the wrapper, since calling goto_scene from here would
    // run the wrapper again.
    sm().set_goto_op([&, saved](const std::string& name, const scene_options& o) {
        seen.push_back("before " + name);
        saved(name, o);
        seen.push_back("after " + name);
    });
    sm().goto_scene("a");
    EXPECT_EQ(seen, (std::vector<std::string>{"before a", "after a"}));
    EXPECT_EQ(sm().current_name(), "a");
}

TEST_F(scenes_fixture, listeners_hear_life_cycle_events_after_the_hook) {
    sm().goto_scene("a");
    std::vector<std::string> heard;
    // Added after goto_scene but before time advances, so enterScene is still to come. Reading the
    // log's last entry proves the hook ran first.
    sm().get_scene("a")->add_listener("enterScene", [&](event& ev) {
        heard.push_back(log.back());
        return false;
    });
    env->advance(34);
    EXPECT_EQ(heard, (std::vector<std::string>{"a.enterScene"}));
}

TEST_F(scenes_fixture, overlay_events_reach_the_current_scene_and_unknown_names_do_nothing) {
    event ev;
    ev.name = "overlayBegan";
    EXPECT_FALSE(sm().send_to_current(ev));  // no scene yet
    sm().goto_scene("nope");
    EXPECT_EQ(sm().current(), nullptr);
    sm().goto_scene("a");
    env->advance(34);
    sm().send_to_current(ev);
    EXPECT_EQ(log.back(), "a.overlayBegan");
}

}  // namespace
