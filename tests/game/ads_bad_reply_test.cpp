// Ad data of every wrong shape from the maker's server, through the game's real reply
// handler and its real banner and full-screen slots: what can be drawn where it belongs is
// drawn, what cannot is left out with a line in the error log, nothing crashes, and what the
// game had stored before (coins, the rule's counters) is still there after a restart.
#include "game/ad_server_world.h"
#include "kobaltix/ads/mod_ad_banner.h"
#include "kobaltix/ads/mod_ad_screen.h"
#include "kobaltix/ads/ad_slots.h"
#include "kobaltix/core/values.h"

#include <gtest/gtest.h>

namespace {

using namespace ads_e2e;

// The file name of the picture a house ad's group shows; "" when it shows none.
std::string drawn(test::game_driver& game, const std::string& id) {
    auto* p = picture_in(game.find(id));
    if (!p || p->natural_width <= 0) return {};
    return std::filesystem::path(p->path).filename().string();
}

json banner(const std::string& img, json extra = json::object()) { return house("bko", 1, "51", img, 640, 100, extra); }
json screen(const std::string& img, json extra = json::object()) { return house("sko", 2, "52", img, 560, 800, extra); }
json without(json r, const char* key) {
    r.erase(key);
    return r;
}

TEST(ads_bad_reply, each_wrong_shape_is_drawn_where_it_fits_skipped_and_logged_where_it_does_not) {
    struct row {
        const char* what;
        json banner, screen;
        std::string banner_drawn, screen_drawn;  // "" when nothing may be drawn
        std::string logged;                      // "" when nothing is wrong
    };
    json many = json::array();
    for (int i = 0; i < 10000; ++i) many.push_back(house("bko", 100000 + i, std::to_string(i), "b2.png", 640, 100));
    const row rows[] = {
        {"a house record without img", {without(banner("b1.png"), "img")}, {without(screen("s1.png"), "img")}, "", "",
         "no picture"},
        {"a record without img beside a good one", {without(banner("b1.png"), "img"), banner("b2.png")},
         {screen("s2.png"), without(screen("s1.png"), "img")}, "b2.png", "s2.png", "no picture"},
        {"width 0", {banner("b1.png", {{"width", 0}})}, {screen("s1.png", {{"width", 0}})}, "", "", "no size"},
        {"width as text", {banner("b1.png", {{"width", "wide"}})}, {screen("s1.png", {{"height", "tall"}})}, "", "",
         "no size"},
        {"sizes as numeric text", {banner("b1.png", {{"width", "640"}, {"height", "100"}})},
         {screen("s1.png", {{"width", "560"}})}, "b1.png", "s1.png", ""},
        {"priorities as text", {banner("b1.png", {{"priority", "high"}}), banner("b2.png", {{"priority", "3"}})},
         {screen("s1.png", {{"priority", "5"}})}, "b2.png", "s1.png", "priority"},
        {"negative priorities", {banner("b1.png", {{"priority", -4}}), banner("b2.png")},
         {screen("s2.png", {{"priority", -1}})}, "b2.png", "", "priority"},
        {"dates that are not dates",
         {banner("b1.png", {{"begin_date", "soon"}, {"priority", 9}}), banner("b2.png"),
          banner("b1.png", {{"end_date", 20991231}, {"priority", 9}})},
         {screen("s1.png", {{"end_date", "2099-1-1"}}), screen("s2.png", {{"begin_date", "2020-01-01 00:00:00"}})},
         "b2.png", "s2.png", "date"},
        {"a 10,000-record list", many, {screen("s1.png")}, "b2.png", "s1.png", ""},
        {"entries that are no records", {1, "two", nullptr, json::array(), banner("b1.png")}, {screen("s1.png")},
         "b1.png", "s1.png", "no record"},
    };
    std::map<std::string, std::string> pictures = {{"b1.png", shipped_picture("normal", "banner_boards.png")},
                                                   {"b2.png", shipped_picture("normal", "banner_brazzel.png")},
                                                   {"s1.png", shipped_picture("normal", "screen_boards.png")},
                                                   {"s2.png", shipped_picture("normal", "screen_brazzel.png")}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ad_server server;
        server.serve({{"banner", r.banner}, {"screen", r.screen}}, pictures);
        test::game_driver game("normal");
        server.attach(game);
        game.start();
        auto* data = &game.modules().get<kx::mod_data>();
        // What the game had stored before the reply.
        data->set("sys", "as_levelend_times", 7);
        const int64_t coins = game.coins();
        ASSERT_TRUE(has_reply(game, server)) << "the reply was not taken";

        platform::scene* menu = game.eng().scenes().current();
        ASSERT_TRUE(menu);
        kx::ad_scene at(*menu);
        game.modules().get<kx::mod_ad_banner>().show(at, "game", {});
        game.advance(500);
        EXPECT_EQ(drawn(game, "kx_banner_bko"), r.banner_drawn);
        // The full-screen ad takes the banner off while it is on.
        game.modules().get<kx::mod_ad_screen>().show(&at, "as_timer", {});
        game.advance(1000);
        EXPECT_EQ(drawn(game, "kx_screen_sko"), r.screen_drawn);
        std::string log = read_bytes(game.eng().files().path_for("error.log", platform::base_dir::documents));
        if (r.logged.empty()) EXPECT_EQ(log.find("set_ads_data"), std::string::npos) << log;
        else EXPECT_NE(log.find(r.logged), std::string::npos) << log;

        // A restart reads everything back: the earlier values and the reply's ad data.
        const size_t stored = data->get("ads", "banner").size();
        game.restart();
        data = &game.modules().get<kx::mod_data>();
        EXPECT_EQ(kx::integer_or(data->get("sys", "as_levelend_times"), 0), 7);
        EXPECT_EQ(game.coins(), coins);
        EXPECT_EQ(data->get("ads", "img_base"), server.base() + "/img/");
        EXPECT_EQ(data->get("ads", "banner").size(), stored);
    }
}

}  // namespace
