/*
 * Checks the promotion bar from the decision to show it down to the taps on it. A show needs a yes
 * from the rule, records in the list and a usable configuration; then the bar is built into the
 * scene's view, one unit per record, and its rectangle is reported as an "xbar" event. After that
 * each frame either uses up a rest or moves the units to the left, and a touch that ends on a unit
 * opens its link. Scrolling is tested by calling the frame step by hand, so positions can be
 * compared exactly.
 */
#include "kobaltix/ads/mod_ad_xbar.h"

#include "ad_slot_world.h"
#include "kobaltix/ads/ad_names.h"
#include "kobaltix/ads/mod_ad_more.h"
#include "platform/services/audio.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using kx_test::ad_slot_world;
using nlohmann::json;

constexpr int W = 640, H = 1136;

// Record i has adid 40 + i, aid 400 + i and the name "App i", so a link or a title tells which
// record it came from.
json bar_records(int n) {
    json list = json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back(ad_slot_world::house("xko", 40 + i, std::to_string(400 + i), 96, 96,
                                            {{"appname", "App " + std::to_string(i)}}));
    return list;
}

// A bar of five units 200 apart, four of which fit.
json scroll_cfg() {
    // Round widths keep the scroll sums simple: 200 per unit at 4 a frame makes 50 frames a unit.
    // The show number of 4 is what decides whether a bar scrolls.
    return {{"xbar_width", 640},       {"xbar_height", 150},         {"xbar_bottom_space", 10},
            {"xbar_morebtn_x", 590},   {"xbar_morebtn_y", 75},        {"xbar_content_x", 6},
            {"xbar_content_y", 5},     {"xbar_content_width", 538},   {"xbar_content_height", 140},
            {"xbar_show_num", 4},      {"xbar_ad_width", 200},        {"xbar_ad_y", 68},
            {"xbar_icon_x", 38},       {"xbar_icon_y", 56},           {"xbar_title_width", 164},
            {"xbar_title_x", 4},       {"xbar_title_y", 120}};
}

