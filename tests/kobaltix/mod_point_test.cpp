// Spending coins and the coin balance label, through the facade.
#include "alert_env.h"

#include "kobaltix/services/mod_point.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using kx_test::alert_world;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The spend's callback: what it heard, and when.
struct spend_record {
    std::vector<std::string> lines;
    kx::spend_options options(std::optional<std::string> text = std::nullopt) {
        kx::spend_options o;
        // The lambda captures this, so the spend_record must stay alive and unmoved for as long as
        // a spend made with these options can still call back.
        o.call_back_func = [this](platform::event& ev) {
            // A missing is_succeed falls back to a null JSON value and dumps as "null", so a
            // notice that lost the field cannot pass for a failed spend, which dumps as "false".
            lines.push_back(ev.name + " " + ev.phase + " " + ev.data.value("type", "") + " " +
                            ev.data.value("is_succeed", nlohmann::json()).dump());
        };
        // With no text the option stays nullopt, and the alert then shows the framework's wording,
        // "You don't have enough coins.", as the parameterised test below checks.
        o.lbl_not_enough = std::move(text);
        return o;
    }
};

struct spend_case {
    const char* what;
    nlohmann::json start;  // the coins' start value; null: none
    double price;
    bool succeeds;
    // The balance expected afterwards. nullopt means that the variable must still be unset, which
    // is not the same as a balance of 0.
    std::optional<int64_t> left;
};

// The second and third rows pin the limit from both sides: 30 coins pay a price of 30 and leave 0,
// while 29 coins fail and stay 29. The last row needs failure without a balance being created.
const spend_case spend_cases[] = {
    {"enough", 100, 30, true, 70},
    {"exactly_enough", 30, 30, true, 0},
    {"one_too_few", 29, 30, false, 29},
    {"no_coin_value_at_all", nullptr, 10, false, std::nullopt},
};

// A price that is no amount (as a tampered table or a server may give) buys nothing and
// costs nothing; it is the content's fault, so the player sees no alert.
TEST(spend_point_price, out_of_any_range_buys_nothing_and_shows_no_alert) {
    // Each value fails differently if it gets through: subtracting -5 from 100 would raise the
    // balance to 105, and 1e300 does not fit an int64_t. 1e7 would fit, yet it is refused as a
    // price and not as a lack of coins, so the alert stays away.
    for (double price : {-1e18, -5.0, 1e7, 1e300}) {
        alert_world w({}, {{"iap_vd_point", 100}});
        w.open_screen();
        spend_record spent;
        EXPECT_FALSE(w.kobaltix->spend_point(price, spent.options())) << price;
        // The callback is checked before the clock moves, so the failure has to be reported inside
        // the spend_point call itself.
        EXPECT_THAT(spent.lines, ElementsAre("kobaltixEvent kpoint spend_point false")) << price;
        EXPECT_EQ(w.kobaltix->iap_get_var("point"), 100) << price;
        // 500 ms is five times the delay after which a real lack of coins brings up the alert, so
        // a late one would be caught too.
        w.eng->advance(500);
        EXPECT_EQ(w.alert(), nullptr) << price;
    }
}

class spend_point : public ::testing::TestWithParam<spend_case> {};

TEST_P(spend_point, takes_the_price_or_reports_failure_and_shows_the_alert_100_ms_later) {
    const spend_case& c = GetParam();
    nlohmann::json params = nlohmann::json::object();
    // A null start leaves the key out altogether. Passing 0 instead would create the variable, and
    // the check against nullopt further down would fail.
    if (!c.start.is_null()) params["iap_vd_point"] = c.start;
    alert_world w({}, params);
    w.open_screen();
    spend_record spent;

    // The return value, the callback, the screen's line and the new balance are all checked with
    // the clock still standing; the alert is the one part of a spend that comes later.
    EXPECT_EQ(w.kobaltix->spend_point(c.price, spent.options()), c.succeeds);
    std::string result = c.succeeds ? "true" : "false";
    EXPECT_THAT(spent.lines, ElementsAre("kobaltixEvent kpoint spend_point " + result));
    EXPECT_TRUE(w.said.has("screen kpoint spend_point " + result));
    EXPECT_EQ(w.kobaltix->iap_get_var("point"), c.left);

    // The two steps bracket the delay: no alert at 90 ms, and one at exactly 100 ms if the spend
    // failed.
    w.eng->advance(90);
    EXPECT_EQ(w.alert(), nullptr);
    w.eng->advance(10);
    if (c.succeeds) {
        EXPECT_EQ(w.alert(), nullptr);
        return;
    }
    // The node lookups below need an alert that is showing, so this has to stop the test where an
    // EXPECT would carry on.
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.node("lbl_title")->getText(), "");
    EXPECT_EQ(w.node("lbl_content")->getText(), "You don't have enough coins.");
    EXPECT_TRUE(w.node("btn_3")->obj()->shown());
    EXPECT_EQ(w.node("lbl_3")->getText(), "OK");
}

