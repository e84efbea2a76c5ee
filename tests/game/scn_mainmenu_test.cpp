// The main menu of every game type, started through the real entry script on the virtual
// clock with the shipped sample content, and pressed with real touches.
#include "game/main.h"
#include "game/mgr_game.h"
#include "game/scn_mainmenu.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Used for scene changes and for popups alike; for a popup the time stays 0. The parameters are
// null when the caller gave none.
struct request {
    std::string name, effect;
    int64_t time = 0;
    nlohmann::json params;
};

// The game is started by start(type) and not by a SetUp, because the tests under the menu_packs
// alias are plain TEST_F tests. They have no parameter, so they must name their type themselves
// and not call GetParam().
class menu_fixture : public ::testing::TestWithParam<const char*> {
protected:
    test::temp_dir data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<game::main_app> app;
    std::vector<request> scenes, popups;

    // Starts the app and then wraps the scene and popup operations. The 200 ms pass first, so the
    // jump to the first menu is not among the recorded requests.
    void start(const std::string& gametype) {
        std::string src = KX_SOURCE_DIR;
        eng = std::make_unique<platform::engine>(
            std::make_unique<platform::virtual_clock>(),
            platform::file_system({src + "/apps/" + gametype, src + "/assets"}, data.path()), platform::device_profile{});
        app = std::make_unique<game::main_app>(*eng);
        app->start();
        eng->system_event("applicationStart");
        eng->advance(200);
        // Record every request, then let it go on to the managers (which log unknown names).
        auto scene_op = eng->scenes().get_goto_op();
        eng->scenes().set_goto_op([this, scene_op](const std::string& name, const platform::scene_options& o) {
            scenes.push_back({name, o.effect, o.time, o.params});
            scene_op(name, o);
        });
        // The popup manager belongs to the app, so it can be wrapped only after the app has been
        // started.
        auto& pop = app->modules().get<kx::mgr_popup>();
        auto show_op = pop.get_show_op();
        pop.set_show_op([this, show_op](const std::string& name, const kx::popup_options& o) {
            popups.push_back({name, o.effect, 0, o.params});
            show_op(name, o);
        });
    }
    void TearDown() override {
        // The app uses the engine by reference and has to be destroyed before it.
        app.reset();
        eng.reset();
    }

    // A missing node is recorded as a failure but the test goes on, so callers still have to cope
    // with null. Where a node is expected to be absent, the tests ask the stage directly.
    platform::display_object* node(const std::string& id) {
        auto* obj = eng->stage()->find(id);
        EXPECT_NE(obj, nullptr) << id;
        return obj;
    }
    // Takes 40 ms of virtual time and stops before the press protection is over. A test that taps
    // a second button has to advance the clock in between.
    void tap(const std::string& id) {
        auto* obj = node(id);
        if (!obj) return;
        auto b = obj->content_bounds();
        double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
        eng->queue_touch("began", x, y);
        eng->advance(20);
        eng->queue_touch("ended", x, y);
        eng->advance(20);
    }
    // Null while another scene is the current one.
    game::scn_mainmenu* menu() { return dynamic_cast<game::scn_mainmenu*>(eng->scenes().current()); }
};

TEST_P(menu_fixture, shows_its_buttons_and_the_coin_count) {
    start(GetParam());
    ASSERT_NE(menu(), nullptr);
    for (const char* id : {"btn_start", "btn_setting", "btn_moregames", "btn_facebook", "grp_point", "lbl_title"}) {
        auto* obj = node(id);
        if (!obj) continue;
        EXPECT_TRUE(obj->visible) << id;
        auto b = obj->content_bounds();
        // Inside the content area, so every control can be reached.
        EXPECT_GE(b.x_min, 0) << id;
        EXPECT_LE(b.x_max, eng->content_width()) << id;
        EXPECT_GE(b.y_min, 0) << id;
        EXPECT_LE(b.y_max, eng->content_height()) << id;
    }
    // The counter shows the starting coins of the build as its text.
    auto* point = dynamic_cast<platform::group*>(node("grp_point"));
    ASSERT_NE(point, nullptr);
    bool digits = false;
    // Goes through the whole subtree, because the number may sit at any depth in the counter. A
    // text counts only if it is all digits: "60" does, "60 coins" does not.
    std::function<void(platform::display_object&)> walk = [&](platform::display_object& o) {
        auto t = o.shown_text();
        if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) digits = true;
        if (auto* g = dynamic_cast<platform::group*>(&o))
            for (auto& c : g->children()) walk(*c);
    };
    walk(*point);
    EXPECT_TRUE(digits);
    // Coins fly to the counter's right half.
    auto pos = menu()->getPointPos();
    EXPECT_GT(pos.x, point->x);
    EXPECT_DOUBLE_EQ(pos.y, point->y);
}

