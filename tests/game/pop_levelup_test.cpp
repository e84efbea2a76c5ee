// The level-up popup opened straight through the popup manager over the real entry script
// and its sample content: the pack reward paid once with its coin flight, the level labels
// and alternating hint rewards of "normal", where continue and the back key lead, and the
// continue button's moves with the banner.
#include "game/pop_levelup.h"
#include "game/scn_guess.h"
#include "game/scn_mainmenu.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_log_event.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "support/game_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

class levelup : public ::testing::Test {
protected:
    std::unique_ptr<test::game_driver> d;

    void start(const std::string& gametype) {
        d = std::make_unique<test::game_driver>(gametype);
        d->start();
    }
    void set_param(const std::string& key, json value) {
        d->modules().get<kx::mod_data>().set("appparams", key, std::move(value));
    }
    void open(int stageid, const std::string& from = {}) {
        kx::popup_options o;
        o.isModal = true;
        o.bgalpha = 0.8;
        o.params = {{"stageid", stageid}};
        if (!from.empty()) o.params["fromScene"] = from;
        d->popups().show(game::pop_levelup::module_name, o);
    }
    game::pop_levelup* popup() {
        return dynamic_cast<game::pop_levelup*>(d->popups().getScene(game::pop_levelup::module_name).get());
    }
    kx::tui_node_ptr node(const std::string& id) {
        auto* p = popup();
        return p && p->root() ? p->root()->find(id) : nullptr;
    }
    bool visible(const std::string& id) {
        auto n = node(id);
        EXPECT_TRUE(n) << id;
        return n && n->obj()->visible;
    }
    std::string text(const std::string& id) { return test::game_driver::text_of(node(id) ? node(id)->obj() : nullptr); }
    platform::group* coins() {
        auto n = node("grp_coin");
        return n ? n->content_group() : nullptr;
    }
    // Closes the popup by its continue button and lets the next scene come.
    void press_continue() {
        ASSERT_TRUE(d->tap("btn_continue"));
        d->advance(400);
        ASSERT_FALSE(d->popup_open("pop_levelup"));
    }
    std::string event_log() {
        std::ifstream f(d->modules().get<kx::mod_log_event>().debug_log_path());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string point_text() {
        auto* menu = dynamic_cast<game::scn_mainmenu*>(d->eng().scenes().current());
        auto g = menu && menu->root() ? menu->root()->find("grp_point") : nullptr;
        return test::game_driver::text_of(g ? g->obj() : nullptr);
    }
};

// ---- Pack reward

TEST_F(levelup, a_pack_pays_its_reward_once_also_across_a_restart) {
    for (const char* type : {"tandrelo", "brazzel"}) {
        SCOPED_TRACE(type);
        start(type);
        d->games().set_pack_should_showlevelup(1);
        int64_t before = d->coins();
        int64_t reward = kx::integer_or(d->app_param("levelup_reward"));
        ASSERT_GT(reward, 0);
        open(1, type == std::string("tandrelo") ? "scn_mainmenu" : "scn_packs");
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(d->coins(), before + reward);
        EXPECT_TRUE(visible("spr_level_reward"));
        EXPECT_EQ(text("lbl_reward"), "+" + std::to_string(reward));
        ASSERT_NE(coins(), nullptr);
        EXPECT_EQ(coins()->num_children(), 5u);
        EXPECT_EQ(d->app_value("stage_cleard"), json::array({"1"}));
        // Opening the popup settles the owed level-up.
        EXPECT_FALSE(d->games().get_pack_should_showlevelup(1));
        press_continue();

        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) d->restart();
            open(1);
            ASSERT_NE(popup(), nullptr);
            EXPECT_EQ(d->coins(), before + reward) << "pass " << pass;
            EXPECT_FALSE(visible("spr_level_reward"));
            EXPECT_EQ(coins()->num_children(), 0u);
            EXPECT_EQ(d->app_value("stage_cleard"), json::array({"1"}));
            d->popups().hideTop();
            d->advance(200);
        }
    }
}

