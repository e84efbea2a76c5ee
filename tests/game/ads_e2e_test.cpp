// House ads from a real server reply, end to end: the "normal" sample app against the
// maker's server on loopback, whose ad data names pictures the app does not ship. The game
// downloads them into its cache, draws the house banner on the guess screen, and shows the
// house full-screen ad at the level end the shipped parameters choose, on the phone, the short
// phone and the tablet; the shots go to render_shots/ beside the other screenshot tests'.
// Also the start-up's resume chain with the shipped ad data.
#include "game/ad_server_world.h"
#include "game/config.h"
#include "game/play_world.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/core/renderer.h"
#include "support/text_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace ads_e2e;
using play_test::inside;

struct area {
    const char* name;
    int w, h;
    double inches;
};

void PrintTo(const area& a, std::ostream* os) { *os << a.name; }

platform::box no_box() { return {1, 1, 0, 0}; }

testing::AssertionResult apart(const platform::box& a, const platform::box& b, const std::string& what) {
    // Touching edges are apart; half a unit is rounding.
    if (a.x_min + 0.5 >= b.x_max || b.x_min + 0.5 >= a.x_max || a.y_min + 0.5 >= b.y_max || b.y_min + 0.5 >= a.y_max)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << what << ": (" << a.x_min << ", " << a.y_min << ") - (" << a.x_max << ", "
                                       << a.y_max << ") meets (" << b.x_min << ", " << b.y_min << ") - (" << b.x_max
                                       << ", " << b.y_max << ")";
}