TEST_P(menu_fixture, the_menu_wishes_for_the_corner_button_and_the_promotion_bar_and_its_first_entry_is_hooked) {
    start(GetParam());
    ASSERT_NE(menu(), nullptr);
    const auto& wish = menu()->view()->data;
    EXPECT_EQ(wish.value("__kx_morecorner", false), true);
    EXPECT_EQ(wish.value("__kx_morecorner_ad_tag", ""), "home");
    EXPECT_EQ(wish.value("__kx_xbar", false), true);
    EXPECT_EQ(wish.value("__kx_xbar_ad_tag", ""), "home");
    EXPECT_FALSE(wish.contains("__kx_banner")) << "the menu sets no banner wish";
    // The start must install the scene hooks before it opens the menu; a hook put in later would
    // miss this first entry.
    EXPECT_EQ(wish.value("hooked", false), true) << "the scene hooks were in place before the first menu";
}

TEST_P(menu_fixture, the_start_button_asks_for_the_guess_scene_of_stage_one) {
    std::string type = GetParam();
    start(type);
    tap("btn_start");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "scn_guess");
    // The three types that slide take 200 ms; the fade of the others takes 50 ms.
    bool slides = type == "boards" || type == "zoomin" || type == "brazzel";
    EXPECT_EQ(scenes[0].effect, slides ? "fromRight" : "fade");
    EXPECT_EQ(scenes[0].time, slides ? 200 : 50);
    // No parameters: the guess scene plays stage 1.
    EXPECT_TRUE(scenes[0].params.is_null());
    eng->advance(500);
    EXPECT_EQ(eng->scenes().current_name(), "scn_guess");
}

// While a screen is up, the layouts it may open next are read ahead, so the frame that opens
// one builds it from the cache.
TEST_P(menu_fixture, the_layouts_play_opens_next_are_read_while_the_screen_before_is_up) {
    start(GetParam());
    auto& cache = app->modules().get<kx::mgr_res>().tuistoredResource;
    // Gives the reading ahead time to happen; it is not done within the start itself.
    eng->advance(1000);
    EXPECT_TRUE(cache.count("scn_guess.tui"));
    // Each screen reads ahead for its own next step. The layout for a finished level is fetched
    // once the guess scene is up, not from the menu.
    EXPECT_FALSE(cache.count("pop_complete.tui"));
    tap("btn_start");
    eng->advance(1500);
    ASSERT_EQ(eng->scenes().current_name(), "scn_guess");
    EXPECT_TRUE(cache.count("pop_complete.tui"));
}

TEST_P(menu_fixture, an_invite_press_blocks_the_menu_until_the_invite_is_requested) {
    start(GetParam());
    tap("btn_facebook");
    // The tap leaves 20 ms after its release, so the block has to be there at once.
    ASSERT_TRUE(menu()->busy());
    eng->advance(150);  // past the press protection, still inside the invite delay
    // This release comes 190 ms after the first one: 20 ms at the end of the first tap, 150 ms of
    // waiting and 20 ms of holding. The menu must ignore it because of the block.
    tap("btn_start");
    EXPECT_TRUE(scenes.empty());
    eng->advance(200);
    EXPECT_FALSE(menu()->busy());
    tap("btn_start");
    // Exactly one request: the press made during the block was dropped and not kept for later.
    EXPECT_EQ(scenes.size(), 1u);
}

TEST_P(menu_fixture, the_settings_button_slides_in_the_board_games_and_fades_in_the_others) {
    std::string type = GetParam();
    start(type);
    tap("btn_setting");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "scn_info");
    bool slides = type == "boards" || type == "zoomin" || type == "brazzel";
    // The settings come in from the left, the opposite side to the one used by the start button.
    EXPECT_EQ(scenes[0].effect, slides ? "fromLeft" : "fade");
    EXPECT_EQ(scenes[0].time, slides ? 200 : 50);
}

INSTANTIATE_TEST_SUITE_P(game_types, menu_fixture,
                         ::testing::Values("normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"));

