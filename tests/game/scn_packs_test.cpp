// The packs list of "brazzel", reached from the main menu through the real entry script on
// the virtual clock, and pressed with real touches.
#include "game/scn_packs.h"
#include "kobaltix/core/log.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/core/mod_utils.h"
#include "support/edited_app.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>


namespace {

// Runs the packs list through the driver's virtual clock and checks row order, labels, scrolling,
// unlocking, navigation and broken content. Most tests begin with open(), which enters from the
// main menu with a chosen coin balance, then change the stored state and call initData() to have
// the rows laid out again. What the player sees is read from the row objects, and what the game
// decided from the recorded scene and popup requests. The last test builds its own app, because it
// needs content altered before the start.
class packs_list : public ::testing::Test {
protected:
    test::game_driver game{"brazzel"};

    // The menu leads to the packs list once a guide round was solved.
    void open(int64_t coins = 0) {
        // The app has to be running before its values can be set, and both values are in place
        // before the tap that leaves the menu.
        game.start();
        game.fw().set_app_value("noFirstUser", 1);
        game.fw().iap_set_var("point", coins);
        ASSERT_TRUE(game.tap("btn_start"));
        ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_packs"; }, 1000));
        game.advance(300);
    }
    game::scn_packs* packs() { return dynamic_cast<game::scn_packs*>(game.eng().scenes().current()); }
    platform::display_object* row(int stageid) { return game.find_any("pack_" + std::to_string(stageid)); }
    // Gives an empty string when the row or the label is absent, so a comparison with the expected
    // text fails instead of dereferencing null.
    std::string row_text(int stageid, const char* id) {
        auto* r = dynamic_cast<platform::group*>(row(stageid));
        auto* label = r ? r->find(id) : nullptr;
        return label ? label->shown_text() : std::string();
    }
    bool unlocked(int stageid) { return !game.modules().get<kx::mgr_level>().get_stage_locked(stageid); }
    void press(int stageid) {
        // The clock moves on by the driver's press gap first, so that this tap keeps its distance
        // from an earlier one.
        game.advance(test::game_driver::press_gap_ms);
        ASSERT_TRUE(game.tap("btn_pack_" + std::to_string(stageid)));
    }
};

TEST_F(packs_list, rows_stand_one_pitch_apart_open_packs_first_in_the_order_they_were_opened) {
    open();
    // Stage 1 is open from the tables; 3 was opened before 2.
    game.games().set_unlocked_stages(3);
    // The opened list and the lock state are set separately; the rows are rebuilt only after both
    // agree that pack 3 is open.
    game.modules().get<kx::mgr_level>().set_stage_unlock(3);
    packs()->initData();
    ASSERT_TRUE(row(1) && row(2) && row(3));
    EXPECT_DOUBLE_EQ(row(1)->y, game::scn_packs::first_row_y);
    EXPECT_DOUBLE_EQ(row(3)->y, game::scn_packs::first_row_y + game::scn_packs::row_pitch);
    // Slots count from zero: pack 1 takes slot 0, pack 3 slot 1, and the locked pack 2 slot 2, two
    // pitches down, despite its lower id.
    EXPECT_DOUBLE_EQ(row(2)->y, game::scn_packs::first_row_y + 2 * game::scn_packs::row_pitch);
    // Open packs show where they stand, locked ones their price and size.
    EXPECT_EQ(row_text(1, "lbl_level"), "Level 1");
    EXPECT_EQ(row_text(3, "lbl_level"), "Level 1");
    EXPECT_EQ(row_text(2, "lbl_price"), "60");
    EXPECT_EQ(row_text(2, "lbl_puzzles"), "8 Puzzles");
    // The third row takes the third background, whichever pack stands there.
    auto* third = dynamic_cast<platform::group*>(row(2));
    // The background has to be the row's first child, as it is looked up by position and not by
    // id.
    auto* bg = dynamic_cast<platform::image*>(third->children().front().get());
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->path.find("scn_packs/bg_3.png"), std::string::npos);
}

TEST_F(packs_list, a_played_pack_shows_its_level_and_one_owed_a_level_up_its_last_and_opens_that_popup_first) {
    open();
    game.fw().set_app_value("cur_levelids", {{"1", 4}});
    packs()->initData();
    EXPECT_EQ(row_text(1, "lbl_level"), "Level 4");
    // The stored level is still 4 here, so "Level 8" can only come from the owed level-up.
    game.games().set_pack_should_showlevelup(1);
    packs()->initData();
    EXPECT_EQ(row_text(1, "lbl_level"), "Level 8");
    press(1);
    ASSERT_EQ(game.popup_count("pop_levelup"), 1);
    EXPECT_EQ(game.popup_requests().back().params, (nlohmann::json{{"stageid", 1}, {"fromScene", "scn_packs"}}));
    // Looks through every recorded request, not just the last, so a guess scene asked for at any
    // earlier moment fails too.
    for (auto& r : game.scene_requests()) EXPECT_NE(r.name, "scn_guess");
}

