// The pack-unlock popup of "tandrelo", opened from the main menu's pack grid through the
// real entry script on the virtual clock.
#include "game/pop_buypack.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/core/log.h"
#include "support/edited_app.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a driver of its own, and open() does the starting, so the coins a test needs are
// named where it opens the popup.
class buypack : public ::testing::Test {
protected:
    test::game_driver game{"tandrelo"};

    // Presses the locked pack 2 in the menu's grid and lets the popup slide in.
    void open(int64_t coins) {
        // Runs on each open(), so a test that opens the popup several times goes through the start
        // and the menu again each time.
        game.start();
        // Sets the balance rather than adding to it, so what an earlier open() in the same test
        // left over does not count.
        game.fw().iap_set_var("point", coins);
        ASSERT_TRUE(game.tap("btn_pack_2"));
        ASSERT_TRUE(game.wait_for([&] { return popup() != nullptr; }, 500));
        game.advance(500);
    }
    // Looks the popup up anew on each call and gives nullptr when it is not open, which is how the
    // tests see it close. The raw pointer owns nothing, so ask again after the clock has moved
    // instead of keeping it.
    game::pop_buypack* popup() {
        return dynamic_cast<game::pop_buypack*>(game.popups().getScene(game::pop_buypack::module_name).get());
    }
    // A missing popup, root or id ends as a null object handed to text_of, so a check can be
    // written without testing each step first.
    std::string text(const std::string& id) {
        auto* p = popup();
        auto n = p && p->root() ? p->root()->find(id) : nullptr;
        return test::game_driver::text_of(n ? n->obj() : nullptr);
    }
    bool locked(int stageid) { return game.modules().get<kx::mgr_level>().get_stage_locked(stageid); }
};

TEST_F(buypack, shows_the_packs_name_price_description_and_picture) {
    open(0);
    EXPECT_EQ(text("lbl_pack_name"), "Animals");
    EXPECT_EQ(text("lbl_price"), "60");
    // Two description entries of the stage joined by a line break. Without desc2 only the first
    // line is left, as the content test at the end shows.
    EXPECT_EQ(text("lbl_pack_desc1"), "Eight animals from\nthe farm and the wild.");
    auto grp = popup()->root()->find("grp_image");
    ASSERT_TRUE(grp);
    // The picture sits in the node's content group if it has one, otherwise directly in the group
    // that the node displays.
    auto* group = grp->content_group() ? grp->content_group() : grp->display_as<platform::group>();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->num_children(), 1u);
    auto* pic = dynamic_cast<platform::image*>(group->children().front().get());
    ASSERT_NE(pic, nullptr);
    EXPECT_NE(pic->path.find("stage/spr_animals_buy.png"), std::string::npos);
    // The picture's position is half the holder's size on both axes, so it follows the layout's
    // size instead of fixed numbers.
    EXPECT_DOUBLE_EQ(pic->x, grp->tui_contentSize().width / 2);
    EXPECT_DOUBLE_EQ(pic->y, grp->tui_contentSize().height / 2);
}

TEST_F(buypack, exactly_enough_coins_open_the_pack_and_its_guess_scene) {
    // The price is 60, so this is the lowest balance that buys: 60 - 60 leaves 0. The next test
    // takes the other side of the limit with 59.
    open(60);
    ASSERT_TRUE(game.tap("btn_buypack"));
    EXPECT_EQ(game.coins(), 0);
    EXPECT_FALSE(locked(2));
    auto& opened = game.games().get_unlocked_stages();
    // Counts instead of searching, so a pack entered twice in the list fails as well as one left
    // out.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), 2), 1);
    ASSERT_FALSE(game.scene_requests().empty());
    auto& r = game.scene_requests().back();
    EXPECT_EQ(r.name, "scn_guess");
    EXPECT_EQ(r.effect, "fade");
    EXPECT_EQ(r.time, 400);
    // Compares the whole object, so an extra parameter would fail too. The outer parentheses keep
    // the preprocessor from splitting the macro's argument at the comma inside the braces.
    EXPECT_EQ(r.params, (nlohmann::json{{"stageid", 2}}));
    EXPECT_TRUE(game.wait_for([&] { return popup() == nullptr; }, 1000));
}

