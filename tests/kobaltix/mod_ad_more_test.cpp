/*
 * Opens and closes the list of further apps and checks what it does to the rest of the screen.
 * Opening the house list pauses the banner, keeps the busy dim beneath it and slides the list down
 * from above; closing resumes the banner first and lets the list slide out afterwards. The
 * banner's pause count and the shown-out flag are the state the tests watch, since they change at
 * different moments. Rows and price buttons lead to tracking links, which the fake platform
 * records.
 */
#include "kobaltix/ads/mod_ad_more.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ads.h"
#include "kobaltix/dialogs/mod_busy.h"
#include "platform/controls/button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int W = 640, H = 1136;

// The extra fields are merged over the house record, so they can add a price or replace a field
// such as ad_method.
json app(int adid, const std::string& aid, json extra = json::object()) {
    json r = ad_slot_world::house("mko", adid, aid, 96, 96, {{"appname", "App " + aid}});
    r.update(extra);
    return r;
}

// The shipped ad data with that more list (null: none at all) and a house banner.
json data_with(json more) {
    // An empty list keeps its "more" key while null leaves the key out; the two behave
    // differently, as the last test of the file shows.
    json ads = {{"banner", json::array({ad_slot_world::house("bko", 11, "201", 640, 100)})}};
    if (!more.is_null()) ads["more"] = std::move(more);
    return ads;
}

// The banner shows at "home", so its pause and resume show on the screen.
struct more_world : ad_slot_world {
    explicit more_world(json more)
        : ad_slot_world({{"ab_home", 1}}, data_with(std::move(more))) {
        view = std::make_shared<platform::group>();
        eng->stage()->insert(view);
    }
    kx::mod_ad_more& more() { return reg->get<kx::mod_ad_more>(); }
    void open(const std::string& button = "btn_moregames", const std::string& tag = "") {
        facade->ad_more_show(kx::ad_scene(*view), button, tag);
    }
    bool banner_drawn() { return find("kx_banner_bko") != nullptr; }
    std::shared_ptr<platform::group> view;
};

TEST(mod_ad_more, the_house_list_slides_in_with_a_row_per_app_and_pauses_the_banner_until_closed) {
    more_world w(json::array({app(31, "301"), app(32, "302", {{"price", "$0.99"}})}));
    // The banner has to be drawn before the list opens, otherwise its disappearance would prove
    // nothing.
    w.banner().show(kx::ad_scene(*w.view), "home", {});
    ASSERT_TRUE(w.banner_drawn());

    w.open();
    ASSERT_TRUE(w.more().is_moreapps_showout());
    EXPECT_TRUE(w.facade->ad_is_moreapps_showout());
    EXPECT_FALSE(w.banner_drawn());
    EXPECT_EQ(w.banner().pause_num(), 1);
    EXPECT_TRUE(w.reg->get<kx::mod_busy>().is_busy()) << "the dim stays beneath the list";
    EXPECT_FALSE(w.fake->activity_indicator()) << "but its spinner goes";
    auto obj = w.more().obj();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->parent(), w.eng->stage().get());
    EXPECT_EQ(w.eng->stage()->children().back(), obj) << "above everything, the busy overlay too";
    // The list starts one full screen height above its resting place and moves down to 0.
    EXPECT_DOUBLE_EQ(obj->y, -H);
    w.eng->advance(200);
    // After 200 ms it should be near -568, with 5% of the height (56.8) as tolerance; an eased
    // curve could be well off the midpoint at other times, so only this halfway region is checked.
    EXPECT_NEAR(obj->y, -H / 2.0, H * 0.05) << "linear";
    // Brings the total to 450 ms, by which time the slide has ended and y is exactly 0.
    w.eng->advance(250);
    EXPECT_DOUBLE_EQ(obj->y, 0);

    auto list = w.more().list();
    ASSERT_EQ(list->row_count(), 2u);
    EXPECT_DOUBLE_EQ(list->row_top(1), 130);
    auto row = list->row_group(1);
    ASSERT_NE(row, nullptr);
    // The row's picture stands 30 in from the left; the price button as far from the right.
    auto* price = row->find("kx_moreapps_price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(static_cast<platform::button*>(price)->get_label(), "$0.99");
    platform::box p = price->content_bounds();
    EXPECT_NEAR(p.x_max, W - 30, 0.5);
    // row_top is measured within the list but the bounds are on the stage, so the expected middle
    // is 100 for the list's start, 130 for the first row and 65 for half a row: 295.
    EXPECT_NEAR((p.y_min + p.y_max) / 2, 100 + 130 + 65, 0.5);
    // The first record has no price field, and its button then reads "Free".
    EXPECT_EQ(static_cast<platform::button*>(list->row_group(0)->find("kx_moreapps_price"))->get_label(), "Free");

    EXPECT_NE(w.analytics().find("ShowMoreApps ad_tag=,button_name=btn_moregames,max_level="), std::string::npos)
        << w.analytics();
    EXPECT_NE(w.analytics().find("more_type=kobaltix,playseconds="), std::string::npos) << w.analytics();
    EXPECT_EQ(w.analytics().find("scene_name"), std::string::npos) << "a screen carries no name";

    // The close button takes it away and brings the banner back at once.
    auto* close = w.find("kx_moreapps_close");
    ASSERT_NE(close, nullptr);
    w.tap(*close);
    EXPECT_TRUE(w.banner_drawn());
    EXPECT_EQ(w.banner().pause_num(), 0);
    EXPECT_FALSE(w.reg->get<kx::mod_busy>().is_busy());
    // The banner and the busy state are restored by the tap itself, but the list counts as shown
    // until its slide has finished.
    EXPECT_TRUE(w.more().is_moreapps_showout()) << "until it has slid out";
    w.open();
    // Had the second open been accepted, the pause count would be 1 again.
    EXPECT_EQ(w.banner().pause_num(), 0) << "a show while it slides out does nothing";
    w.eng->advance(450);
    EXPECT_FALSE(w.more().is_moreapps_showout());
    EXPECT_EQ(w.find("kx_moreapps"), nullptr);
}

