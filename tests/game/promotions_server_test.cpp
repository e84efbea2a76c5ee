// A fresh install whose first app request is answered by the maker's server on loopback:
// the reply lists the maker's apps with pictures the server serves, and the promotion bar
// and the more-apps list show the downloaded icons.
#include "platform/sdl/png_file.h"
#include "support/game_driver.h"
#include "support/loopback_server.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/dialogs/mgr_popup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

using nlohmann::json;

// Builds a picture the server can send, by writing a one-colour PNG to a temporary directory and
// reading its bytes back. A row is side * 4 bytes, 384 for a side of 96. The string is complete
// before the directory object is destroyed.
std::string png_bytes(int side) {
    test::temp_dir dir;
    std::vector<uint32_t> px(static_cast<size_t>(side * side), 0xff2299ee);
    std::string path = dir.path() + "/p.png";
    EXPECT_TRUE(platform::write_png(path, side, side, px.data(), side * 4));
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One app as the reply lists it. For i = 1 the adid is 901, the priority 9 and the picture
// srv_icon_1.png; i = 4 gives 904 and 6. The picture name is relative to the reply's img_base.
json server_app(int i) {
    return {{"adid", 900 + i}, {"aid", std::to_string(900 + i)}, {"ad_method", "xko"}, {"priority", 10 - i},
            {"img", "srv_icon_" + std::to_string(i) + ".png"}, {"width", 96}, {"height", 96},
            {"appname", "Server App " + std::to_string(i)},
            {"begin_date", "0000-00-00 00:00:00"}, {"end_date", "0000-00-00 00:00:00"}};
}

// The image objects under a node whose picture came from the download cache.
int downloaded_pictures(platform::display_object* o, const std::string& cache_dir) {
    // Null counts as no pictures, so a find() that comes back empty can be passed straight in and
    // polled.
    if (!o) return 0;
    int n = 0;
    // rfind from position 0 matches only at the start of the path, so a cache directory named
    // further along does not count.
    if (auto* img = dynamic_cast<platform::image*>(o); img && img->path.rfind(cache_dir, 0) == 0) ++n;
    if (auto* g = dynamic_cast<platform::group*>(o))
        for (auto& c : g->children()) n += downloaded_pictures(c.get(), cache_dir);
    return n;
}

// Lists the picture paths under a node for the failure message, showing which pictures were there
// when the count was wrong.
std::string picture_paths(platform::display_object* o) {
    if (!o) return {};
    std::string out;
    if (auto* img = dynamic_cast<platform::image*>(o)) out += img->path + " ";
    if (auto* g = dynamic_cast<platform::group*>(o))
        for (auto& c : g->children()) out += picture_paths(c.get());
    return out;
}

TEST(promotions_server, the_bar_and_the_list_show_the_icons_the_server_sends_on_a_fresh_install) {
    test::loopback_server server;
    std::string icon = png_bytes(96);
    json apps = json::array({server_app(1), server_app(2), server_app(3), server_app(4)});
    // Both lists hold the same four apps, and img_base points back at this server, so the icon
    // requests arrive at the handler below.
    json reply = {{"ads", {{"xbar", apps}, {"more", apps}, {"img_base", server.base() + "/img/"}}},
                  {"params", {{"ax_home", 1}, {"amc_home", 1}, {"send_request_interval_min", 0}}}};
    // Picture paths get the PNG and any other path gets the JSON reply, so the test does not
    // depend on which address the app asks for first.
    server.on([&](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/img/srv_icon_", 0) == 0) res.set_content(icon, "image/png");
        else res.set_content(reply.dump(), "application/json");
    });

    test::game_driver game("normal");
    // Set before start(), so that the first request already goes to the loopback server.
    game.settings["server"] = server.base();
    game.start();
    // The game's clock goes no faster than the real one, so a slow machine's answers still
    // come in the game time the retries allow (up to 10 s of both).
    auto real_wait = [&](const std::function<bool()>& cond) {
        for (int i = 0; i < 500 && !cond(); ++i) {
            game.advance(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Asked once more, because the last pass may have met the condition after the loop's own
        // check.
        return cond();
    };
    auto& store = game.modules().get<kx::mod_data>();
    // This value contains the test server's own base address, so finding it in the store shows
    // that the reply was taken in, not just sent.
    ASSERT_TRUE(real_wait([&] { return store.get("ads", "img_base") == server.base() + "/img/"; }))
        << "the reply arrived: " << server.requests().size() << " requests";

    // The menu entered anew asks for the bar with the server's data.
    auto& scenes = game.eng().scenes();
    // An empty scene to go to, so that the menu's scene can be removed while it is not the current
    // one and then be entered afresh.
    scenes.register_scene("blank", [] { return std::make_unique<platform::scene>(); });
    scenes.goto_scene("blank");
    game.advance(300);
    scenes.remove_scene("scn_mainmenu");
    scenes.goto_scene("scn_mainmenu");
    game.advance(300);
    ASSERT_NE(game.find("kx_xbar"), nullptr);
    std::string cache_dir = game.data_dir();
    // One picture for each of the four apps sent. The count starts lower while downloads run,
    // hence the wait.
    EXPECT_TRUE(real_wait([&] { return downloaded_pictures(game.find("kx_xbar"), cache_dir) == 4; }))
        << "every unit shows its downloaded icon " << picture_paths(game.find("kx_xbar")) << server.requests().size();

    ASSERT_TRUE(game.tap("kx_xbar_more"));
    game.advance(500);
    ASSERT_NE(game.find("kx_moreapps"), nullptr);
    EXPECT_TRUE(real_wait([&] { return downloaded_pictures(game.find("kx_moreapps_list"), cache_dir) >= 4; }))
        << "the list's rows show the same downloaded icons";
}

}  // namespace

namespace {

// Reads the whole log anew on each call. A file that cannot be opened gives an empty string, which
// fails the searches below.
std::string analytics_of(test::game_driver& game) {
    std::ifstream in(game.data_dir() + "/documents/debug_log_event.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(promotions_openers, the_menus_more_games_and_the_stage_complete_popups_button_open_the_house_list) {
    test::game_driver game("boards");
    game.start();
    ASSERT_TRUE(game.tap("btn_moregames"));
    game.advance(500);
    ASSERT_NE(game.find("kx_moreapps"), nullptr);
    EXPECT_NE(analytics_of(game).find("ShowMoreApps ad_tag=,button_name=btn_moregames"), std::string::npos)
        << analytics_of(game);
    // The first list must be closed before the popup's button is tried, or the later find() could
    // succeed on the list still open from the menu.
    ASSERT_TRUE(game.tap("kx_moreapps_close"));
    game.advance(500);
    EXPECT_EQ(game.find("kx_moreapps"), nullptr);

    kx::popup_options o;
    o.isModal = true;
    o.bgalpha = 0.8;
    o.params = {{"stageid", 1}};
    game.popups().show("pop_congratulation", o);
    game.advance(800);
    ASSERT_TRUE(game.tap("btn_moregames"));
    game.advance(500);
    ASSERT_NE(game.find("kx_moreapps"), nullptr) << "over the popup too";
    // The log still holds the menu's entry, and both buttons share one id. The tag "complete"
    // tells the popup's press from the earlier one, whose tag is empty. The search stops at
    // "max_level=", so the level itself is not checked.
    EXPECT_NE(analytics_of(game).find("ShowMoreApps ad_tag=complete,button_name=btn_moregames,max_level="),
              std::string::npos)
        << analytics_of(game);
    EXPECT_NE(analytics_of(game).find("scene_name=pop_congratulation"), std::string::npos) << "a dialog names itself";
}

}  // namespace