TEST_F(packs_list, the_rows_are_rebuilt_when_the_level_up_popup_has_gone) {
    open();
    game.games().set_pack_should_showlevelup(1);
    packs()->initData();
    press(1);
    ASSERT_TRUE(game.wait_for([&] { return game.popup_open("pop_levelup"); }, 500));
    // What the popup settles: the pack's reward is paid and it moves on.
    game.games().clear_pack_should_showlevelup(1);
    // The new state is written before the popup is hidden, so a rebuild on its closing finds level
    // 3. The test makes no initData() call of its own after this, which leaves the scene to do the
    // rebuild.
    game.fw().set_app_value("cur_levelids", {{"1", 3}});
    game.popups().hide("pop_levelup");
    ASSERT_TRUE(game.wait_for([&] { return !game.popup_open("pop_levelup"); }, 1000));
    EXPECT_EQ(row_text(1, "lbl_level"), "Level 3");
}

TEST_F(packs_list, a_drag_over_a_row_scrolls_instead_of_pressing_it) {
    // 500 coins cover the price of 60, so a drag mistaken for a press would open the pack and
    // lower the balance.
    open(500);
    auto* btn = game.find("btn_pack_2");
    ASSERT_NE(btn, nullptr);
    auto b = btn->content_bounds();
    double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
    game.advance(test::game_driver::press_gap_ms);
    game.eng().queue_touch("began", x, y);
    game.advance(20);
    game.eng().queue_touch("moved", x, y - 10);
    game.advance(20);
    // The touch ends where it moved to, 10 units above its start and still on the clock's short
    // steps, so only the movement tells it from a tap.
    game.eng().queue_touch("ended", x, y - 10);
    game.advance(300);
    EXPECT_TRUE(game.modules().get<kx::mgr_level>().get_stage_locked(2));
    EXPECT_EQ(game.coins(), 500);
}

TEST_F(packs_list, the_promotion_bar_shortens_the_list_once) {
    open();
    auto* view = dynamic_cast<platform::scroll_view*>(game.find_any("category_content"));
    ASSERT_NE(view, nullptr);
    double height = view->view_height();
    auto& utils = game.modules().get<kx::mod_utils>();
    // The same notice is sent twice. The view must lose 140 in total; shortening on each notice
    // would take 280.
    for (int i = 0; i < 2; ++i) {
        auto ev = kx::make_kobaltix_event("kad", "xbar", {{"height", 90}});
        utils.dispatch_event_to_all_scene_and_popup(ev);
    }
    EXPECT_DOUBLE_EQ(view->view_height(), height - 140);
    // The rows stay where they stand.
    EXPECT_DOUBLE_EQ(row(1)->y, game::scn_packs::first_row_y);
}

struct unlock_case {
    int64_t coins;
    bool opens;
};

// Joins the fixture's helpers with a parameter, so the same test body runs for both outcomes.
class packs_unlock : public packs_list, public ::testing::WithParamInterface<unlock_case> {};

TEST_P(packs_unlock, a_locked_pack_opens_for_its_price_and_stays_locked_one_coin_short) {
    auto [coins, opens] = GetParam();
    open(coins);
    // Reaching the list has already recorded requests, so the checks compare with this count and
    // not with zero.
    size_t before = game.scene_requests().size();
    press(2);
    game.advance(300);
    EXPECT_EQ(unlocked(2), opens);
    auto& opened = game.games().get_unlocked_stages();
    // Counting, rather than searching, also catches a pack entered twice in the opened list.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), 2), opens ? 1 : 0);
    if (opens) {
        // The whole balance goes: 60 coins less the price of 60 leaves 0.
        EXPECT_EQ(game.coins(), 0);
        ASSERT_EQ(game.scene_requests().size(), before + 1);
        auto& r = game.scene_requests().back();
        EXPECT_EQ(r.name, "scn_guess");
        EXPECT_EQ(r.effect, "fromRight");
        EXPECT_EQ(r.time, 400);
        EXPECT_EQ(r.params, (nlohmann::json{{"stageid", 2}}));
    } else {
        EXPECT_EQ(game.coins(), coins);
        EXPECT_EQ(game.scene_requests().size(), before);
        ASSERT_TRUE(game.popup_open("kobaltix.scene_alert"));
        EXPECT_EQ(game.text_of("lbl_content"), "You don't have enough coins to unlock this pack.");
        EXPECT_EQ(game.scene(), "scn_packs");
        // The list is as it was: the pack still shows its price.
        EXPECT_EQ(row_text(2, "lbl_price"), "60");
    }
}