TEST_F(levelup, coins_fly_one_by_one_to_the_menus_counter_which_is_redrawn_as_they_arrive) {
    struct row {
        int reward;
        size_t flying;
    };
    for (row r : {row{3, 3}, row{12, 5}}) {
        SCOPED_TRACE(r.reward);
        start("tandrelo");
        set_param("levelup_reward", r.reward);
        std::string shown_before = point_text();
        int64_t t0 = d->eng().now();
        open(1, "scn_mainmenu");
        ASSERT_NE(coins(), nullptr);
        ASSERT_EQ(coins()->num_children(), r.flying);
        EXPECT_EQ(text("lbl_reward"), "+" + std::to_string(r.reward));
        std::vector<platform::object_ptr> flying(coins()->children().begin(), coins()->children().end());
        platform::point start{flying[0]->x, flying[0]->y};
        for (auto& c : flying) {
            EXPECT_DOUBLE_EQ(c->alpha, 0);
            EXPECT_DOUBLE_EQ(c->x_scale, game::pop_levelup::coin_scale);
            EXPECT_DOUBLE_EQ(c->x, c->width() / 4);
        }
        auto at = [&](int64_t ms) { d->advance(t0 + ms - d->eng().now()); };
        at(90);
        EXPECT_DOUBLE_EQ(flying[0]->alpha, 0);
        // Each coin sets off 200 ms after the one before, the first at 100 ms.
        at(100 + 150);
        EXPECT_NE(flying[0]->x, start.x);
        EXPECT_DOUBLE_EQ(flying[1]->x, start.x);
        EXPECT_DOUBLE_EQ(flying[1]->alpha, 1);
        at(100 + 250);
        EXPECT_NE(flying[1]->x, start.x);
        // The coin count on the menu changes only when the counter is redrawn.
        int64_t redraw = 500 * static_cast<int64_t>(r.flying) - 300;
        at(redraw - 20);
        EXPECT_EQ(point_text(), shown_before);
        at(redraw + 20);
        EXPECT_EQ(point_text(), std::to_string(d->coins()));
        // Every coin ends on the counter, grown and faded out.
        at(100 + 200 * static_cast<int64_t>(r.flying) + 600);
        auto* menu = dynamic_cast<game::scn_mainmenu*>(d->eng().scenes().current());
        ASSERT_NE(menu, nullptr);
        auto target = menu->getPointPos();
        for (auto& c : flying) {
            auto p = c->parent()->local_to_content(c->x, c->y);
            EXPECT_NEAR(p.x, target.x, 0.01);
            EXPECT_NEAR(p.y, target.y, 0.01);
            EXPECT_DOUBLE_EQ(c->alpha, 0);
            EXPECT_DOUBLE_EQ(c->x_scale, 1);
        }
    }
}

TEST_F(levelup, a_popup_closed_while_its_coins_fly_leaves_nothing_running) {
    start("tandrelo");
    open(1, "scn_mainmenu");
    std::weak_ptr<kx::dlg_scene> dialog = d->popups().getScene("pop_levelup");
    d->advance(150);
    d->popups().hideTop();
    d->advance(100);
    EXPECT_TRUE(dialog.expired());
    // The redraw the popup had planned does not come; the menu redraws on its own.
    d->advance(3000);
    EXPECT_EQ(d->scene(), "scn_mainmenu");
}

// ---- "normal": the level labels and the hint rewards

