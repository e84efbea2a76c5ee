/*
 * Covers the request to rate the game in its three forms: the prompt after a hint was used, the
 * prompt in the level-end chain, and the rate button of a popup. They share the stored "rated"
 * mark, the hint flag in mgr_level and the "rate" records, whose reward fields decide whether a
 * reward is offered. Prompts pass through a timed alert queue, so each test steps the clock before
 * it looks at the fake platform's alerts. Accepting opens the store link, marks the game as rated
 * and brings a reward notice, which pays when it is answered.
 */
#include "kobaltix/ads/mod_ad_rate.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/services/mod_action.h"
#include "kobaltix/services/mod_iap.h"
#include "kobaltix/tui/mgr_tui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

// The count is taken as json so that a test can spoil the record: null leaves reward_count out,
// and a string gives it the wrong type.
json rate_record(json reward_count = 5) {
    json r = {{"adid", 31}, {"aid", "101"}, {"ad_method", "rrw"}, {"priority", 1},
              {"reward_name", "coins"}, {"reward_var", "point"},
              {"msg", {{"type", "msgbox"}, {"name", "rate"}, {"title", "Like us?"}, {"content", "Rate us"},
                       {"button1_title", "Later"}, {"button2_title", "Rate"}, {"button2_cmd", "rate"}}}};
    if (!reward_count.is_null()) r["reward_count"] = reward_count;
    return r;
}
json task_record() {
    return {{"adid", 41}, {"aid", "202"}, {"ad_method", "tvg"}, {"priority", 1}, {"reward_name", "coins"},
            {"reward_var", "point"}, {"reward_count", 10}};
}

// A round-complete popup's rate button, as the shipped layouts have it.
constexpr const char* rate_layout = R"({"type": "group", "id": "root", "ver": 3, "boxsize": [100, 100, 1], "children": [
 {"type": "button", "id": "btn_rate", "imagedefault": ["", "kobaltix/images/ad_task/btn_rate.png"],
  "pos": [50, 50, 2, 2], "anchor": [0.5, 0.5], "children": [
   {"type": "sprite", "id": "spr_normal", "image": ["", "kobaltix/images/ad_task/spr_rate_normal.png"], "pos": [20, 30, 1]},
   {"type": "sprite", "id": "spr_reward", "image": ["", "kobaltix/images/ad_task/spr_rate_reward.png"], "pos": [20, 30, 1]},
   {"type": "sprite", "id": "spr_task", "image": ["", "kobaltix/images/ad_task/spr_rate_task.png"], "pos": [20, 30, 1]},
   {"type": "label", "id": "lbl_ratetitle", "text": "", "pos": [60, 30, 1], "boxsize": [0, 0], "fontsize": 20}]}]})";

struct rate_world : ad_slot_world {
    // By default both lists exist but are empty, so a test gets only the records it asks for.
    rate_world(json params, json rate = json::array(), json tasks = json::array())
        : ad_slot_world(params, {{"rate", rate}, {"task", tasks}}) {
        app.write("res/rate_button.tui", rate_layout);
    }
    kx::mod_ad_rate& rate() { return reg->get<kx::mod_ad_rate>(); }
    kx::mod_ads& hub() { return reg->get<kx::mod_ads>(); }
    // Hands out a reference to the level manager's own flag, so tests can both set it and see when
    // the module clears it.
    bool& clicked() { return reg->get<kx::mgr_level>().clicked; }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& a : fake->shown()) out.push_back(a.title);
        return out;
    }
    // The layout file was written by the constructor. The root is kept in the world so that the
    // loaded tree outlives this call, while the caller gets just the button's node.
    kx::tui_node_ptr load_button() {
        root = reg->get<kx::mgr_tui>().loadtui("rate_button.tui");
        EXPECT_TRUE(root);
        eng->stage()->insert(root->display());
        return root->find("btn_rate");
    }
    kx::tui_node_ptr root;
};

// ---- The use rules