// The two sides of the price of 60: exactly enough, and one coin short.
INSTANTIATE_TEST_SUITE_P(coins, packs_unlock, ::testing::Values(unlock_case{60, true}, unlock_case{59, false}));

TEST_F(packs_list, after_an_unlock_the_list_is_rebuilt_before_the_guess_scene_opens) {
    open(60);
    // Hold the guess scene back, so the list can be read as it was when the change was asked.
    auto& scenes = game.eng().scenes();
    // The current handler is kept before it is replaced, so that requests for other scenes still
    // go through.
    auto real = scenes.get_goto_op();
    std::string level_then;
    scenes.set_goto_op([&](const std::string& name, const platform::scene_options& o) {
        // The label is read inside the request itself. A list rebuilt only afterwards would still
        // have pack 2 as a locked row at this moment.
        if (name == "scn_guess") level_then = row_text(2, "lbl_level");
        else real(name, o);
    });
    press(2);
    EXPECT_EQ(level_then, "Level 1");
    // The pack moved up to the open packs, after stage 1.
    EXPECT_DOUBLE_EQ(row(2)->y, game::scn_packs::first_row_y + game::scn_packs::row_pitch);
}

TEST_F(packs_list, back_and_start_buttons_and_the_back_key) {
    open();
    game.advance(200);
    ASSERT_TRUE(game.tap("btn_back"));
    EXPECT_EQ(game.scene_requests().back().name, "scn_mainmenu");
    EXPECT_EQ(game.scene_requests().back().effect, "fromLeft");
    EXPECT_EQ(game.scene_requests().back().time, 200);
    // Each open() starts the game again, so the next button is tried from a freshly entered list.
    open();
    game.advance(200);
    ASSERT_TRUE(game.tap("btn_start"));
    EXPECT_EQ(game.scene_requests().back().name, "scn_guess");
    EXPECT_EQ(game.scene_requests().back().effect, "fade");
    // The start button names no pack, unlike a pack's own button, which passes its stageid.
    EXPECT_TRUE(game.scene_requests().back().params.is_null());
    open();
    // Called directly instead of through a key event; this way back asks for the menu with no
    // effect, where the button uses "fromLeft".
    packs()->go_back();
    EXPECT_EQ(game.scene_requests().back().name, "scn_mainmenu");
    EXPECT_EQ(game.scene_requests().back().effect, "");
}

TEST(packs_list_content, a_pack_without_its_background_or_price_shows_the_rest_and_is_logged) {
    test::edited_app app("brazzel");
    app.remove("res/images/scn_packs/bg_2.png");
    // Picture and price are taken out before the start, so the app runs on the damaged content
    // from the beginning.
    app.edit_stage(2, [](nlohmann::json& e) { e.erase("price"); });
    app.start();
    auto& fw = *app.modules().bound_as<kx::kobaltix_public>("kobaltix");
    // Ample coins rule out a short balance as the reason why the pack stays locked.
    fw.iap_set_var("point", 500);
    app.eng().scenes().goto_scene("scn_packs");
    app.eng().advance(300);
    auto* r = dynamic_cast<platform::group*>(app.eng().stage()->find("pack_2"));
    ASSERT_NE(r, nullptr);
    bool has_title = false;
    // The title is recognised by its text among the row's children, and one match is enough.
    for (auto& c : r->children()) has_title |= c->shown_text() == "Sports";
    EXPECT_TRUE(has_title);
    EXPECT_EQ(r->find("lbl_price"), nullptr);
    EXPECT_NE(r->find("lbl_puzzles"), nullptr);
    // A pack without a price cannot be bought: nothing is spent, nothing opens.
    app.tap("btn_pack_2");
    app.eng().advance(300);
    EXPECT_EQ(fw.iap_get_var("point"), 500);
    EXPECT_TRUE(app.modules().get<kx::mgr_level>().get_stage_locked(2));
    // Read after the tap, so the log covers both the building of the list and the refused
    // purchase.
    std::string log = app.error_log(app.modules().get<kx::log>().error_log_file());
    EXPECT_NE(log.find("bg_2.png"), std::string::npos);
    EXPECT_NE(log.find("without a price"), std::string::npos);
}

}  // namespace