// The case's text becomes part of the test's name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(coins, spend_point, ::testing::ValuesIn(spend_cases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(spend_point_alert, is_not_shown_when_the_app_parameter_switches_it_off) {
    // Here 0 turns the alert off. The parameterised spends above don't pass this parameter and
    // still get their alert, so leaving it out counts as on.
    alert_world w({}, {{"iap_vd_point", 5}, {"point_not_enough_showalert", 0}});
    w.open_screen();
    spend_record spent;
    // Only the alert is switched off: the return value, the callback and the screen still report
    // the failure, and the 5 coins stay.
    EXPECT_FALSE(w.kobaltix->spend_point(30, spent.options()));
    EXPECT_THAT(spent.lines, ElementsAre("kobaltixEvent kpoint spend_point false"));
    EXPECT_TRUE(w.said.has("screen kpoint spend_point false"));
    w.eng->advance(500);
    EXPECT_EQ(w.alert(), nullptr);
    EXPECT_EQ(w.kobaltix->iap_get_var("point"), 5);
}

TEST(spend_point_alert, shows_the_callers_text) {
    // No screen is opened in this test, so the alert must not depend on one.
    alert_world w({}, {{"iap_vd_point", 5}, {"point_not_enough_showalert", 1}});
    spend_record spent;
    (void)w.kobaltix->spend_point(30, spent.options("You don't have enough coins to unlock this pack."));
    w.eng->advance(100);
    ASSERT_NE(w.alert(), nullptr);
    EXPECT_EQ(w.node("lbl_content")->getText(), "You don't have enough coins to unlock this pack.");
}

TEST(spend_point_alert, a_spend_without_a_callback_still_reports_to_the_screen) {
    alert_world w({}, {{"iap_vd_point", 50}});
    w.open_screen();
    // The options are left out, so there is no function to call, and the spend must still take 20
    // from 50 and tell the screen.
    EXPECT_TRUE(w.kobaltix->spend_point(20));
    EXPECT_TRUE(w.said.has("screen kpoint spend_point true"));
    EXPECT_EQ(w.kobaltix->iap_get_var("point"), 30);
}

// ---- the balance label

constexpr double bg_w = 220, bg_h = 64;  // the framework's coin counter picture

struct label_case {
    const char* store;
    double share;  // the free height over the count is divided by this
};

class point_label : public ::testing::TestWithParam<label_case> {};

