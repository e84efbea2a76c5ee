/*
 * Drives the banner slot through show, hide, pause, resume and update in a world whose ad list
 * holds one house banner. The slot keeps a wish, set by show and ended by hide, apart from a count
 * of open pauses, and the banner is drawn only when the wish stands and the count is 0. Other
 * tests cover repeated shows, a record without a picture, and the banner's place, size, tap and
 * link.
 */
#include "kobaltix/ads/mod_ad_banner.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/ads_banner_bko.h"
#include "kobaltix/core/values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

// Every banner evaluation at "game" may show; the list holds one house banner.
json banner_params() { return {{"ab_game", 1}}; }
// The default record is 640 by 100 with ad id 11 and app id 201. These numbers come back in the
// size, the analytics line and the link.
json one_banner(json record = ad_slot_world::house("bko", 11, "201", 640, 100)) {
    return {{"banner", json::array({record})}};
}

struct banner_world : ad_slot_world {
    explicit banner_world(json ads = one_banner(), platform::engine_config content = {})
        : ad_slot_world(banner_params(), ads, content) {}
    // A borrowed pointer, null while no house banner exists. Tests compare it to tell a kept
    // banner from a rebuilt one.
    platform::group* house_banner() { return reg->get<kx::ads_banner_bko>().banner_obj().get(); }
    bool drawn() { return house_banner() != nullptr; }
    // Reads the stored count of evaluations at "game" and takes 1 when nothing is stored yet.
    int64_t game_count() { return kx::integer_or(store().get("sys", "ab_game_times"), 1); }
    // Declared before the scene, because members are built in this order and the scene is made
    // from this object.
    platform::group scene_obj;
    kx::ad_scene scene{scene_obj};
};

// Pauses nest: the banner is on screen only while it is wanted and every pause was resumed.
TEST(mod_ad_banner, pauses_and_resumes_nest_and_an_unmatched_resume_counts_for_nothing) {
    enum op { show, hide, pause, resume };
    struct step {
        op what;
        // The state expected after the step. The two differ while paused: a show then sets the
        // wish but draws nothing.
        bool wanted, drawn;
        int pauses;
    };
    struct row {
        const char* name;
        std::vector<step> steps;
    };
    const std::vector<row> rows = {
        {"two pauses, one resume: nothing; a show between marks the wish only; the second resume draws",
         {{pause, false, false, 1}, {pause, false, false, 2}, {show, true, false, 2},
          {resume, true, false, 1}, {resume, true, true, 0}}},
        {"a pause takes a banner on screen off and the resume brings it back",
         {{show, true, true, 0}, {pause, true, false, 1}, {resume, true, true, 0}}},
        {"hide while paused: the resume draws nothing",
         {{show, true, true, 0}, {pause, true, false, 1}, {hide, false, false, 1}, {resume, false, false, 0}}},
        {"resumes without pauses stay at 0, so the next pause still takes the banner off",
         {{show, true, true, 0}, {resume, true, true, 0}, {resume, true, true, 0},
          {pause, true, false, 1}, {resume, true, true, 0}}},
    };
    for (const row& r : rows) {
        // Each row gets a new world, so a wish or pause count cannot carry over from the row
        // before.
        banner_world w;
        auto& slot = w.banner();
        int n = 0;
        for (const step& s : r.steps) {
            ++n;
            if (s.what == show) slot.show(w.scene, "game", {});
            if (s.what == hide) slot.hide();
            if (s.what == pause) slot.pause();
            if (s.what == resume) slot.resume();
            EXPECT_EQ(slot.get_banner_show(), s.wanted) << r.name << ", step " << n;
            EXPECT_EQ(w.drawn(), s.drawn) << r.name << ", step " << n;
            // The count never drops below 0. After two unmatched resumes one pause must give 1 and
            // hide the banner. A count of -2 would become -1 instead.
            EXPECT_EQ(slot.pause_num(), s.pauses) << r.name << ", step " << n;
        }
    }
}