using menu_packs = menu_fixture;

TEST_F(menu_packs, brazzel_starts_the_guide_round_until_one_was_solved_then_opens_the_packs_list) {
    start("brazzel");
    auto& fw = *app->modules().bound_as<kx::kobaltix_public>("kobaltix");
    // With a fresh data directory this value is not set, and the start button leads to scn_guess,
    // as the parameterised start test shows for brazzel. Setting it switches the button to the
    // list of packs.
    fw.set_app_value("noFirstUser", 1);
    tap("btn_start");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "scn_packs");
    EXPECT_EQ(scenes[0].effect, "fromRight");
}

TEST_F(menu_packs, normal_shows_the_level_of_stage_ones_round_and_hides_the_all_done_state) {
    start("normal");
    // Returns the first text found among the group's direct children, or an empty string if the
    // node is not a group.
    auto text_of = [&](const std::string& id) {
        std::string shown;
        if (auto* g = dynamic_cast<platform::group*>(node(id)))
            for (auto& c : g->children())
                if (shown.empty()) shown = c->shown_text();
        return shown;
    };
    EXPECT_EQ(text_of("lbl_level"), "Level 1");
    EXPECT_EQ(text_of("lbl_round"), "1");
    // A search from the back limited to position 0 is a test for the beginning of the string, so
    // the version number itself is left open.
    EXPECT_EQ(text_of("lbl_version").rfind("Version ", 0), 0u);
    // These nodes must exist and be hidden: node() reports a missing one as a failure of its own.
    for (const char* id : {"bg_alldone", "btn_sharealldone", "btn_alldonetwitter", "btn_alldoneemail"})
        EXPECT_FALSE(node(id)->visible) << id;
    EXPECT_TRUE(node("btn_start")->visible);
}

TEST_F(menu_packs, the_promotion_bar_shortens_the_pack_grid_once) {
    start("tandrelo");
    auto* view = dynamic_cast<platform::scroll_view*>(node("category_content"));
    ASSERT_NE(view, nullptr);
    // Both values are read before the first event, as the reference for the changes below.
    double height = view->view_height(), lock_y = node("lbl_lock")->y;
    auto& utils = app->modules().get<kx::mod_utils>();
    // Sent twice on purpose; the second event must not take the height away again.
    for (int i = 0; i < 2; ++i) {
        auto ev = kx::make_kobaltix_event("kad", "xbar", {{"height", 90}});
        utils.dispatch_event_to_all_scene_and_popup(ev);
    }
    // The grid loses the bar's 90 plus a margin of 50, which makes 140, and the header moves by
    // half of that, 70. A second shortening would give 280.
    EXPECT_DOUBLE_EQ(view->view_height(), height - 140);
    EXPECT_DOUBLE_EQ(node("lbl_lock")->y, lock_y + 70);
}

TEST_F(menu_packs, the_real_bar_comes_on_the_second_visit_and_shortens_the_grid_by_its_height_and_50) {
    start("tandrelo");
    double full = dynamic_cast<platform::scroll_view*>(node("category_content"))->view_height();
    EXPECT_EQ(eng->stage()->find("kx_xbar"), nullptr) << "the place's first evaluation is held back";
    // Away to another screen and back to a menu made afresh.
    auto& scenes = eng->scenes();
    scenes.register_scene("blank", [] { return std::make_unique<platform::scene>(); });
    scenes.goto_scene("blank");
    eng->advance(300);
    // Removes the old menu, so that going back builds a new one and counts as a second visit.
    scenes.remove_scene("scn_mainmenu");
    scenes.goto_scene("scn_mainmenu");
    eng->advance(300);
    ASSERT_NE(eng->stage()->find("kx_xbar"), nullptr);
    auto* view = dynamic_cast<platform::scroll_view*>(node("category_content"));
    ASSERT_NE(view, nullptr);
    // The real bar is 130 high and the same margin of 50 is added, 180 in all.
    EXPECT_DOUBLE_EQ(view->view_height(), full - 130 - 50);
}