struct xbar_world : ad_slot_world {
    // cfg: the app's own bar configuration (null: the framework's).
    xbar_world(json params, json records, json cfg = nullptr)
        : ad_slot_world(std::move(params), {{"xbar", std::move(records)}, {"more", json::array()}}) {
        // Must be written before the first show, which reads the configuration once for the whole
        // run. A string goes to the file as it is, so that broken JSON can be tested; other values
        // are dumped.
        if (!cfg.is_null()) app.write("kobaltix_app/images/ad_xbar/xbar_cfg_p.jsn", cfg.is_string() ? cfg.get<std::string>() : cfg.dump());
        view = std::make_shared<platform::group>();
        eng->stage()->insert(view);
        auto sound = std::make_unique<platform::recording_audio_service>();
        // The raw pointer is taken before the engine receives the service, and it is good for as
        // long as the engine keeps that service.
        audio = sound.get();
        eng->set_audio(std::move(sound));
    }
    kx::mod_ad_xbar& xbar() { return reg->get<kx::mod_ad_xbar>(); }
    void show(const std::string& tag = "home") { xbar().show(kx::ad_scene(*view), tag, {}); }
    // An event without a type counts as an empty one and is passed over.
    int xbar_events() const {
        int n = 0;
        for (const auto& k : kads) n += k.value("type", "") == "xbar";
        return n;
    }
    // Keeps the order of the unit list and does not sort by place, so a wrapped unit shows as a
    // large first number.
    std::vector<double> unit_xs() {
        std::vector<double> xs;
        for (auto& u : xbar().units()) xs.push_back(u->x);
        return xs;
    }
    // Reads the file anew at each call; if nothing was logged and there is no file, the result is
    // empty.
    std::string error_log() const {
        std::ifstream in(data.path() + "/documents/error.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::shared_ptr<platform::group> view;
    platform::recording_audio_service* audio = nullptr;
};

TEST(mod_ad_xbar, the_bar_stands_at_the_bottom_with_a_unit_per_record_and_tells_its_place) {
    struct kase {
        const char* name;
        json params;
        size_t units;
    };
    // Six records in both cases, so 4 units can only come from the cap.
    const kase cases[] = {
        {"ax_max_num cuts the list", {{"ax_home", 1}, {"ax_max_num", 4}}, 4},
        {"without it every record", {{"ax_home", 1}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xbar_world w(c.params, bar_records(6));
        w.show();
        auto bar = w.xbar().xbar_group();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parent(), w.view.get());
        ASSERT_EQ(w.xbar().units().size(), c.units);
        // The framework's own geometry: 640 x 130 on the screen's foot, units 190 apart.
        EXPECT_DOUBLE_EQ(bar->x, (W - 640) / 2.0);
        EXPECT_DOUBLE_EQ(bar->y, H - 130);
        // The third unit has index 2, and 2 x 190 = 380.
        EXPECT_DOUBLE_EQ(w.xbar().units()[2]->x, 380);
        ASSERT_EQ(w.xbar_events(), 1);
        json ev = w.kads.back();
        EXPECT_EQ(ev["x"], 0);
        EXPECT_EQ(ev["y"], H - 130);
        EXPECT_EQ(ev["width"], 640);
        EXPECT_EQ(ev["height"], 130);
        // Each unit's title stands one unit further right than the one before.
        auto* title = dynamic_cast<platform::text*>(w.xbar().units()[3]->child(w.xbar().units()[3]->num_children() - 1).get());
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->get_text(), "App 4");
        EXPECT_DOUBLE_EQ(title->x, 2 + 3);
        w.xbar().hide();
        EXPECT_EQ(w.find("kx_xbar"), nullptr);
    }
}

TEST(mod_ad_xbar, units_rest_thirty_frames_scroll_four_a_frame_and_wrap_to_the_end) {
    {
        // The loop's own frames drive it (60 a second).
        xbar_world v({{"ax_home", 1}}, bar_records(5), scroll_cfg());
        v.show();
        // One second is about 60 frames: 30 of rest and then some 30 moves of 4, so the first unit
        // is well left of 0 but has not yet gone the 200 it needs to wrap.
        v.eng->advance(1000);
        EXPECT_LT(v.unit_xs()[0], 0);
    }
    xbar_world w({{"ax_home", 1}}, bar_records(5), scroll_cfg());
    w.show();
    ASSERT_EQ(w.xbar().units().size(), 5u);
    for (int i = 0; i < 30; ++i) w.xbar().frame_step();
    EXPECT_EQ(w.unit_xs(), (std::vector<double>{0, 200, 400, 600, 800})) << "resting";
    // Frame 31 is the first to move, and all units move together, so their spacing stays at 200.
    w.xbar().frame_step();
    EXPECT_EQ(w.unit_xs(), (std::vector<double>{-4, 196, 396, 596, 796}));
    // With the move above this makes 50 moves, 50 x 4 = 200. The first unit is placed one width
    // behind the last, at 600 + 200 = 800, and keeps its place in the list.
    for (int i = 0; i < 49; ++i) w.xbar().frame_step();
    // 50 frames on the first unit reaches -200 and goes to the end; a new rest begins.
    EXPECT_EQ(w.unit_xs(), (std::vector<double>{800, 0, 200, 400, 600}));
    EXPECT_EQ(w.xbar().stopframes(), 30);
    // Part of the new rest, so the unit now in front stays at 0.
    w.xbar().frame_step();
    EXPECT_EQ(w.unit_xs()[1], 0);
}

TEST(mod_ad_xbar, a_bar_that_shows_every_unit_at_once_never_scrolls) {
    xbar_world w({{"ax_home", 1}}, bar_records(4), scroll_cfg());
    w.show();
    // Far more than the 30 frames of rest, so a bar that could scroll would have moved by now.
    // Four units equal the show number of 4, which is not enough to start it.
    for (int i = 0; i < 200; ++i) w.xbar().frame_step();
    EXPECT_EQ(w.unit_xs(), (std::vector<double>{0, 200, 400, 600}));
}

TEST(mod_ad_xbar, no_bar_and_no_event_when_the_rule_the_list_or_the_configuration_says_no) {
    struct kase {
        const char* name;
        json params, records, cfg;
        bool logged;
    };
    // One missing field makes the whole configuration unusable; no default is put in its place.
    json no_width = scroll_cfg();
    no_width.erase("xbar_ad_width");
    // The first two cases are ordinary refusals and must leave the log silent. Only the broken
    // configurations write an error.
    const kase cases[] = {
        {"the rule says no", {{"ax_home", 0}}, bar_records(3), nullptr, false},
        {"an empty list", {{"ax_home", 1}}, json::array(), nullptr, false},
        {"a configuration without a field", {{"ax_home", 1}}, bar_records(3), no_width, true},
        {"a configuration that is no JSON", {{"ax_home", 1}}, bar_records(3), "{\"xbar_width\": 6", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xbar_world w(c.params, c.records, c.cfg);
        w.show();
        EXPECT_EQ(w.xbar().xbar_group(), nullptr);
        EXPECT_EQ(w.xbar_events(), 0);
        std::string errors = w.error_log();
        EXPECT_EQ(errors.find("no usable bar configuration") != std::string::npos, c.logged) << errors;
        // Read once for the run: a later show neither reads nor logs again.
        w.show();
        EXPECT_EQ(w.xbar().xbar_group(), nullptr);
    }
}

TEST(mod_ad_xbar, the_places_until_count_holds_the_first_evaluations_back) {
    // Each show that asks the rule counts as an evaluation, the refused one included: the first
    // makes 1, below the 2 required, and the second reaches it.
    xbar_world w({{"ax_home", 1}, {"ax_home_until", 2}}, bar_records(3));
    w.show();
    EXPECT_EQ(w.xbar().xbar_group(), nullptr) << "the first evaluation is below 2";
    w.show();
    EXPECT_NE(w.xbar().xbar_group(), nullptr);
}

TEST(mod_ad_xbar, a_unit_opens_its_link_when_a_touch_ends_on_it_and_more_opens_the_list) {
    xbar_world w({{"ax_home", 1}}, bar_records(3));
    w.show();
    auto unit = w.xbar().units()[1];
    platform::box b = unit->content_bounds();
    // The middle of the second unit, taken from its bounds on the stage, so the touch passes
    // through normal hit testing.
    double cx = (b.x_min + b.x_max) / 2, cy = (b.y_min + b.y_max) / 2;
    w.eng->input().touch("began", cx, cy, w.eng->now());
    EXPECT_TRUE(w.fake->opened_urls().empty()) << "a touch that only begins does nothing";
    w.eng->input().touch("ended", cx, cy, w.eng->now());
    ASSERT_EQ(w.fake->opened_urls().size(), 1u);
    // The second record has aid 402, which appears both in the link and in the click's log line.
    EXPECT_NE(w.fake->opened_urls()[0].find("ta=402"), std::string::npos) << w.fake->opened_urls()[0];
    EXPECT_NE(w.analytics().find("XbarClick ad_method=xko,ad_tag=home,adid=42,aid=402"), std::string::npos)
        << w.analytics();

    auto* more = w.find("kx_xbar_more");
    ASSERT_NE(more, nullptr);
    // The button makes its sound, opens the list and logs the place as "xbar", not as the tag
    // "home" the bar was shown with.
    w.tap(*more);
    ASSERT_FALSE(w.audio->plays.empty());
    EXPECT_NE(w.audio->plays.back().path.find("kobaltix_click"), std::string::npos);
    EXPECT_TRUE(w.reg->get<kx::mod_ad_more>().is_moreapps_showout());
    EXPECT_NE(w.analytics().find("ShowMoreApps ad_tag=xbar,button_name=xbar"), std::string::npos) << w.analytics();
}

TEST(mod_ad_xbar, app_names_are_cut_by_characters) {
    struct kase {
        std::string name, shown;
    };
    // The limit is 20 characters. The second name is cut at its " - " and needs no dots. The third
    // is 21 bytes but only 7 characters, so it stays whole; a cut by bytes would break it inside a
    // character. The last has 22 characters and no dash, so its first 18 are kept and three dots
    // follow.
    const kase cases[] = {
        {"Short Name", "Short Name"},
        {"A Name Too Long - For The Bar", "A Name Too Long"},
        {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x8d", "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x8d"},
        {"Twenty Two Characters!", "Twenty Two Charact..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kx::shorten_app_name(c.name, 20), c.shown);
    }
}

}  // namespace