TEST(mod_ad_banner, a_second_show_counts_for_the_rule_and_changes_nothing_else) {
    banner_world w;
    w.banner().show(w.scene, "game", {});
    platform::group* first = w.house_banner();
    ASSERT_NE(first, nullptr);
    int64_t count = w.game_count();
    // Clears what the first show reported, so the empty check below speaks for the second show
    // alone.
    w.kads.clear();
    // The top place asked for here has no effect, because a banner is already wanted and the one
    // at the bottom stays.
    w.banner().show(w.scene, "game", {{}, false, "top"});
    EXPECT_EQ(w.game_count(), count + 1) << "the rule was asked again";
    EXPECT_EQ(w.house_banner(), first) << "the same banner stays, at the bottom";
    EXPECT_TRUE(w.kads.empty());
    // update with another place: the wish is already there.
    w.scene_obj.data["__kx_banner_ad_tag"] = "home";
    w.banner().update(w.scene);
    EXPECT_EQ(w.house_banner(), first);
}

TEST(mod_ad_banner, a_house_record_without_a_picture_counts_as_on_and_hide_still_reports_twice) {
    json record = ad_slot_world::house("bko", 12, "202", 640, 100);
    // Without a picture there is nothing to draw, yet the show is accepted and the wish stands.
    record.erase("img");
    banner_world w(one_banner(record));
    w.banner().show(w.scene, "game", {});
    EXPECT_TRUE(w.banner().get_banner_show());
    EXPECT_FALSE(w.drawn());
    // Drops the notices counted so far, so the 2 below come from hide alone.
    w.take_hidden_notices();
    w.banner().hide();
    EXPECT_EQ(w.take_hidden_notices(), 2) << "the wish ends, then the banner goes";
    EXPECT_FALSE(w.banner().get_banner_show());
}

TEST(mod_ad_banner, a_house_banner_spans_the_width_at_the_bottom_and_its_tap_opens_the_link) {
    banner_world w(one_banner(), {320, 480});
    w.banner().show(w.scene, "game", {});
    ASSERT_TRUE(w.drawn());
    // The 640 wide banner is fitted to a screen 320 wide, so the scale is 0.5 and 100 becomes 50.
    // Half of that puts its centre at 480 - 25 = 455.
    platform::box b = w.house_banner()->content_bounds();
    EXPECT_DOUBLE_EQ(b.width(), 320) << "scale 0.5";
    EXPECT_DOUBLE_EQ(b.height(), 50);
    EXPECT_DOUBLE_EQ((b.y_min + b.y_max) / 2, 480 - 25) << "its centre 25 above the bottom";
    EXPECT_DOUBLE_EQ((b.x_min + b.x_max) / 2, 160);

    w.tap(*w.house_banner());
    EXPECT_NE(w.analytics().find("BannerClick ad_method=bko,ad_tag=game,adid=11,aid=201"), std::string::npos)
        << w.analytics();
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    const std::string& url = w.fake->opened_urls()[0];
    EXPECT_EQ(url.rfind("http://ads.test/l/?", 0), 0u) << url;
    EXPECT_NE(url.find("ad=11"), std::string::npos) << url;
    EXPECT_NE(url.find("ta=201"), std::string::npos) << url;

    w.banner().show(w.scene, "game", {});
    w.banner().hide();
    EXPECT_FALSE(w.drawn());
    // Looked up by name on the stage as well, since an empty slot alone would not show that the
    // object was removed.
    EXPECT_EQ(w.find("kx_banner_bko"), nullptr) << "off the stage";
}

TEST(mod_ad_banner, at_the_top_the_banner_touches_the_top_edge) {
    banner_world w(one_banner(), {320, 480});
    w.banner().show(w.scene, "game", {{}, false, "top"});
    ASSERT_TRUE(w.drawn());
    platform::box b = w.house_banner()->content_bounds();
    EXPECT_DOUBLE_EQ(b.y_min, 0);
    // Drawn at scale 0.5, the banner is 50 high and reaches from 0 to 50.
    EXPECT_DOUBLE_EQ(b.y_max, 50);
}

}  // namespace
