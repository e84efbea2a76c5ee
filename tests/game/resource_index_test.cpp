// The resource index each app ships: made from its files, checked against them, and what
// lets an Android device find its resources at all.
#include "game/play_world.h"
#include "lib/resource_index.h"

namespace {

using namespace play_test;
namespace fs = std::filesystem;

const char* const every_app[] = {"normal", "boards", "brazzel", "zoomin", "mirror", "riddle", "emoji", "tandrelo"};

fs::path app_dir(const std::string& gametype) { return fs::path(KX_SOURCE_DIR) / "apps" / gametype; }

TEST(resource_index, every_shipped_app_lists_exactly_its_files) {
    for (const char* gt : every_app) {
        auto faults = game::check_resource_index(app_dir(gt), game::assets_beside(app_dir(gt)));
        std::string text;
        for (const auto& f : faults) text += "\n  " + game::describe(f);
        EXPECT_TRUE(faults.empty()) << gt << ": run resource_index apps/" << gt << text;
    }
}

// A small app beside its assets: what the index must hold, and each way it can go stale.
TEST(resource_index, a_stale_index_names_what_it_lacks_and_what_is_gone) {
    test::temp_dir top;
    top.write("apps/a/res/scn_mainmenu.tui", "{}");
    top.write("apps/a/kobaltix_app/dat/sys.jsn", "{}");
    top.write("assets/kobaltix/images/x.png", "png");
    fs::path app = top / "apps/a";
    EXPECT_EQ(game::assets_beside(app), fs::path(top / "assets"));
    auto none = game::check_resource_index(app, game::assets_beside(app));
    ASSERT_EQ(none.size(), 1u);
    EXPECT_NE(none[0].message.find("missing"), std::string::npos);

    ASSERT_TRUE(game::write_resource_index(app, game::assets_beside(app)));
    auto index = nlohmann::json::parse(*platform::file_system::read_all(top / "apps/a/index.jsn"));
    EXPECT_EQ(index, (nlohmann::json{{"res/scn_mainmenu.tui", 1}, {"kobaltix_app/dat/sys.jsn", 1},
                                     {"kobaltix/images/x.png", 1}}));
    EXPECT_TRUE(game::check_resource_index(app, game::assets_beside(app)).empty());

    top.write("apps/a/res/level/1.png", "png");
    fs::remove(top / "assets/kobaltix/images/x.png");
    auto stale = game::check_resource_index(app, game::assets_beside(app));
    ASSERT_EQ(stale.size(), 2u);
    EXPECT_EQ(stale[0].subject, "res/level/1.png");
    EXPECT_NE(stale[0].message.find("lacks"), std::string::npos);
    EXPECT_EQ(stale[1].subject, "kobaltix/images/x.png");
    EXPECT_NE(stale[1].message.find("no such file"), std::string::npos);
}

// On an Android device the game finds its pictures only through the index: its menu shows
// them as on every other device.
TEST(resource_index, an_android_device_shows_the_menu_with_its_pictures) {
    platform::device_profile android;
    android.environment = "device";
    android.platform = "Android";
    for (const char* gt : every_app) {
        play_world world(gt, screen{"phone", 640, 1136}, android);
        ASSERT_EQ(world.eng->scenes().current_name(), "scn_mainmenu") << gt;
        EXPECT_GT(picture_area(world.eng->stage().get()), 100 * 100) << gt << ": the menu shows no picture";
        EXPECT_FALSE(world.shoot(std::string("android_menu_") + gt).empty());
    }
}

}  // namespace