TEST_F(levelup, normal_rewards_each_new_level_once_remove_on_odd_and_reveal_on_even_levels) {
    start("normal");
    set_param("removeRewardsNum", 2);
    set_param("revealRewardsNum", 3);
    d->fw().set_app_value("maxlevel", 4);
    auto& g = d->games();
    struct row {
        int levelid;  // of stage 1, whose groups 5 and 6 begin at the levels 19 and 24
        int level;
        std::string kind, other;
        int64_t gain;
    };
    // 41: played past the game's last level, the group after the stage's last one (8).
    for (row r : {row{19, 5, "remove", "reveal", 2}, row{24, 6, "reveal", "remove", 3}, row{41, 9, "remove", "reveal", 2}}) {
        SCOPED_TRACE(r.level);
        g.set_cur_levelid_of_stage(1, r.levelid);
        int64_t before = d->fw().iap_get_var(r.kind).value_or(0);
        int64_t other_before = d->fw().iap_get_var(r.other).value_or(0);
        open(1);
        ASSERT_NE(popup(), nullptr);
        EXPECT_EQ(popup()->level_number(), r.level);
        EXPECT_EQ(d->fw().iap_get_var(r.kind).value_or(0), before + r.gain);
        EXPECT_EQ(d->fw().iap_get_var(r.other).value_or(0), other_before);
        EXPECT_EQ(text("lbl_add"), "+" + std::to_string(r.gain));
        EXPECT_TRUE(visible("spr_add_" + r.kind));
        EXPECT_FALSE(visible("spr_add_" + r.other));
        EXPECT_FALSE(visible("spr_add_" + r.other + "_move"));
        EXPECT_FALSE(visible("lbl_excellent"));
        EXPECT_EQ(d->app_value("maxlevel"), r.level);
        d->popups().hideTop();
        d->advance(200);
    }
    // Level 9 again: nothing more, and the record stays.
    int64_t reveal = d->fw().iap_get_var("reveal").value_or(0), remove = d->fw().iap_get_var("remove").value_or(0);
    open(1);
    EXPECT_EQ(d->fw().iap_get_var("reveal").value_or(0), reveal);
    EXPECT_EQ(d->fw().iap_get_var("remove").value_or(0), remove);
    for (const char* id : {"spr_add_reveal", "spr_add_remove", "spr_add_reveal_move", "spr_add_remove_move", "bg_add", "lbl_add"})
        EXPECT_FALSE(visible(id)) << id;
    EXPECT_TRUE(visible("lbl_excellent"));
    EXPECT_EQ(text("lbl_excellent"), "Excellent!");
    EXPECT_EQ(d->app_value("maxlevel"), 9);
}

TEST_F(levelup, normal_slides_the_old_level_out_and_the_new_one_in_while_the_hint_flies_to_its_button) {
    start("normal");
    d->games().set_cur_levelid_of_stage(1, 5);  // the second group of stage 1
    int64_t t0 = d->eng().now();
    open(1);
    ASSERT_NE(popup(), nullptr);
    auto old_lbl = node("lbl_level_old"), lbl = node("lbl_level"), icon = node("spr_add_reveal_move");
    ASSERT_TRUE(old_lbl && lbl && icon);
    EXPECT_EQ(text("lbl_level_old"), "Level 1");
    EXPECT_EQ(text("lbl_level"), "Level 2");
    EXPECT_DOUBLE_EQ(lbl->obj()->alpha, 0);
    double home_x = lbl->obj()->x, old_x = old_lbl->obj()->x, icon_x = icon->obj()->x;
    auto at = [&](int64_t ms) { d->advance(t0 + ms - d->eng().now()); };
    at(980);
    EXPECT_DOUBLE_EQ(old_lbl->obj()->x, old_x);
    EXPECT_DOUBLE_EQ(icon->obj()->x, icon_x);
    // The new label waits half a second at the left edge, unseen.
    at(1100);
    EXPECT_DOUBLE_EQ(lbl->obj()->x, 0);
    EXPECT_DOUBLE_EQ(lbl->obj()->alpha, 0);
    EXPECT_GT(old_lbl->obj()->x, old_x);
    at(1000 + 2500 + 40);
    EXPECT_DOUBLE_EQ(old_lbl->obj()->x, d->eng().content_width());
    EXPECT_DOUBLE_EQ(old_lbl->obj()->alpha, 0);
    EXPECT_DOUBLE_EQ(lbl->obj()->x, home_x);
    EXPECT_DOUBLE_EQ(lbl->obj()->alpha, 1);
    // Level 2 is even: the reveal icon has flown to where the guess scene puts its reveal button.
    auto tools = game::scn_guess::getToolPos(d->modules());
    auto p = icon->obj()->parent()->local_to_content(icon->obj()->x, icon->obj()->y);
    EXPECT_NEAR(p.x, tools[0], 0.01);
    EXPECT_NEAR(p.y, tools[1], 0.01);
    EXPECT_DOUBLE_EQ(icon->obj()->alpha, 0);
    EXPECT_DOUBLE_EQ(icon->obj()->x_scale, game::pop_levelup::icon_end_scale);
}