TEST_P(point_label, stands_beside_the_coin_by_the_stores_rule) {
    platform::device_profile device;
    device.store = GetParam().store;
    alert_world w(device, {{"iap_vd_point", 120}});
    auto g = w.eng->stage()->make<platform::group>();
    kx::point_label_options o;
    o.fontSize = 26;
    w.kobaltix->point_set_label(*g, o);
    // The balance changes between the two draws, so a second call that did nothing would leave
    // "120", and one that only added would leave four children.
    w.kobaltix->iap_set_var("point", 75);
    w.kobaltix->point_set_label(*g, o);  // drawn again: still one background and one count

    ASSERT_EQ(g->num_children(), 2u);
    // dynamic_cast gives null for an object of another type, so the null checks below also prove
    // that the background comes first and the count second.
    auto* bg = dynamic_cast<platform::image*>(g->child(0).get());
    auto* count = dynamic_cast<platform::text*>(g->child(1).get());
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(bg->natural_width, bg_w);
    EXPECT_EQ(bg->natural_height, bg_h);
    EXPECT_EQ(bg->content_bounds().x_min, 0);
    EXPECT_EQ(bg->content_bounds().y_min, 0);
    EXPECT_EQ(count->get_text(), "75");
    EXPECT_EQ(count->anchor_x, 0);
    EXPECT_EQ(count->anchor_y, 0);
    // The coin takes a square as wide as the background is high, and a gap of 20 follows: 64 + 20
    // = 84. The text box gets the width beside that square, 220 - 64 = 156.
    EXPECT_DOUBLE_EQ(count->x, bg_h + 20);
    // The free height is 64 - 26 = 38, so a share of 3 puts the count at about 12.67 and a share
    // of 2 at 19.
    EXPECT_DOUBLE_EQ(count->y, (bg_h - 26) / GetParam().share);
    EXPECT_EQ(count->style().box_width, bg_w - bg_h);
    EXPECT_EQ(count->style().size, 26);
    EXPECT_EQ(count->style().align, platform::text_align::left);
    EXPECT_EQ(count->fill, (platform::color{1, 1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(stores, point_label,
                         ::testing::Values(label_case{"google", 3}, label_case{"amazon", 3}, label_case{"apple", 2},
                                           label_case{"none", 2}),
                         [](const auto& info) { return std::string(info.param.store); });

// The device's build picks the scale. In the older graphics 51 becomes 51 / 255 = 0.2, while the
// newer ones take the numbers as they are. Three numbers mean an alpha of 1, and an empty list
// means opaque white.
TEST(point_label_colour, takes_0_to_1_in_the_newer_graphics_and_0_to_255_in_the_older) {
    struct colour_case {
        const char* build;
        std::vector<double> given;
        platform::color shown;
    } cases[] = {
        {"2015.2731", {1, 0.5, 0}, {1, 0.5, 0, 1}},
        {"2015.2731", {0, 0, 1, 0.25}, {0, 0, 1, 0.25}},
        {"2012.1000", {255, 51, 0}, {1, 0.2f, 0, 1}},
        {"2012.1000", {}, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        platform::device_profile device;
        device.build = c.build;
        alert_world w(device);
        auto g = w.eng->stage()->make<platform::group>();
        kx::point_label_options o;
        o.fontColor = c.given;
        w.kobaltix->point_set_label(*g, o);
        auto* count = dynamic_cast<platform::text*>(g->child(1).get());
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->get_text(), "0") << c.build;  // no coin value reads as 0
        EXPECT_NEAR(count->fill.r, c.shown.r, 1e-6) << c.build;
        EXPECT_NEAR(count->fill.g, c.shown.g, 1e-6) << c.build;
        EXPECT_NEAR(count->fill.b, c.shown.b, 1e-6) << c.build;
        EXPECT_NEAR(count->fill.a, c.shown.a, 1e-6) << c.build;
    }
}

TEST(point_label_colour, the_older_graphics_centre_the_count_by_its_own_height) {
    platform::device_profile device;
    device.build = "2012.1000";
    alert_world w(device, {{"iap_vd_point", 3}});
    auto g = w.eng->stage()->make<platform::group>();
    w.kobaltix->point_set_label(*g);
    auto* count = dynamic_cast<platform::text*>(g->child(1).get());
    ASSERT_NE(count, nullptr);
    // A height of 0 would still satisfy the next line with y = 64 / 2 = 32, so the text must first
    // prove that it was measured.
    EXPECT_GT(count->height(), 0);
    EXPECT_DOUBLE_EQ(count->y, (bg_h - count->height()) / 2);
    EXPECT_DOUBLE_EQ(count->x, bg_h + 20);
}

// The string "1" counts as the number one, while text that is no number, such as "FREE", takes the
// plural.
TEST(point_title, names_one_coin_singular_and_anything_else_plural) {
    alert_world w;
    auto& point = w.reg->get<kx::mod_point>();
    EXPECT_EQ(point._get_point_title(1), "1 coin");
    EXPECT_EQ(point._get_point_title(5), "5 coins");
    EXPECT_EQ(point._get_point_title("1"), "1 coin");
    EXPECT_EQ(point._get_point_title("FREE"), "FREE coins");
}

}  // namespace