struct use_case {
    const char* name;
    bool clicked;
    const char* key;
    json params;
    json rate;
    bool prompt;          // the reward prompt is on screen 200 ms later
    bool clicked_after;   // once everything has run
    bool continued;       // the caller's continuation ran
};

TEST(mod_ad_rate, the_use_rules_prompt_only_after_a_hint_with_a_reward_record_and_a_fresh_counter) {
    // The counter "skip" is named here but never stored, which is what makes it fresh; no_counter
    // leaves the name out.
    json on = {{"ar_after_use", 1}, {"ar_levelend_use", 1}, {"ar_disable_varname", "skip"}};
    json off = {{"ar_after_use", 0}, {"ar_levelend_use", 0}, {"ar_disable_varname", "skip"}};
    json no_counter = {{"ar_after_use", 1}, {"ar_levelend_use", 1}};
    json reward = json::array({rate_record()}), plain = json::array({rate_record(nullptr)});
    // The flag survives in two cases without a prompt: the after-use rule being off, and no
    // counter being named. A record without a reward, or an empty rate list, still clears it.
    const use_case cases[] = {
        {"no hint used", false, "ar_after_use", on, reward, false, false, true},
        {"after a hint", true, "ar_after_use", on, reward, true, false, false},
        {"at level end", true, "ar_levelend_use", on, reward, true, false, false},
        {"after a hint, rule off: the flag stays for the level end", true, "ar_after_use", off, reward, false, true,
         true},
        {"level end, rule off: the flag goes", true, "ar_levelend_use", off, reward, false, false, true},
        {"no counter named", true, "ar_after_use", no_counter, reward, false, true, true},
        {"a record without its reward", true, "ar_after_use", on, plain, false, false, true},
        {"no rate list", true, "ar_after_use", on, json::array(), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rate_world w(c.params, c.rate);
        w.clicked() = c.clicked;
        bool continued = false;
        kx::ad_params p;
        p.call_back_func = [&] { continued = true; };
        w.rate().show_rate_use(nullptr, "usehint", c.key, p);
        // Stops 1 ms before the prompt is asked for; the 101 ms below then reach 300 ms, when the
        // alert is up.
        w.eng->advance(199);
        if (c.prompt) {
            EXPECT_TRUE(w.clicked()) << "nothing before 200 ms";
        }
        // The prompt is asked for at 200 ms and the alert queue puts it up 100 ms later,
        // when the flag goes.
        w.eng->advance(101);
        EXPECT_EQ(!w.fake->shown().empty(), c.prompt);
        if (c.prompt) {
            EXPECT_EQ(w.fake->top()->title, "Enjoying Guess the Picture?");
        }
        EXPECT_EQ(w.clicked(), c.clicked_after);
        // Without a prompt the continuation has run by now. With one it waits for an answer, which
        // is never given here.
        EXPECT_EQ(continued, c.continued);
    }
}

TEST(mod_ad_rate, a_counter_that_was_stored_ends_the_reward_prompt) {
    rate_world w({{"ar_after_use", 1}, {"ar_disable_varname", "skip"}}, json::array({rate_record()}));
    // The stored value is 0, which shows that it is the presence of the counter that ends the
    // prompt and not its size.
    w.reg->get<kx::mod_iap>().iap_set_var("skip", 0);
    w.clicked() = true;
    bool continued = false;
    kx::ad_params p;
    p.call_back_func = [&] { continued = true; };
    w.rate().show_rate_use(nullptr, "usehint", "ar_after_use", p);
    w.eng->advance(400);
    EXPECT_TRUE(w.fake->shown().empty());
    EXPECT_TRUE(continued);
}

TEST(mod_ad_rate, one_reward_takes_the_singular_strings_more_the_plural) {
    for (auto [count, content] : {std::pair<int, const char*>{1, "Rate Guess the Picture and get a free coins!"},
                                  {3, "Rate Guess the Picture and get 3 free coins!"}}) {
        rate_world w({{"ar_levelend", 1}, {"ar_disable_varname", "skip"}}, json::array({rate_record(count)}));
        ASSERT_TRUE(w.rate().prepare_rate(nullptr, "levelend", {}));
        w.rate().show(nullptr, "levelend", {});
        // show has no 200 ms wait of its own, unlike show_rate_use, so the 100 ms of the alert
        // queue are enough.
        w.eng->advance(100);
        ASSERT_FALSE(w.fake->shown().empty());
        EXPECT_EQ(w.fake->top()->message, content);
    }
}

TEST(mod_ad_rate, declining_the_level_end_prompt_goes_no_further_and_rating_pays_once) {
    rate_world w({{"ar_levelend_use", 1}, {"ar_disable_varname", "skip"}}, json::array({rate_record(5)}));
    w.clicked() = true;
    int chain = 0;
    kx::ad_params p;
    // Marks a call after which a declined prompt must not continue to other ads, so the callback
    // below has to stay unused.
    p.cancel_noads = true;
    p.call_back_func = [&] { ++chain; };
    w.rate().show_rate_use(nullptr, "usehint", "ar_levelend_use", p);
    w.eng->advance(300);
    ASSERT_EQ(w.fake->shown().size(), 1u);
    // Buttons are counted from 1: the first declines and the second rates.
    w.fake->click(1);
    // Leaves ample time for a continuation that should not come.
    w.eng->advance(2000);
    EXPECT_EQ(chain, 0) << "cancel_noads: no message or full-screen ad follows";

    // Accepting this time: the store page opens, the reward notice pays once.
    w.clicked() = true;
    w.rate().show_rate_use(nullptr, "usehint", "ar_levelend_use", {});
    // The earlier alert is still in the list, so the new prompt is the second entry.
    w.eng->advance(1200);
    ASSERT_EQ(w.fake->shown().size(), 2u);
    w.fake->click(2);
    EXPECT_EQ(w.store().get("sys", "rated"), 1);
    EXPECT_EQ(w.fake->opened_urls().size(), 1u);
    w.eng->advance(1100);
    ASSERT_EQ(w.fake->shown().size(), 3u);
    EXPECT_EQ(w.fake->top()->title, "Reward");
    // The variable may never have been stored, in which case the payment is counted from 0.
    int64_t before = w.reg->get<kx::mod_iap>().iap_get_var("point").value_or(0);
    w.fake->click(1);
    // Answers the same notice again: the balance must rise by 5, not by 10.
    w.fake->click(1);
    EXPECT_EQ(w.reg->get<kx::mod_iap>().iap_get_var("point"), before + 5);

    // Rated: neither the chain nor the use rules ask again.
    EXPECT_FALSE(w.rate().prepare_rate(nullptr, "levelend", {}));
    w.clicked() = true;
    w.rate().show_rate_use(nullptr, "usehint", "ar_levelend_use", {});
    // Waits far longer than the 300 ms a prompt needs, so a count that stays at 3 means that none
    // was asked for.
    w.eng->advance(3000);
    EXPECT_EQ(w.fake->shown().size(), 3u);
}

TEST(mod_ad_rate, the_chain_offers_the_plain_prompt_without_a_counter_and_never_after_noshow) {
    rate_world w({{"ar_levelend", 1}}, json::array({rate_record()}));
    w.hub().show_rate_mssage_screen_ad(static_cast<const kx::ad_scene*>(nullptr), "levelend", {});
    w.eng->advance(100);
    // Only ar_levelend is set and no counter is named, so the reward is not offered although the
    // record has one.
    ASSERT_EQ(w.fake->shown().size(), 1u);
    EXPECT_EQ(w.fake->top()->title, "Like us?") << "the server's own alert";
    EXPECT_TRUE(w.store().get("ads", "rate")[0]["msg"].is_object());
    EXPECT_FALSE(w.store().get("ads", "rate")[0]["msg"].contains("ad_tag")) << "the ad data keeps its record";
    // The key's ending matches the type and name of the record's alert, "msgbox" and "rate".
    w.store().set("sys", "noshow_msgbox_rate", 1);
    EXPECT_FALSE(w.rate().prepare_rate(nullptr, "levelend", {}));
}

// ---- The rate button

struct button_case {
    const char* name;
    int mode;
    bool rated;
    bool tasks;
    json rate;
    const char* shown;  // the mark shown, "" for a hidden button
    const char* title;
};

TEST(mod_ad_rate, the_rate_button_takes_its_form_from_its_mode) {
    // The bad record carries its count as the string "5"; mode 2 then falls back to the plain form
    // instead of hiding the button.
    json reward = json::array({rate_record(5)}), bad = json::array({rate_record("5")});
    // Mode 3 is the one that changes its form: the reward before rating, the tasks afterwards, and
    // hidden once rated with no tasks. The plain mode simply hides once rated.
    const button_case cases[] = {
        {"mode 0", 0, false, true, reward, "", ""},
        {"plain", 1, false, false, reward, "spr_normal", "Rate us"},
        {"plain, rated", 1, true, true, reward, "", ""},
        {"reward", 2, false, false, reward, "spr_reward", "Rate us for 5 coins"},
        {"reward of a bad record asks plainly", 2, false, false, bad, "spr_normal", "Rate us"},
        {"reward or tasks, not rated", 3, false, true, reward, "spr_reward", "Rate us for 5 coins"},
        {"reward or tasks, rated", 3, true, true, reward, "spr_task", "Free coins"},
        {"reward or tasks, rated, no tasks", 3, true, false, reward, "", ""},
        {"tasks", 4, false, true, reward, "spr_task", "Free coins"},
        {"tasks, none", 4, false, false, reward, "", ""},
        {"unknown mode", 7, false, true, reward, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rate_world w({{"ar_levelend_button", c.mode}}, c.rate,
                     c.tasks ? json::array({task_record()}) : json::array());
        // Has to come before set_rate_button, because the form is checked right after that call
        // without any time passing.
        if (c.rated) w.store().set("sys", "rated", 1);
        auto button = w.load_button();
        ASSERT_TRUE(button);
        w.hub().set_rate_button(*button->obj(), {});
        bool shown = std::string(c.shown) != "";
        EXPECT_EQ(button->obj()->visible, shown);
        // For a hidden button the marks and the title are left unchecked.
        if (!shown) continue;
        for (const char* mark : {"spr_normal", "spr_reward", "spr_task"})
            EXPECT_EQ(button->find(mark)->obj()->visible, std::string(mark) == c.shown) << mark;
        EXPECT_EQ(button->find("lbl_ratetitle")->getText(), c.title);
    }
}

TEST(mod_ad_rate, a_press_of_the_rate_button_rates_once_within_its_window) {
    rate_world w({{"ar_levelend_button", 2}}, json::array({rate_record(5)}));
    auto button = w.load_button();
    int continued = 0;
    kx::ad_params p;
    p.call_back_func = [&] { ++continued; };
    w.hub().set_rate_button(*button->obj(), p);
    ASSERT_TRUE(button->obj()->visible);
    w.tap(*button->obj());
    w.eng->advance(100);
    w.tap(*button->obj());
    w.eng->advance(99);
    // The presses came at 0 and 100 ms and this is 199 ms. The second one must not restart the
    // delay: the button goes at 200 ms counted from the first.
    EXPECT_TRUE(button->obj()->visible) << "it goes 200 ms after the press";
    w.eng->advance(1);
    EXPECT_FALSE(button->obj()->visible);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(w.store().get("sys", "rated"), 1);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    // The ampersands on both sides make sure that the whole number 31 is matched, not the start of
    // a longer one such as 310.
    EXPECT_NE(w.fake->opened_urls()[0].find("&ad=31&"), std::string::npos) << w.fake->opened_urls()[0];
    // Long enough for a second notice to appear if the dropped press had also counted as a rating.
    w.eng->advance(1500);
    ASSERT_EQ(w.fake->shown().size(), 1u) << "the reward notice, once";
    EXPECT_EQ(w.fake->top()->title, "Reward");
}

}  // namespace
