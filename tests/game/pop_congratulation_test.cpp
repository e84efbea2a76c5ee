// The stage-complete popup opened straight through the popup manager over the real entry
// script: the stage starts again as soon as it opens, and playing again goes through a
// confirmation during which the popup ignores every press.
#include "game/pop_congratulation.h"
#include "kobaltix/core/mod_data.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

class congratulation : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<test::game_driver> d;
    int first = 0, last = 0;

    // A stage played to its end, with the state of a round kept.
    void start(const std::string& gametype) {
        d = std::make_unique<test::game_driver>(gametype);
        d->start();
        auto& g = d->games();
        first = *g.get_stage_first_levelid(1);
        last = *g.get_stage_last_levelid(1);
        g.set_cur_levelid_of_stage(1, last + 1);
        game::round_data played;
        played.levelid = last;
        played.keys_remove = {2, 5};
        played.grid_reveal = {1};
        g.saveCurRoundData(1, played);
    }
    void open() {
        kx::popup_options o;
        o.isModal = true;
        o.bgalpha = 0.8;
        o.params = {{"stageid", 1}};
        d->popups().show(game::pop_congratulation::module_name, o);
        d->advance(100);
    }
    game::pop_congratulation* popup() {
        return dynamic_cast<game::pop_congratulation*>(d->popups().getScene(game::pop_congratulation::module_name).get());
    }
    // At the first level, and no hint of the played round is left (the screen beneath may
    // have begun a fresh round state for the first level since).
    bool reset() {
        auto states = d->app_value("roundData");
        if (d->stored_level(1) != first) return false;
        if (!states.is_object() || !states.contains("1")) return true;
        auto state = game::round_data::from_json(states["1"]);
        return state.levelid.value_or(first) == first && state.keys_remove.empty() && state.grid_reveal.empty();
    }
    size_t alerts() { return d->eng().dialogs().open_alert_count(); }
    bool native_text(const std::string& text) {
        return !sim::find_shown({d->eng().native_layer()}, [&](const platform::display_object& o) {
                    return o.shown_text() == text;
                }).empty();
    }
};

TEST_P(congratulation, the_stage_starts_again_on_opening_also_when_left_by_the_back_key) {
    start(GetParam());
    ASSERT_FALSE(reset());
    open();
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(reset());
    EXPECT_TRUE(d->shown("btn_playagain"));
    EXPECT_TRUE(d->eng().key_event("back", "up"));
    d->advance(200);
    EXPECT_FALSE(d->popup_open("pop_congratulation"));
    EXPECT_TRUE(reset());
    // Only the confirmation's restart asks again: the back key opened none.
    EXPECT_EQ(alerts(), 0u);
}

TEST_P(congratulation, play_again_asks_first_and_a_cancel_keeps_the_popup_working) {
    start(GetParam());
    open();
    ASSERT_TRUE(d->tap("btn_playagain"));
    EXPECT_TRUE(popup()->busy());
    // The question comes a moment after the press sound; presses before it are ignored.
    d->advance(120);
    EXPECT_EQ(alerts(), 0u);
    ASSERT_TRUE(d->tap("btn_playagain"));
    d->advance(200);
    ASSERT_EQ(alerts(), 1u);
    EXPECT_TRUE(native_text("Start again?"));
    EXPECT_TRUE(native_text("You will play this pack again from its first picture."));
    ASSERT_TRUE(d->tap_text("Cancel"));
    d->advance(200);
    EXPECT_EQ(alerts(), 0u);
    EXPECT_TRUE(d->popup_open("pop_congratulation"));
    EXPECT_FALSE(popup()->busy());

    // Played on meanwhile: the second answer puts the stage back again and closes the popup.
    d->games().set_cur_levelid_of_stage(1, first + 1);
    ASSERT_TRUE(d->tap("btn_playagain"));
    d->advance(300);
    ASSERT_EQ(alerts(), 1u);
    ASSERT_TRUE(d->tap_text("Restart"));
    d->advance(200);
    EXPECT_FALSE(d->popup_open("pop_congratulation"));
    EXPECT_TRUE(reset());
}

TEST_P(congratulation, right_to_left_builds_ask_without_waiting_for_the_press_sound) {
    // The alert queue shows an alert 100 ms after it was asked for.
    for (auto [lang, shown_soon] : {std::pair{"en", 0u}, std::pair{"arabic", 1u}}) {
        SCOPED_TRACE(lang);
        start(GetParam());
        d->modules().get<kx::mod_data>().set("appparams", "lang", lang);
        open();
        ASSERT_TRUE(d->tap("btn_playagain"));
        d->advance(130);
        EXPECT_EQ(alerts(), shown_soon);
        d->advance(200);
        EXPECT_EQ(alerts(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(game_types, congratulation, ::testing::Values("boards", "zoomin", "mirror"));

}  // namespace
