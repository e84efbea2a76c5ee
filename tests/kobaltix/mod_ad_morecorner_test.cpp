/*
 * Places the small corner button that leads to the list of further apps, then presses it. The
 * hub's ad_morecorner_show checks the rule for the given tag and puts the button either into the
 * scene's view or into a parent group handed over in the parameters. A press opens the house list
 * and passes the corner's tag on to the analytics.
 */
#include "kobaltix/ads/mod_ad_morecorner.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/mod_ad_more.h"
#include "kobaltix/ads/mod_ads.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int W = 640;

struct corner_world : ad_slot_world {
    // The "more" list needs a house record here, because a press opens that list.
    explicit corner_world(json params)
        : ad_slot_world(std::move(params), {{"more", json::array({house("mko", 31, "301", 96, 96)})}}) {
        view = std::make_shared<platform::group>();
        eng->stage()->insert(view);
    }
    kx::mod_ad_morecorner& corner() { return reg->get<kx::mod_ad_morecorner>(); }
    std::shared_ptr<platform::group> view;
};

TEST(mod_ad_morecorner, the_button_sits_top_right_or_at_its_groups_origin_when_the_rule_passes) {
    struct kase {
        const char* name;
        json params;
        bool in_holder;
        bool made;
    };
    const kase cases[] = {
        {"in the screen's top-right corner", {{"amc_home", 1}}, false, true},
        {"at the origin of the given group", {{"amc_home", 1}}, true, true},
        {"the rule fails for the place", {{"amc_home", 0}}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        corner_world w(c.params);
        auto holder = w.view->make<platform::group>();
        holder->x = 100;
        holder->y = 200;
        kx::ad_params p;
        // The holder exists in every case but is handed over only here, so the other cases must
        // ignore it.
        if (c.in_holder) p.parent = holder.get();
        w.reg->get<kx::mod_ads>().ad_morecorner_show(kx::ad_scene(*w.view), "home", p);
        auto* button = w.find("kx_morecorner");
        ASSERT_EQ(button != nullptr, c.made);
        if (!button) continue;
        EXPECT_EQ(button->parent(), c.in_holder ? holder.get() : w.view.get());
        platform::box b = button->content_bounds();
        if (c.in_holder) {
            // Inside a group the button is centred on the group's origin, here (100, 200); in the
            // corner its edges touch the screen's edges instead.
            EXPECT_NEAR((b.x_min + b.x_max) / 2, 100, 0.5);
            EXPECT_NEAR((b.y_min + b.y_max) / 2, 200, 0.5);
        } else {
            EXPECT_NEAR(b.x_max, W, 0.5);
            EXPECT_NEAR(b.y_min, 0, 0.5);
        }
    }
}

TEST(mod_ad_morecorner, a_press_opens_the_house_list_as_amc_with_the_corners_tag) {
    // The rule's key is "amc_" followed by the tag, so the tag "settings" is governed by
    // amc_settings.
    corner_world w(json{{"amc_settings", 1}});
    w.reg->get<kx::mod_ads>().ad_morecorner_show(kx::ad_scene(*w.view), "settings", {});
    auto* button = w.find("kx_morecorner");
    ASSERT_NE(button, nullptr);
    w.tap(*button);
    EXPECT_TRUE(w.reg->get<kx::mod_ad_more>().is_moreapps_showout());
    EXPECT_NE(w.analytics().find("ShowMoreApps ad_tag=settings,button_name=amc"), std::string::npos) << w.analytics();
}

}  // namespace