class ads_e2e_fixture : public testing::TestWithParam<area> {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

// The game on the area's device and content area.
void place(test::game_driver& game, const area& a) {
    game.device.pixel_width = a.w;
    game.device.pixel_height = a.h;
    game.device.inches = a.inches;
    auto cfg = game::make_display_config(a.w, a.h);
    game.area = {cfg.content.width, cfg.content.height, 30};
}

platform::box box_of(test::game_driver& game, const std::string& id) {
    auto* o = game.find(id);
    return o ? o->content_bounds() : no_box();
}

// Draws what is shown into render_shots/<name>.png; empty when that failed.
std::string shoot(test::game_driver& game, const area& a, const std::string& name) {
    auto& eng = game.eng();
    auto r = platform::make_sdl_renderer(a.w, a.h, true, "");
    if (!r) return {};
    r->draw({eng.stage().get(), eng.native_layer().get(), eng.content_width(), eng.content_height(), {0, 0, 0, 1}});
    std::string path = test::shots_dir() + "/" + name + ".png";
    return r->save_png(path) ? path : std::string();
}

// The shot shows the downloaded picture where the ad's box is: both average the same colour.
void expect_drawn(const std::string& shot, const platform::box& where, const std::string& picture_file,
                  const area& a, test::game_driver& game, const std::string& what) {
    double sx = a.w / game.eng().content_width(), sy = a.h / game.eng().content_height();
    auto seen = mean_colour(shot, int(where.x_min * sx) + 2, int(where.y_min * sy) + 2, int(where.x_max * sx) - 2,
                            int(where.y_max * sy) - 2);
    auto want = mean_colour(picture_file, 2, 2, 100000, 100000);
    ASSERT_TRUE(seen && want) << what;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR((*seen)[c], (*want)[c], 12) << what << " colour channel " << c;
}

const std::string banner_img = "e2e/house_banner.png";
const std::string screen_img = "e2e/house_screen.png";

// A player's first rounds with the server's ads: the banner comes on the guess screen, the
// full-screen ad at the as_levelend-th level end, closes by its button, and the banner is back.
TEST_P(ads_e2e_fixture, house_banner_and_full_screen_ad_from_the_server_on_the_guess_screen) {
    const area a = GetParam();
    const std::string tag = std::string(a.name);
    ad_server server;
    // Pictures the art tools made, under names the app does not ship, so only the server can answer.
    const std::string banner_png = shipped_picture("normal", "banner_boards.png");
    const std::string screen_png = shipped_picture("normal", "screen_boards.png");
    server.serve({{"banner", {house("bko", 9001, "9002", banner_img, 640, 100)}},
                  {"screen", {house("sko", 9011, "9012", screen_img, 560, 800, {{"interval_hour", 1}})}},
                  {"timestamp", "2027-01-02 03:04:05"}},
                 {{banner_img, banner_png}, {screen_img, screen_png}});
    test::game_driver game("normal");
    place(game, a);
    server.attach(game);
    game.start();
    ASSERT_TRUE(has_reply(game, server)) << "the app request got no answer";
    const double w = game.eng().content_width(), h = game.eng().content_height();

    ASSERT_TRUE(game.tap("btn_start"));
    ASSERT_TRUE(game.wait_for([&] { return game.scene() == "scn_guess"; }, 3000));
    if (game.guide_answer(game.guess_stage())) {
        ASSERT_TRUE(game.solve_round());
        ASSERT_TRUE(game.close_complete());
    }
    // A regular round: the banner wish comes half a second after it loads.
    ASSERT_TRUE(game.wait_for_keys());
    ASSERT_TRUE(game.wait_for([&] { return picture_in(game.find("kx_banner_bko")) != nullptr; }, 3000))
        << "no house banner on the guess screen";
    game.advance(1500);  // the keys have popped in
    const platform::image* banner = picture_in(game.find("kx_banner_bko"));
    ASSERT_TRUE(banner);
    auto& files = game.eng().files();
    const std::string cached_banner = files.path_for("kobaltix/" + banner_img, platform::base_dir::temporary);
    EXPECT_EQ(banner->path, cached_banner) << "the banner is not the downloaded picture";
    EXPECT_EQ(read_bytes(cached_banner), banner_png);
    EXPECT_EQ(server.gets_of(banner_img), 1);

    platform::box banner_box = banner->content_bounds();
    EXPECT_TRUE(inside(banner_box, w, h, "the banner"));
    EXPECT_NEAR(banner_box.width(), w, 0.5) << "the banner spans the screen";
    EXPECT_NEAR(banner_box.y_max, h, 0.5) << "the banner touches the bottom edge";
    for (int k = 1; k <= game.games().key_count; ++k) {
        auto key = box_of(game, "btn_key" + std::to_string(k));
        if (key.empty()) continue;
        EXPECT_TRUE(apart(key, banner_box, tag + ": the banner over key " + std::to_string(k)));
    }
    for (const char* id : {"btn_reveal", "btn_remove", "btn_skip"})
        EXPECT_TRUE(apart(box_of(game, id), banner_box, tag + ": the banner over " + id));
    std::string shot = shoot(game, a, "ads_banner_" + tag);
    ASSERT_FALSE(shot.empty());
    expect_drawn(shot, banner_box, cached_banner, a, game, tag + ": the banner");
    {
        auto p = test::text_fit_problems({game.eng().stage().get(), game.eng().native_layer().get()}, w, h);
        EXPECT_TRUE(p.empty()) << "ads_banner_" + tag << test::joined_problems(p);
    }

    // The full-screen rule wants play time first; a player looks at the picture meanwhile.
    auto& utils = game.modules().get<kx::mod_utils>();
    const int64_t until = kx::integer_or(game.app_param("as_until"), 0);
    while (utils.get_play_seconds() < until) game.advance(1000);

    // Every level end asks the full-screen slot with "levelend" (no rate prompt, no message is
    // due); the as_levelend-th one shows the house full-screen ad.
    const int64_t every = kx::integer_or(game.app_param("as_levelend"), 0);
    ASSERT_GT(every, 0) << "the shipped parameters show no full-screen ad at level end";
    auto& data = game.modules().get<kx::mod_data>();
    for (int64_t round = 1; round <= every; ++round) {
        ASSERT_TRUE(game.solve_round()) << "round " << round;
        game.advance(1000);  // the level-end chain runs half a second after the popup opens
        EXPECT_EQ(kx::integer_or(data.get("sys", "as_levelend_times"), 0), round + 1)
            << "level end " << round << " did not reach the full-screen slot with \"levelend\"";
        if (round < every) {
            EXPECT_FALSE(game.find("kx_screen_sko")) << "a full-screen ad at level end " << round;
            // The popup has the banner too, below its bottom buttons.
            auto* popup_banner = picture_in(game.find("kx_banner_bko"));
            EXPECT_TRUE(popup_banner) << "no banner under the round-complete popup";
            for (const char* id : {"btn_continue", "btn_continue_big", "btn_continue_small", "btn_share", "btn_rate"}) {
                if (!popup_banner) break;
                EXPECT_TRUE(apart(box_of(game, id), popup_banner->content_bounds(), tag + ": the banner over " + id));
            }
            ASSERT_TRUE(game.close_complete());
            ASSERT_TRUE(game.wait_for_keys());
        }
    }
    ASSERT_TRUE(game.wait_for([&] { return game.shown("kx_screen_close"); }, 2000)) << "no house full-screen ad";
    game.advance(500);  // it has grown into place
    const platform::image* ad = picture_in(game.find("kx_screen_sko"));
    ASSERT_TRUE(ad);
    const std::string cached_screen = files.path_for("kobaltix/" + screen_img, platform::base_dir::temporary);
    EXPECT_EQ(ad->path, cached_screen) << "the full-screen ad is not the downloaded picture";
    EXPECT_EQ(read_bytes(cached_screen), screen_png);
    EXPECT_FALSE(game.find("kx_banner_bko")) << "the banner stays under the full-screen ad";
    platform::box ad_box = ad->content_bounds(), close_box = box_of(game, "kx_screen_close");
    EXPECT_TRUE(inside(ad_box, w, h, tag + ": the full-screen ad"));
    EXPECT_TRUE(inside(close_box, w, h, tag + ": the close button"));
    shot = shoot(game, a, "ads_screen_" + tag);
    ASSERT_FALSE(shot.empty());
    expect_drawn(shot, ad_box, cached_screen, a, game, tag + ": the full-screen ad");
    {
        auto p = test::text_fit_problems({game.eng().stage().get(), game.eng().native_layer().get()}, w, h);
        EXPECT_TRUE(p.empty()) << "ads_screen_" + tag << test::joined_problems(p);
    }

    ASSERT_TRUE(game.tap("kx_screen_close"));
    EXPECT_TRUE(game.wait_for([&] { return !game.find_any("kx_screen_sko"); }, 1000)) << "the ad did not close";
    EXPECT_TRUE(game.wait_for([&] { return picture_in(game.find("kx_banner_bko")) != nullptr; }, 1000))
        << "the banner did not come back after the full-screen ad";
    ASSERT_TRUE(game.close_complete());
    EXPECT_EQ(server.gets_of(banner_img), 1) << "a cached picture was fetched again";
    EXPECT_EQ(server.gets_of(screen_img), 1);
}

INSTANTIATE_TEST_SUITE_P(areas, ads_e2e_fixture,
                         testing::Values(area{"phone", 640, 1136, 4.0}, area{"short", 640, 960, 3.5},
                                         area{"tablet", 768, 1024, 9.7}),
                         [](const testing::TestParamInfo<area>& info) { return std::string(info.param.name); });

// Back after long enough away, the start-up runs the chain with "appresume": with no rate
// prompt and no message due, the shipped house full-screen ad comes over the screen.
TEST(ads_resume, coming_back_after_the_resume_interval_shows_a_house_full_screen_ad) {
    struct row {
        int64_t away_over_interval_s;
        bool shown;
    };
    for (const row r : {row{-1, false}, row{0, false}, row{1, true}}) {
        test::game_driver game("normal");
        game.start();
        auto& data = game.modules().get<kx::mod_data>();
        const int64_t interval = kx::integer_or(game.app_param("resume_interval"), 0);
        ASSERT_GT(interval, 0) << "the shipped parameters run no chain on resume";
        const int64_t until = kx::integer_or(game.app_param("as_until"), 0);
        game.advance((until + 1) * 1000);
        game.eng().system_event("applicationSuspend");
        auto* clock = game.eng().virtual_time();
        clock->set(clock->now_ms() + (interval + r.away_over_interval_s) * 1000);
        game.eng().skip_frames_to(clock->now_ms());
        game.eng().system_event("applicationResume");
        bool shown = game.wait_for([&] { return game.shown("kx_screen_close"); }, 1000);
        EXPECT_EQ(shown, r.shown) << "away " << r.away_over_interval_s << " s past the interval";
        EXPECT_EQ(data.get("sys", "as_appresume_times").is_null(), !r.shown)
            << "the full-screen slot asked with \"appresume\"";
        if (shown) {
            auto* ad = picture_in(game.find("kx_screen_sko"));
            ASSERT_TRUE(ad);
            EXPECT_NE(ad->path.find("kobaltix_app/ads/images/screen_"), std::string::npos) << ad->path;
        }
    }
}

}  // namespace