TEST_F(levelup, arabic_builds_show_bare_level_numbers) {
    start("normal");
    set_param("lang", "arabic");
    d->games().set_cur_levelid_of_stage(1, 9);
    open(1);
    EXPECT_EQ(text("lbl_level_old"), "2");
    EXPECT_EQ(text("lbl_level"), "3");
}

// ---- Where it leads

TEST_F(levelup, continue_and_the_back_key_lead_by_game_type_and_only_continue_restarts_the_pack) {
    struct row {
        const char* type;
        bool back;  // the back key, else continue
        const char* scene;  // nothing: no scene change
        const char* effect;
        bool reset;
        bool mid_stage = false;  // at a level of the stage, else played past its end
    };
    const row rows[] = {
        {"normal", false, "scn_guess", "fade", false, true},
        // "normal" past its last level is done: the guess scene beneath goes to the menu.
        {"normal", false, nullptr, "", false},             {"normal", true, nullptr, "", false},
        {"brazzel", false, "scn_packs", "fromLeft", true}, {"brazzel", true, "scn_packs", "fromLeft", false},
        {"tandrelo", false, "scn_mainmenu", "fade", true}, {"tandrelo", true, "scn_mainmenu", "fromLeft", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + (r.back ? " back" : " continue") + (r.mid_stage ? " mid-stage" : ""));
        start(r.type);
        auto& g = d->games();
        int at = r.mid_stage ? *g.get_stage_first_levelid(1) + 4 : *g.get_stage_last_levelid(1) + 1;
        g.set_cur_levelid_of_stage(1, at);
        open(1, r.type == std::string("tandrelo") ? "scn_mainmenu" : "");
        ASSERT_NE(popup(), nullptr);
        d->advance(100);
        size_t scenes_before = d->scene_requests().size();
        if (r.back) {
            EXPECT_TRUE(d->eng().key_event("back", "up"));
        } else {
            ASSERT_TRUE(d->tap("btn_continue"));
            // The scene changes 100 ms after the press, when the popup has gone.
            EXPECT_EQ(d->scene_requests().size(), scenes_before);
        }
        d->advance(300);
        EXPECT_FALSE(d->popup_open("pop_levelup"));
        const auto& requests = d->scene_requests();
        if (r.scene) {
            ASSERT_EQ(requests.size(), scenes_before + 1);
            EXPECT_EQ(requests.back().name, r.scene);
            EXPECT_EQ(requests.back().effect, r.effect);
            EXPECT_EQ(requests.back().time, 200);
        } else {
            EXPECT_EQ(requests.size(), scenes_before);
        }
        EXPECT_EQ(d->stored_level(1), r.reset ? *g.get_stage_first_levelid(1) : at);
        EXPECT_EQ(event_log().find("AllLevelComplete") != std::string::npos, !r.back);
    }
}

// ---- The banner

TEST_F(levelup, the_continue_button_stands_above_the_banner_as_it_shows_and_hides) {
    start("tandrelo");
    open(1, "scn_mainmenu");
    auto btn = node("btn_continue");
    ASSERT_TRUE(btn);
    double h = d->eng().content_height(), bh = btn->obj()->height();
    double smart = d->modules().get<kx::mod_utils>().get_smartbanner_height();
    EXPECT_DOUBLE_EQ(btn->obj()->y, h - bh - smart);
    auto send = [&](const char* type, bool shown, double height) {
        auto ev = kx::make_kobaltix_event("kad", type, {{"is_visible", shown}, {"height", height}});
        d->modules().get<kx::mod_utils>().dispatch_event_to_all_scene_and_popup(ev);
    };
    send("banner_show", true, 150);
    EXPECT_DOUBLE_EQ(btn->obj()->y, h - bh - 150);
    // Half-told changes move nothing.
    send("banner_show", true, 0);
    send("banner_hide", false, 40);
    EXPECT_DOUBLE_EQ(btn->obj()->y, h - bh - 150);
    send("banner_hide", false, 0);
    EXPECT_DOUBLE_EQ(btn->obj()->y, h - bh - smart);
    // Still on the screen and clear of the card.
    auto b = btn->obj()->content_bounds();
    EXPECT_LE(b.y_max, h);
    EXPECT_GE(b.y_min, node("grp_card")->obj()->content_bounds().y_max);
}

}  // namespace
