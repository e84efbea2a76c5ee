/*
 * Checks that the facade returned by kx::bootstrap passes ad and rating calls on to the module
 * bound as "mod_ads". Three set-ups are covered: nothing bound beforehand, a recording hub of the
 * game's own, and the null hub. A game's hub has to be bound before bootstrap runs, since
 * bootstrap otherwise supplies the framework's. Rating prompts that offer nothing must still run
 * the caller's continuation, or the game would wait at that point; the tests count those runs.
 */
#include "fw_env.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/ads/null_ads_hub.h"
#include "kobaltix/core/ads_hub.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// A hub of the game's own, bound before the start-up: the facade's calls reach it typed.
class recording_hub : public kx::null_ads_hub {
public:
    explicit recording_hub(kx::registry& reg) : null_ads_hub(reg) {}
    // Notes the scene's address for comparison by identity and whether a continuation came along.
    // The continuation itself is not kept or run.
    struct call {
        std::string name, tag;
        const platform::display_object* object;
        bool has_continuation;
    };
    std::vector<call> calls;

    void ad_set_banner(const kx::ad_scene& s, bool, const std::string& tag, const kx::ad_params& p) override {
        calls.push_back({"ad_set_banner", tag, s.object(), bool(p.call_back_func)});
    }
    void ad_set_morecorner(const kx::ad_scene& s, bool, const std::string& tag, const kx::ad_params& p) override {
        // A parent given in the params takes precedence over the scene's object, so the recorded
        // address tells which of the two arrived.
        calls.push_back({"ad_set_morecorner", tag, p.parent ? p.parent : s.object(), false});
    }
    void ad_update_banner(const kx::ad_scene& s) override { calls.push_back({"ad_update_banner", "", s.object(), false}); }
    void ad_more_show(const kx::ad_scene& s, const std::string&, const std::string& tag, const kx::ad_params&) override {
        calls.push_back({"ad_more_show", tag, s.object(), false});
    }
    void show_rate_after_use(const kx::ad_scene* s, const std::string& tag, const kx::ad_params& p) override {
        // The rating calls take the scene by pointer, so a null scene is recorded as a null object
        // instead of being dereferenced.
        calls.push_back({"show_rate_after_use", tag, s ? s->object() : nullptr, bool(p.call_back_func)});
    }
    bool show_rate_levelend_use(const kx::ad_scene* s, const std::string& tag, const kx::ad_params& p) override {
        calls.push_back({"show_rate_levelend_use", tag, s ? s->object() : nullptr, bool(p.call_back_func)});
        // The opposite of what the null hub returns, so a true from the facade can only have come
        // through this hub. get_screen_show uses the same trick.
        return true;
    }
    void show_rate_mssage_screen_ad(const kx::ad_scene* s, const std::string& tag, const kx::ad_params&) override {
        calls.push_back({"show_rate_mssage_screen_ad", tag, s ? s->object() : nullptr, false});
    }
    void set_rate_button(platform::display_object& button, const kx::ad_params& p) override {
        calls.push_back({"set_rate_button", "", &button, bool(p.call_back_func)});
    }
    bool get_screen_show() const override { return true; }
};

struct ads_hub_fixture : ::testing::Test {
    kx_test::fw_env env;
    // Stands in for the scene or popup making the call, and in some tests for the rate button as
    // well.
    platform::group popup;
};

TEST_F(ads_hub_fixture, without_a_hub_of_its_own_the_game_gets_the_frameworks_which_goes_on_where_it_offers_nothing) {
    auto facade = kx::bootstrap(*env.reg);
    // Nothing was bound by the test, so a mod_ads found here was put in place by bootstrap.
    ASSERT_NE(env.reg->bound_as<kx::mod_ads>("mod_ads"), nullptr);
    int went_on = 0;
    kx::ad_params params;
    params.call_back_func = [&] { ++went_on; };
    facade->show_rate_after_use(popup, "usehint", params);
    // False tells the caller that no prompt was shown, yet the continuation has already run.
    // Acting on both would go on twice.
    EXPECT_FALSE(facade->show_rate_levelend_use(popup, "usehint", params));
    EXPECT_EQ(went_on, 2) << "a prompt that offers nothing runs the caller's continuation";

    // A continuation that throws is contained, and the next one still runs.
    params.call_back_func = [] { throw std::runtime_error("boom"); };
    // The exception comes from the caller's own continuation; the hub has to contain it so that it
    // does not reach the game.
    EXPECT_NO_THROW(facade->show_rate_after_use(popup, "usehint", params));
    facade->set_rate_button(popup, params);
    facade->ad_set_banner(popup, true, "game");
    EXPECT_FALSE(facade->get_screen_show());
}

TEST_F(ads_hub_fixture, a_hub_the_game_binds_receives_every_call_with_its_scene_and_params) {
    auto hub = std::make_shared<recording_hub>(*env.reg);
    // Bound ahead of bootstrap, which leaves an existing binding in place.
    env.reg->bind("mod_ads", hub);
    auto facade = kx::bootstrap(*env.reg);
    platform::group corner;
    kx::ad_params with_parent;
    with_parent.parent = &corner;
    kx::ad_params going_on;
    going_on.call_back_func = [] {};

    facade->ad_set_banner(popup, false, "game");
    facade->ad_set_morecorner(popup, true, "game", with_parent);
    facade->ad_update_banner(popup);
    facade->ad_more_show(popup, "btn_moregames", "complete");
    facade->show_rate_after_use(popup, "usehint");
    EXPECT_TRUE(facade->show_rate_levelend_use(popup, "usehint", going_on));
    facade->show_rate_mssage_screen_ad(popup, "levelend");
    facade->set_rate_button(popup, going_on);
    EXPECT_TRUE(facade->get_screen_show());

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ad_set_banner", "game"},         {"ad_set_morecorner", "game"},
        {"ad_update_banner", ""},          {"ad_more_show", "complete"},
        {"show_rate_after_use", "usehint"}, {"show_rate_levelend_use", "usehint"},
        {"show_rate_mssage_screen_ad", "levelend"}, {"set_rate_button", ""}};
    // Stops the test when calls are missing or extra, since the loop and the fixed positions below
    // index into the list.
    ASSERT_EQ(hub->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(hub->calls[i].name, expected[i].first);
        EXPECT_EQ(hub->calls[i].tag, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(hub->calls[1].object, &corner) << "the corner button's parent goes with the params";
    EXPECT_EQ(hub->calls[0].object, &popup);
    // Position 5 is show_rate_levelend_use, the first call made with going_on.
    EXPECT_TRUE(hub->calls[5].has_continuation);
}

TEST_F(ads_hub_fixture, a_game_that_wants_no_ads_binds_the_null_hub_and_its_prompts_go_on) {
    // The null hub is a module with a name of its own. Requiring it and binding the result makes
    // the same object answer to "mod_ads".
    env.reg->bind("mod_ads", env.reg->require(kx::null_ads_hub::module_name));
    auto facade = kx::bootstrap(*env.reg);
    int went_on = 0;
    kx::ad_params params;
    params.call_back_func = [&] { ++went_on; };
    EXPECT_FALSE(facade->show_rate_levelend_use(popup, "usehint", params));
    facade->show_rate_after_use(popup, "usehint", params);
    EXPECT_EQ(went_on, 2);
}

}  // namespace