TEST(mod_ad_more, a_second_close_resumes_the_banner_once_and_the_next_pause_still_counts) {
    more_world w(json::array({app(31, "301")}));
    w.banner().show(kx::ad_scene(*w.view), "home", {});
    w.open();
    w.eng->advance(450);
    // The list is closed once on the module and once through the hub. The count must stop at 0: if
    // it fell to -1, the next pause would only bring it back to 0 and the banner would stay drawn.
    w.more().hide();
    w.reg->get<kx::mod_ads>().ad_more_hide(nullptr, "");
    EXPECT_EQ(w.banner().pause_num(), 0);
    EXPECT_TRUE(w.banner_drawn());
    // Another cover pauses the banner: a lost count would leave it over that cover.
    w.banner().pause();
    EXPECT_FALSE(w.banner_drawn());
    w.banner().resume();
}

TEST(mod_ad_more, rows_open_their_tracking_link_and_an_installed_app_shows_its_mark) {
    more_world w(json::array({app(31, "301"), app(32, "302")}));
    // Installed apps are stored as one comma-separated string of aids. 302 matches the second
    // record, while 999 matches none and must do no harm.
    w.store().set("sys", "aids", "302,999");
    w.open("amc", "home");
    w.eng->advance(450);
    auto list = w.more().list();
    auto installed = list->row_group(1);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->find("kx_moreapps_price"), nullptr) << "no price button for an installed app";
    ASSERT_NE(list->row_group(0)->find("kx_moreapps_price"), nullptr);

    // A tap on the installed app's row, away from any control, still opens its link.
    platform::box b = installed->content_bounds();
    // Taps by coordinates, at the middle of the screen and of the row, so that the row itself is
    // hit and not a control found by its id.
    w.eng->input().tap(W / 2.0, (b.y_min + b.y_max) / 2, w.eng->now());
    w.eng->advance(20);
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=302"), std::string::npos) << w.fake->opened_urls()[0];
    EXPECT_NE(w.analytics().find("ClickMoreApps ad_method=mko,ad_tag=home,adid=32,aid=302"), std::string::npos)
        << w.analytics();

    // The price button opens its own record's link, once.
    w.tap(*list->row_group(0)->find("kx_moreapps_price"));
    w.eng->advance(20);
    // The URLs add up over the test, so 2 means exactly one more. A press that reached both the
    // button and the row beneath it would make 3.
    ASSERT_EQ(w.fake->opened_urls().size(), 2u);
    EXPECT_NE(w.fake->opened_urls()[1].find("ta=301"), std::string::npos) << w.fake->opened_urls()[1];
}

TEST(mod_ad_more, the_network_page_missing_and_empty_lists) {
    struct kase {
        const char* name;
        json more;
        bool house_list;
        const char* logged;  // "" for no analytics line
    };
    // One record of the network kind is enough to replace the house list as a whole, even with a
    // house record in front of it.
    const kase cases[] = {
        {"a network record among house ones: the network page only",
         json::array({app(31, "301"), app(32, "302", {{"ad_method", "mcb"}})}), false,
         "more_type=chartboost,playsecond="},
        {"an empty list: the house list without rows", json::array(), true, "more_type=kobaltix"},
        {"no list at all: nothing, not even a line", nullptr, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        more_world w(c.more);
        w.open();
        EXPECT_EQ(w.more().is_moreapps_showout(), c.house_list);
        if (c.house_list) {
            EXPECT_EQ(w.more().list()->row_count(), 0u);
        }
        if (*c.logged) {
            EXPECT_NE(w.analytics().find(c.logged), std::string::npos) << w.analytics();
        } else {
            EXPECT_EQ(w.analytics().find("ShowMoreApps"), std::string::npos) << w.analytics();
        }
        // No banner was shown in this test, yet the count still moves: pausing is counted whether
        // or not a banner is on screen. Only the house list pauses it.
        EXPECT_EQ(w.banner().pause_num(), c.house_list ? 1 : 0);
    }
}

}  // namespace