TEST_F(menu_packs, tandrelo_lists_unlocked_packs_first_then_locked_ones_below_their_header) {
    start("tandrelo");
    auto* open = node("pack_1");
    auto* locked_a = node("pack_2");
    auto* locked_b = node("pack_3");
    auto* lock_header = node("lbl_lock");
    ASSERT_TRUE(open && locked_a && locked_b && lock_header);
    EXPECT_LT(open->y, lock_header->y);
    EXPECT_GT(locked_a->y, lock_header->y);
    EXPECT_DOUBLE_EQ(locked_a->y, locked_b->y);
    // One column step. Packs 2 and 3 share a row, so they are neighbours in the locked section.
    EXPECT_DOUBLE_EQ(locked_b->x - locked_a->x, 155);
    // The first cell of a section is in the first column.
    EXPECT_DOUBLE_EQ(open->x, locked_a->x);
    // Packs opened later come next in the first section, in the order they were opened.
    app->modules().get<game::mgr_game>("mgr_game").set_unlocked_stages(3);
    // The grid is laid out when this runs, so the change needs a new call. The packs are then
    // looked up again by id and not through the pointers taken above.
    menu()->initData();
    EXPECT_DOUBLE_EQ(node("pack_3")->y, node("pack_1")->y);
    EXPECT_DOUBLE_EQ(node("pack_3")->x - node("pack_1")->x, 155);
}

TEST_F(menu_packs, tandrelo_locked_packs_show_their_price_and_open_ones_none) {
    start("tandrelo");
    // Collects the texts of the cell's direct children in their drawing order, so the comparisons
    // also fix that the price comes before the name.
    auto texts_of = [&](const char* id) {
        std::vector<std::string> out;
        if (auto* cell = dynamic_cast<platform::group*>(node(id)))
            for (auto& c : cell->children())
                if (auto t = c->shown_text(); !t.empty()) out.push_back(t);
        return out;
    };
    // Counts only pictures directly in the cell; those inside a nested group are not included.
    auto pictures_of = [&](const char* id) {
        int n = 0;
        if (auto* cell = dynamic_cast<platform::group*>(node(id)))
            for (auto& c : cell->children()) n += dynamic_cast<platform::image*>(c.get()) != nullptr;
        return n;
    };
    // The sample's packs 2 and 3 cost 60 coins each.
    EXPECT_EQ(texts_of("pack_2"), (std::vector<std::string>{"60", "Animals"}));
    EXPECT_EQ(texts_of("pack_3"), (std::vector<std::string>{"60", "Music"}));
    EXPECT_EQ(texts_of("pack_1"), std::vector<std::string>{"Fruits"});
    // Lock and price tag over the locked cell beside the name's plate; the open one has its badge.
    EXPECT_EQ(pictures_of("pack_2"), 3);
    EXPECT_EQ(pictures_of("pack_1"), 2);
}

TEST_F(menu_packs, a_drag_over_a_pack_scrolls_the_grid_instead_of_opening_the_pack) {
    start("tandrelo");
    auto* pack = node("btn_pack_1");
    ASSERT_TRUE(pack);
    auto b = pack->content_bounds();
    double x = (b.x_min + b.x_max) / 2, y = (b.y_min + b.y_max) / 2;
    eng->queue_touch("began", x, y);
    eng->advance(20);
    // A move of 40 upwards before the release is enough to turn the press into a scroll, and the
    // button under the finger must then not fire.
    eng->queue_touch("moved", x, y - 40);
    eng->advance(20);
    eng->queue_touch("ended", x, y - 40);
    eng->advance(20);
    EXPECT_TRUE(scenes.empty());
}

TEST_F(menu_packs, tandrelo_pack_presses_open_the_unlock_popup_or_the_packs_guess_scene) {
    start("tandrelo");
    tap("btn_pack_2");
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].name, "pop_buypack");
    // The popup gets the number of the pressed pack, so it can offer the right one for sale.
    EXPECT_EQ(popups[0].params, (nlohmann::json{{"stageid", 2}}));
    EXPECT_TRUE(scenes.empty());
    // The popup is modal: close it before the next press.
    app->modules().get<kx::mgr_popup>().hideAll();
    // Lets the closing finish, since a tap made too early could still meet the popup.
    eng->advance(600);
    tap("btn_pack_1");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].name, "scn_guess");
    EXPECT_EQ(scenes[0].effect, "fade");
    // Opening a pack fades for 400 ms, unlike the plain start button, whose fade takes 50 ms, and
    // it passes the stage along instead of leaving the parameters null.
    EXPECT_EQ(scenes[0].time, 400);
    EXPECT_EQ(scenes[0].params, (nlohmann::json{{"stageid", 1}}));
}

}  // namespace
