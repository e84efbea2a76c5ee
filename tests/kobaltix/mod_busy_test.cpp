#include "kobaltix/dialogs/mod_busy.h"

#include "fw_env.h"
#include "support/fake_native_dialogs.h"
#include "platform/services/sim_alert_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kx_test::fw_env;

// Walks the whole tree, so a duplicate is found at any depth. A group that matches is counted and
// then searched as well.
size_t count_ids(const platform::group& g, const std::string& id) {
    size_t n = 0;
    for (auto& c : g.children()) {
        if (c->id == id) ++n;
        if (auto* sub = dynamic_cast<platform::group*>(c.get())) n += count_ids(*sub, id);
    }
    return n;
}

class mod_busy_test : public ::testing::Test {
protected:
    mod_busy_test() {
        auto f = std::make_unique<platform::fake_native_dialogs>();
        fake = f.get();
        env.eng->set_dialogs(std::move(f));
    }
    kx::mod_busy& busy() { return env.reg->get<kx::mod_busy>(); }
    size_t overlays() const { return count_ids(*env.eng->stage(), "kx_busy"); }

    fw_env env;
    platform::fake_native_dialogs* fake = nullptr;
};

TEST_F(mod_busy_test, a_second_on_stacks_nothing_and_one_off_takes_the_overlay_down) {
    EXPECT_TRUE(busy().set_busy(true));
    // The result tells whether anything changed, so a repeated on gives false. It isn't passed to
    // the indicator either, which has seen a single call.
    EXPECT_FALSE(busy().set_busy(true));
    EXPECT_EQ(overlays(), 1u);
    EXPECT_TRUE(fake->activity_indicator());
    EXPECT_EQ(fake->indicator_calls(), std::vector<bool>{true});

    EXPECT_TRUE(busy().set_busy(false));
    EXPECT_FALSE(busy().is_busy());
    EXPECT_EQ(overlays(), 0u);
    EXPECT_EQ(fake->indicator_calls(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(busy().set_busy(true));  // and up again
    EXPECT_EQ(overlays(), 1u);
}

TEST_F(mod_busy_test, off_without_an_overlay_gives_false_and_changes_nothing) {
    size_t children = env.eng->stage()->num_children();
    EXPECT_FALSE(busy().set_busy(false));
    EXPECT_EQ(env.eng->stage()->num_children(), children);
    EXPECT_TRUE(fake->indicator_calls().empty());
    busy().set_busy(true);
    busy().set_busy(false);
    EXPECT_FALSE(busy().set_busy(false));
    // One on and one off: neither the call before the first on nor the repeated off reached the
    // indicator.
    EXPECT_EQ(fake->indicator_calls().size(), 2u);
}

TEST_F(mod_busy_test, the_overlay_dims_the_whole_content_and_nothing_beneath_gets_a_touch_or_tap) {
    double w = env.eng->content_width(), h = env.eng->content_height();
    // Centred and as large as the content, so a touch that got past the overlay anywhere would
    // land on it.
    auto under = env.eng->stage()->make<platform::rect>(w, h);
    under->x = w / 2;
    under->y = h / 2;
    int touches = 0, taps = 0;
    // The comma counts the event and then returns true, which marks it as handled.
    under->add_listener("touch", [&](platform::event&) { return ++touches, true; });
    under->add_listener("tap", [&](platform::event&) { return ++taps, true; });

    busy().set_busy(true);
    auto* overlay = dynamic_cast<platform::rect*>(env.eng->stage()->find("kx_busy"));
    ASSERT_NE(overlay, nullptr);
    platform::box b = overlay->content_bounds();
    EXPECT_NEAR(b.x_min, 0, 0.01);
    EXPECT_NEAR(b.y_min, 0, 0.01);
    EXPECT_NEAR(b.x_max, w, 0.01);
    EXPECT_NEAR(b.y_max, h, 0.01);
    EXPECT_EQ(overlay->fill, (platform::color{0, 0, 0, 0.6f}));

    for (auto [x, y] : std::vector<std::pair<double, double>>{{1, 1}, {w / 2, h / 2}, {w - 1, h - 1}}) {
        env.eng->queue_touch("began", x, y);
        env.eng->queue_touch("ended", x, y);
        // Gives the engine time to deliver the queued pair before the next point is tried.
        env.eng->advance(34);
    }
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(taps, 0);

    busy().set_busy(false);
    env.eng->queue_touch("began", 5, 5);
    env.eng->queue_touch("ended", 5, 5);
    env.eng->advance(34);
    // The counter-check: began and ended make two touches and one tap, so the zeros above came
    // from the overlay and not from listeners that never fire.
    EXPECT_EQ(touches, 2);
    EXPECT_EQ(taps, 1);
}

class quiet_scene : public platform::scene {};

TEST_F(mod_busy_test, the_overlay_stays_through_a_scene_change) {
    auto& scenes = env.eng->scenes();
    scenes.register_scene("a", [] { return std::make_unique<quiet_scene>(); });
    scenes.register_scene("b", [] { return std::make_unique<quiet_scene>(); });
    scenes.goto_scene("a");
    env.eng->advance(100);
    busy().set_busy(true);
    // The old scene is thrown away on the change, so an overlay that belonged to it would vanish
    // too. The 1000 ms that follow outlast the 300 ms fade.
    scenes.set_discard_on_change(true);
    scenes.goto_scene("b", {"fade", 300, {}});
    env.eng->advance(1000);
    ASSERT_EQ(scenes.current_name(), "b");
    EXPECT_EQ(overlays(), 1u);
    EXPECT_TRUE(busy().is_busy());
    EXPECT_TRUE(fake->activity_indicator());
}

TEST(mod_busy_on_simulator, the_simulator_spins_its_indicator_over_the_overlay_while_busy) {
    fw_env env;
    auto& busy = env.reg->get<kx::mod_busy>();
    busy.set_busy(true);
    EXPECT_EQ(count_ids(*env.eng->native_layer(), platform::activity_indicator_id), 1u);
    busy.set_busy(false);
    EXPECT_EQ(count_ids(*env.eng->native_layer(), platform::activity_indicator_id), 0u);
}

}  // namespace