TEST_F(buypack, one_coin_short_shows_the_packs_alert_and_leaves_it_locked_and_the_popup_open) {
    open(59);
    ASSERT_TRUE(game.tap("btn_buypack"));
    game.advance(300);
    EXPECT_EQ(game.coins(), 59);
    EXPECT_TRUE(locked(2));
    ASSERT_TRUE(game.popup_open("kobaltix.scene_alert"));
    EXPECT_EQ(game.text_of("lbl_content"), "You don't have enough coins to unlock this pack.");
    EXPECT_NE(popup(), nullptr);
    // Goes through all the requests, not just the last, because the menu's own start may have put
    // others in the record.
    for (auto& r : game.scene_requests()) EXPECT_NE(r.name, "scn_guess");
}

TEST_F(buypack, close_cancel_and_the_back_key_hide_it_and_the_menu_lists_a_bought_pack_next_time) {
    for (const char* id : {"btn_close", "btn_cancel"}) {
        SCOPED_TRACE(id);
        open(0);
        ASSERT_TRUE(game.tap(id));
        EXPECT_TRUE(game.wait_for([&] { return popup() == nullptr; }, 1000));
        EXPECT_TRUE(locked(2));
    }
    open(0);
    // A queued key is delivered as the clock moves, hence the short advance before the wait.
    game.eng().queue_key("back", "up");
    game.advance(20);
    EXPECT_TRUE(game.wait_for([&] { return popup() == nullptr; }, 1000));
    // Bought from the popup, the pack is among the open ones the next time the grid is built.
    open(60);
    ASSERT_TRUE(game.tap("btn_buypack"));
    // The grid is built again from the stored state here, so the purchase has to have been saved
    // to show up in it.
    game.restart();
    auto* open_pack = game.find_any("pack_2");
    auto* lock_header = game.find_any("lbl_lock");
    ASSERT_TRUE(open_pack && lock_header);
    // y grows downwards, so a smaller y puts the bought pack above the header of the locked ones.
    EXPECT_LT(open_pack->y, lock_header->y);
}

TEST(buypack_content, a_pack_without_price_or_description_shows_the_rest_is_logged_and_cannot_be_bought) {
    test::edited_app app("tandrelo");
    // The content is edited and the picture removed before start(), so the app meets the gaps as
    // it loads.
    app.edit_stage(2, [](nlohmann::json& e) {
        e.erase("price");
        e.erase("desc2");
    });
    app.remove("res/images/stage/spr_animals_buy.png");
    app.start();
    auto& fw = *app.modules().bound_as<kx::kobaltix_public>("kobaltix");
    // Far more than the usual price of 60, so a refusal can only come from the missing price and
    // not from too few coins.
    fw.iap_set_var("point", 500);
    app.tap("btn_pack_2");
    app.eng().advance(500);
    auto& popups = app.modules().get<kx::mgr_popup>();
    auto* p = dynamic_cast<game::pop_buypack*>(popups.getScene(game::pop_buypack::module_name).get());
    ASSERT_NE(p, nullptr);
    auto text = [&](const char* id) {
        auto n = p->root()->find(id);
        return test::game_driver::text_of(n ? n->obj() : nullptr);
    };
    EXPECT_EQ(text("lbl_pack_name"), "Animals");
    // A missing price leaves the label empty; it must not read as 0, which would look like a free
    // pack.
    EXPECT_EQ(text("lbl_price"), "");
    EXPECT_EQ(text("lbl_pack_desc1"), "Eight animals from");
    app.tap("btn_buypack");
    app.eng().advance(300);
    EXPECT_EQ(fw.iap_get_var("point"), 500);
    EXPECT_TRUE(app.modules().get<kx::mgr_level>().get_stage_locked(2));
    EXPECT_NE(popups.getScene(game::pop_buypack::module_name), nullptr);
    std::string log = app.error_log(app.modules().get<kx::log>().error_log_file());
    // One message for each of the three things taken away above: the price, the second description
    // line and the picture.
    for (const char* what : {"without a price", "without its description", "spr_animals_buy.png"})
        EXPECT_NE(log.find(what), std::string::npos) << what;
}

}  // namespace
