// The device's codes, its identifier and the framework's resource lookups, each walked by
// choosing a device profile.
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/services/kxext_native.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_kxext.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/syscfg.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

using kx::mod_utils;
using platform::base_dir;

// Leaves the environment at its default, the simulator, so these profiles vary the store and the
// hardware without being a real device. The defaults describe a phone: at 4 inches across the
// diagonal no side can be longer than 5.
platform::device_profile profile(std::string store, std::string hardware = "desktop", double inches = 4,
                                 int pw = 640, int ph = 1136) {
    platform::device_profile d;
    d.store = std::move(store);
    d.hardware = std::move(hardware);
    d.inches = inches;
    d.pixel_width = pw;
    d.pixel_height = ph;
    return d;
}

// The counterpart for code that behaves differently outside the simulator, such as the advertising
// id and the Android resource index.
platform::device_profile on_device(std::string platform_name, std::string store) {
    platform::device_profile d;
    d.environment = "device";
    d.platform = std::move(platform_name);
    d.store = std::move(store);
    return d;
}

// The app's resources over the framework's, as the build lays them out, a data folder, and
// the framework defined in a fresh registry.
struct device_env {
    // The folders are declared first so that they are destroyed last, after everything that reads
    // from them.
    test::temp_dir app, assets, data;
    std::unique_ptr<platform::engine> eng;
    std::unique_ptr<kx::registry> reg;

    explicit device_env(platform::device_profile d = {}, double content_w = 640, double content_h = 1136) {
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(1'700'000'000),
                                                 platform::file_system({app.path(), assets.path()}, data.path()),
                                                 std::move(d), platform::engine_config{content_w, content_h, 30});
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
    }
    ~device_env() {
        reg.reset();
        eng.reset();
    }
    mod_utils& utils() { return reg->get<mod_utils>(); }
};

// ---- codes

TEST(device_codes, store_name_and_store_code) {
    // The name passes through unchanged except that "none" becomes "apple", while the code exists
    // only for the three known stores. "Apple" with a capital gets no code, so the comparison is
    // case sensitive.
    struct {
        const char* store;
        const char* target;
        std::optional<int> code;
    } cases[] = {
        {"apple", "apple", 1},  {"none", "apple", 1},          {"google", "google", 2},
        {"amazon", "amazon", 3}, {"samsung", "samsung", std::nullopt}, {"Apple", "Apple", std::nullopt},
    };
    for (const auto& c : cases) {
        device_env env(profile(c.store));
        EXPECT_EQ(env.utils().get_target(), c.target) << c.store;
        EXPECT_EQ(env.utils().get_target_type(), c.code) << c.store;
    }
}

TEST(device_codes, tablet_by_hardware_on_apple_and_by_screen_size_elsewhere) {
    // Off apple, the longer side in inches decides. For 7 inches at 800 by 1280 the diagonal is
    // about 1509 pixels, so the long side is 7 * 1280 / 1509, about 5.9, which is over 5. For 5.5
    // inches at 1080 by 1920 it is about 4.8, so that device stays a phone. Swapping width and
    // height changes nothing.
    struct {
        const char* what;
        platform::device_profile device;
        bool tablet;
    } cases[] = {
        {"apple iPad", profile("apple", "iPad4,1", 9.7, 1536, 2048), true},
        {"apple iPhone", profile("apple", "iPhone7,2", 4.7, 750, 1334), false},
        // On apple the size does not count, only the hardware name.
        {"apple big iPhone", profile("apple", "iPhone7,1", 9.7, 1536, 2048), false},
        {"apple small iPad", profile("apple", "iPad2,5", 4, 640, 1136), true},
        {"no store counts as apple", profile("none", "iPad4,1", 4), true},
        {"google 4 inch", profile("google", "iPad", 4, 480, 800), false},
        {"google 7 inch", profile("google", "grouper", 7, 800, 1280), true},
        // 5.5 inches across the diagonal, but neither side is over 5.
        {"google 5.5 inch phone", profile("google", "phone", 5.5, 1080, 1920), false},
        {"google 7 inch landscape", profile("google", "grouper", 7, 1280, 800), true},
        {"amazon 7 inch", profile("amazon", "KFOT", 7, 600, 1024), true},
        {"amazon 4 inch", profile("amazon", "KFOT", 4, 600, 1024), false},
        {"other store 7 inch", profile("samsung", "x", 7, 800, 1280), true},
    };
    for (const auto& c : cases) {
        device_env env(c.device);
        EXPECT_EQ(env.utils().is_tablet(), c.tablet) << c.what;
        // The name and the number have to agree with is_tablet: "tablet" goes with 2 and "mobile"
        // with 1.
        EXPECT_EQ(env.utils().get_device(), c.tablet ? "tablet" : "mobile") << c.what;
        EXPECT_EQ(env.utils().get_device_type(), c.tablet ? 2 : 1) << c.what;
    }
}

TEST(device_codes, orientation_follows_the_content_area) {
    // 1 means portrait and needs a height greater than the width. A square area therefore counts
    // as landscape, 2.
    struct {
        double w, h;
        int code;
    } cases[] = {{640, 1136, 1}, {1136, 640, 2}, {768, 768, 2}};
    for (const auto& c : cases) {
        device_env env({}, c.w, c.h);
        EXPECT_EQ(env.utils().get_orientation_type(), c.code) << c.w << "x" << c.h;
    }
}

TEST(device_codes, platform_names) {
    // is_apple is about the phone system only: a Mac is neither of the two, just like Windows. The
    // store plays no part here.
    struct {
        const char* platform;
        bool android, apple;
    } cases[] = {{"Android", true, false}, {"iPhone OS", false, true}, {"Mac OS X", false, false}, {"Win", false, false}};
    for (const auto& c : cases) {
        platform::device_profile d;
        d.platform = c.platform;
        device_env env(d);
        EXPECT_EQ(env.utils().is_android(), c.android) << c.platform;
        EXPECT_EQ(env.utils().is_apple(), c.apple) << c.platform;
    }
    device_env sim;
    EXPECT_TRUE(sim.utils().is_simulator());
    device_env phone(on_device("Android", "google"));
    EXPECT_FALSE(phone.utils().is_simulator());
}

TEST(device_codes, banner_height_by_store_device_kind_and_orientation) {
    // Two tests combine here. A google profile of 7 inches at 1280 by 800 is a tablet by its
    // screen, and a content area of 1280 by 800 is landscape, so its height is 66. Apple tablets
    // get 90 either way up, and a store outside the known ones gets 100 whatever the device or
    // orientation.
    struct {
        const char* what;
        platform::device_profile device;
        double w, h;
        double height;
    } cases[] = {
        {"apple phone portrait", profile("apple", "iPhone7,2"), 640, 1136, 100},
        {"apple phone landscape", profile("apple", "iPhone7,2"), 1136, 640, 64},
        {"apple tablet portrait", profile("apple", "iPad4,1"), 768, 1024, 90},
        {"apple tablet landscape", profile("apple", "iPad4,1"), 1024, 768, 90},
        {"google phone portrait", profile("google"), 640, 1136, 100},
        {"google phone landscape", profile("google"), 1136, 640, 64},
        {"google tablet portrait", profile("google", "x", 7, 800, 1280), 800, 1280, 119},
        {"google tablet landscape", profile("google", "x", 7, 1280, 800), 1280, 800, 66},
        {"amazon tablet portrait", profile("amazon", "x", 7, 800, 1280), 800, 1280, 119},
        {"amazon phone landscape", profile("amazon"), 1136, 640, 64},
        {"no store is apple", profile("none", "iPad"), 1024, 768, 90},
        {"other store phone landscape", profile("samsung"), 1136, 640, 100},
        {"other store tablet portrait", profile("samsung", "x", 7, 800, 1280), 800, 1280, 100},
    };
    for (const auto& c : cases) {
        device_env env(c.device, c.w, c.h);
        EXPECT_EQ(env.utils().get_smartbanner_height(), c.height) << c.what;
    }
}

// ---- device identifier

// The device's side of the native extension: only the advertising id matters here.
class fake_kxext : public kx::kxext_native {
public:
    // The other methods do nothing or return plain values. They are here because the class must
    // implement the whole interface before it can be created.
    explicit fake_kxext(std::string ifa) : ifa(std::move(ifa)) {}
    void ad_init(const nlohmann::json&, kx::kxext_listener) override {}
    void ad_banner_show(const nlohmann::json&) override {}
    void ad_banner_hide() override {}
    double ad_banner_height() override { return 0; }
    void ad_interstitial_show() override {}
    void ad_interstitial_hide() override {}
    void ad_moreapps_show() override {}
    bool ad_rewardedvideo_loaded() override { return false; }
    void ad_rewardedvideo_show() override {}
    void ad_rewardedvideo_sort(const nlohmann::json&) override {}
    void fb_event_level_completeFT(const nlohmann::json&) override {}
    std::string string_encode(std::string_view t) override { return std::string(t); }
    std::string string_decode(std::string_view t) override { return std::string(t); }
    bool go_back() override { return false; }
    std::string getifa() override {
        // Counting the calls lets a test tell a kept identifier from one that was asked for again
        // and happened to be the same.
        ++asked;
        return ifa;
    }
    std::string ifa;
    int asked = 0;
};

struct id_env : device_env {
    // Shared between the test and the registry, so a test can change the advertising id after the
    // module has already used the extension.
    std::shared_ptr<fake_kxext> plugin = std::make_shared<fake_kxext>("IFA-FIRST");
    explicit id_env(platform::device_profile d) : device_env(std::move(d)) {
        // Differs from the extension's "IFA-FIRST", so the answer alone shows which source was
        // used.
        eng->device().device_id = "platform-id";
        // Defines the module only if the framework's registration has not already done so.
        if (!reg->is_known("kobaltix.mod_kxext"))
            reg->define("kobaltix.mod_kxext", [](kx::registry& r) { return std::make_shared<kx::mod_kxext>(r); });
        // The extension has to be defined before the first get_device_id call, because the answer
        // from that call is kept. The factory holds its own shared pointer to the extension.
        reg->define(kx::mod_kxext::plugin_name, [p = plugin](kx::registry&) { return p; });
    }
};

TEST(device_id, advertising_id_only_on_an_apple_store_device) {
    // Two conditions must both hold: the store is apple, or none, which counts as apple, and the
    // app runs outside the simulator. The last case has the right store but fails the second
    // condition.
    struct {
        const char* what;
        platform::device_profile device;
        const char* id;
    } cases[] = {
        {"apple device", on_device("iPhone OS", "apple"), "IFA-FIRST"},
        {"device for no store", on_device("iPhone OS", "none"), "IFA-FIRST"},
        {"google device", on_device("Android", "google"), "platform-id"},
        {"amazon device", on_device("Android", "amazon"), "platform-id"},
        {"apple store in the simulator", profile("apple", "iPhone7,2"), "platform-id"},
    };
    for (const auto& c : cases) {
        id_env env(c.device);
        EXPECT_EQ(env.utils().get_device_id(), c.id) << c.what;
    }
}

TEST(device_id, is_worked_out_once_and_kept_for_the_run) {
    id_env env(on_device("iPhone OS", "apple"));
    EXPECT_EQ(env.utils().get_device_id(), "IFA-FIRST");
    // Both possible sources change, so a second lookup would show whichever of them it used.
    env.plugin->ifa = "IFA-LATER";
    env.eng->device().device_id = "changed";
    EXPECT_EQ(env.utils().get_device_id(), "IFA-FIRST");
    EXPECT_EQ(env.plugin->asked, 1);

    id_env google(on_device("Android", "google"));
    EXPECT_EQ(google.utils().get_device_id(), "platform-id");
    google.eng->device().device_id = "changed";
    EXPECT_EQ(google.utils().get_device_id(), "platform-id");
    // Off apple the extension is not even asked, rather than asked and its answer dropped.
    EXPECT_EQ(google.plugin->asked, 0);
}

TEST(device_id, an_apple_device_without_the_extension_still_has_an_id) {
    // Uses device_env, which does not define the fake extension as id_env does. With no
    // advertising id to be had, the platform's own identifier takes its place.
    device_env env(on_device("iPhone OS", "apple"));
    env.eng->device().device_id = "platform-id";
    EXPECT_EQ(env.utils().get_device_id(), "platform-id");
}

// ---- resource paths

TEST(resource_paths, framework_images_prefer_the_apps_copy_then_its_style_folder) {
    device_env env;
    // The contents do not matter, as only paths are compared. What counts is which folders hold a
    // file of that name.
    env.assets.write("kobaltix/images/btn.png", "f");
    env.assets.write("kobaltix/images/only_fw.png", "f");
    env.app.write("kobaltix_app/images/btn.png", "a");
    env.app.write("kobaltix_app/images/dark/btn.png", "d");
    env.app.write("kobaltix_app/images/dark/only_dark.png", "d");
    // The order is the app's style folder, the app's plain folder, then the framework's. For
    // btn.png in style "light" the first has no such file and the second does, so the app's
    // unstyled copy wins over the framework's.
    struct {
        const char* name;
        const char* style;
        const char* path;
    } cases[] = {
        {"btn.png", "", "kobaltix_app/images/btn.png"},
        {"only_fw.png", "", "kobaltix/images/only_fw.png"},
        {"btn.png", "dark", "kobaltix_app/images/dark/btn.png"},
        {"only_dark.png", "dark", "kobaltix_app/images/dark/only_dark.png"},
        // A style without its own copy falls back to the unstyled picture.
        {"only_fw.png", "dark", "kobaltix/images/only_fw.png"},
        {"btn.png", "light", "kobaltix_app/images/btn.png"},
        // Nothing anywhere: the framework's name, for the caller to report.
        {"missing.png", "", "kobaltix/images/missing.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(env.utils().get_kobaltix_image_path(c.name, c.style), c.path) << c.name << " / " << c.style;
}

TEST(resource_paths, layouts_are_looked_for_in_res_then_the_app_then_the_framework) {
    device_env env;
    // Each name leaves out one more of the preferred places: a.tui is in res and the app, b.tui in
    // the app and the framework, c.tui only in the framework. A name found nowhere still gets the
    // framework's path.
    env.app.write("res/a.tui", "{}");
    env.app.write("kobaltix_app/tui/a.tui", "{}");
    env.app.write("kobaltix_app/tui/b.tui", "{}");
    env.assets.write("kobaltix/tui/b.tui", "{}");
    env.assets.write("kobaltix/tui/c.tui", "{}");
    EXPECT_EQ(env.utils().get_kobaltix_tui_path("a.tui"), "res/a.tui");
    EXPECT_EQ(env.utils().get_kobaltix_tui_path("b.tui"), "kobaltix_app/tui/b.tui");
    EXPECT_EQ(env.utils().get_kobaltix_tui_path("c.tui"), "kobaltix/tui/c.tui");
    EXPECT_EQ(env.utils().get_kobaltix_tui_path("none.tui"), "kobaltix/tui/none.tui");
}

TEST(resource_paths, file_exists_tests_files_and_folders_in_every_directory) {
    device_env env;
    env.assets.write("kobaltix/images/x.png", "x");
    EXPECT_TRUE(env.utils().file_exists("kobaltix/images/x.png"));
    EXPECT_TRUE(env.utils().file_exists("kobaltix/images"));
    EXPECT_FALSE(env.utils().file_exists("kobaltix/images/y.png"));
    // The same relative name in another base directory is a different file, so the copy among the
    // resources does not count.
    EXPECT_FALSE(env.utils().file_exists("kobaltix/images/x.png", base_dir::documents));
    // Creates the folder without a file in it, so the folder is found while a picture inside it is
    // not.
    platform::file_system::make_dirs(env.eng->files().dir_path(base_dir::caches) + "/ads");
    EXPECT_TRUE(env.utils().file_exists("ads", base_dir::caches));
    EXPECT_FALSE(env.utils().file_exists("ads/pic.png", base_dir::caches));
}

TEST(resource_paths, path_for_file_safe_gives_a_path_for_missing_files_too) {
    // Off Android and Windows a missing resource lies in the folder of the app's icon.
    device_env apple(on_device("iPhone OS", "apple"));
    // The icon marks where missing resources are said to lie. x.png exists and is found among the
    // assets, while new.png exists nowhere and gets the app's folder, because the icon is there.
    apple.app.write("Icon.png", "i");
    apple.assets.write("kobaltix/images/x.png", "x");
    EXPECT_EQ(apple.utils().path_for_file_safe("kobaltix/images/x.png"), apple.assets / "kobaltix/images/x.png");
    EXPECT_EQ(apple.utils().path_for_file_safe("new.png"), apple.app / "new.png");
    // Outside the resources the directory is known, so the icon is not needed and the name is
    // simply put behind the folder's path.
    EXPECT_EQ(apple.utils().path_for_file_safe("save.jsn", base_dir::documents),
              apple.eng->files().dir_path(base_dir::documents) + "/save.jsn");

    // The icon's folder is looked up once.
    device_env mac(on_device("Mac OS X", "apple"));
    mac.assets.write("Icon.png", "i");
    EXPECT_EQ(mac.utils().path_for_file_safe("a.png"), mac.assets / "a.png");
    // This icon would be found before the one in the assets, as the app's folder comes first. The
    // next answer still points at the assets because the folder was remembered during the first
    // call.
    mac.app.write("Icon.png", "i");
    EXPECT_EQ(mac.utils().path_for_file_safe("b.png"), mac.assets / "b.png");

    device_env android(on_device("Android", "google"));
    android.assets.write("Icon.png", "i");
    // On Android the icon's folder is not used at all: the answer is what path_for gives for the
    // name.
    EXPECT_EQ(android.utils().path_for_file_safe("new.png"), android.eng->files().path_for("new.png"));
}

// ---- the Android resource index

class android_index : public ::testing::Test {
protected:
    // Puts the pictures on disk but writes no index. A test has to write index.jsn before its
    // first lookup, since the index is read at that moment and then kept.
    android_index() : env(on_device("Android", "google")) {
        env.assets.write("kobaltix/images/btn.png", "f");
        env.app.write("kobaltix_app/images/btn.png", "a");
        env.app.write("kobaltix_app/images/listed.png", "a");
    }
    device_env env;
};

TEST_F(android_index, an_image_missing_from_the_index_counts_as_missing_even_when_present) {
    // The two lists disagree on purpose: btn.png is on disk but not listed, ghost.png is listed
    // but not on disk.
    env.app.write("index.jsn", R"({"kobaltix_app/images/listed.png": 1, "kobaltix_app/images/ghost.png": 1})");
    // The app's copy is passed over as missing. The framework's path is the last resort and is
    // returned without needing an entry in the index.
    EXPECT_EQ(env.utils().get_kobaltix_image_path("btn.png"), "kobaltix/images/btn.png");
    EXPECT_EQ(env.utils().get_kobaltix_image_path("listed.png"), "kobaltix_app/images/listed.png");
    // The index answers alone: a listed file counts even when it is not there.
    EXPECT_TRUE(env.utils().file_exists("kobaltix_app/images/ghost.png"));
    EXPECT_FALSE(env.utils().file_exists("kobaltix_app/images/btn.png"));
    // Other directories are tested on disk.
    EXPECT_FALSE(env.utils().file_exists("kobaltix_app/images/listed.png", base_dir::documents));
}

TEST_F(android_index, is_read_once_and_a_missing_or_broken_index_counts_as_empty) {
    // This lookup finds no index and settles on an empty one, so the file written next comes too
    // late to change the answer.
    EXPECT_FALSE(env.utils().file_exists("kobaltix_app/images/listed.png"));
    env.app.write("index.jsn", R"({"kobaltix_app/images/listed.png": 1})");
    EXPECT_FALSE(env.utils().file_exists("kobaltix_app/images/listed.png"));

    device_env broken(on_device("Android", "google"));
    broken.app.write("kobaltix_app/images/btn.png", "a");
    broken.app.write("index.jsn", R"(["kobaltix_app/images/btn.png"])");  // a list is no index
    EXPECT_FALSE(broken.utils().file_exists("kobaltix_app/images/btn.png"));
}

TEST_F(android_index, the_simulator_tests_files_directly_whatever_platform_it_plays) {
    platform::device_profile sim;  // the simulator's default profile is an Android one
    // Guards the point of the test: if the default platform were another one, the index would not
    // come into question and the checks below would prove nothing.
    ASSERT_EQ(sim.platform, "Android");
    device_env simulated(sim);
    // Had this empty index been consulted, every resource would count as missing. Finding btn.png
    // shows that the disk was asked.
    simulated.app.write("index.jsn", R"({})");
    simulated.app.write("kobaltix_app/images/btn.png", "a");
    EXPECT_TRUE(simulated.utils().file_exists("kobaltix_app/images/btn.png"));
    EXPECT_EQ(simulated.utils().get_kobaltix_image_path("btn.png"), "kobaltix_app/images/btn.png");
}

// ---- figures from the sys section

class sys_figures : public ::testing::Test {
protected:
    sys_figures() { data().add_setting("sys", "", base_dir::caches, ""); }
    kx::mod_data& data() { return env.reg->get<kx::mod_data>(); }
    int64_t now_s() { return env.eng->clk().epoch_seconds(); }
    device_env env;
};

TEST(sys_figures_before_start_up, nothing_stored_reads_as_zero_and_the_table_height) {
    device_env env;
    EXPECT_EQ(env.utils().get_play_seconds(), 0);
    EXPECT_EQ(env.utils().get_max_level(), 0);
    // With no section to hold a stored height, the table decides, and it gives 100 for this
    // portrait content area of 640 by 1136.
    EXPECT_EQ(env.utils().get_smartbanner_height(), 100);
}

TEST_F(sys_figures, play_seconds_are_the_banked_ones_plus_the_running_stretch) {
    EXPECT_EQ(env.utils().get_play_seconds(), 0);
    data().set("sys", "playseconds", 120);
    // Without a time_session_start there is nothing to measure from, so only the banked seconds
    // count.
    EXPECT_EQ(env.utils().get_play_seconds(), 120);  // no stretch running
    // Right after a resume: the banked seconds, then one more for each second in front.
    data().set("sys", "time_session_start", now_s());
    EXPECT_EQ(env.utils().get_play_seconds(), 120);
    env.eng->virtual_time()->advance(1000);
    EXPECT_EQ(env.utils().get_play_seconds(), 121);
    env.eng->virtual_time()->advance(4500);
    // 5.5 seconds have passed since the start of the stretch and only the 5 whole ones count, so
    // 120 + 5 = 125. The later checks keep the same 5: the text "30" gives 35, and a null count is
    // taken as 0 and gives 5.
    EXPECT_EQ(env.utils().get_play_seconds(), 125);
    data().set("sys", "playseconds", "30");  // a count stored as text still counts
    EXPECT_EQ(env.utils().get_play_seconds(), 35);
    data().set("sys", "playseconds", nullptr);
    EXPECT_EQ(env.utils().get_play_seconds(), 5);
}

TEST_F(sys_figures, max_level_is_the_stored_one_or_zero) {
    EXPECT_EQ(env.utils().get_max_level(), 0);
    data().set("sys", "max_level", 7);
    EXPECT_EQ(env.utils().get_max_level(), 7);
    // Text is turned into a number here as well, so a level saved as "12" reads as 12.
    data().set("sys", "max_level", "12");
    EXPECT_EQ(env.utils().get_max_level(), 12);
}

TEST(sys_figures_banner, a_stored_banner_height_wins_on_every_device) {
    struct {
        platform::device_profile device;
        double w, h;
    } cases[] = {
        {profile("apple", "iPad4,1"), 1024, 768},
        {profile("google", "x", 7, 800, 1280), 800, 1280},
        {profile("samsung"), 640, 1136},
        {profile("amazon"), 1136, 640},
    };
    for (const auto& c : cases) {
        device_env env(c.device, c.w, c.h);
        auto& data = env.reg->get<kx::mod_data>();
        data.add_setting("sys", "", base_dir::caches, "");
        data.set("sys", "banner_height", 50);
        EXPECT_EQ(env.utils().get_smartbanner_height(), 50) << c.device.store;
    }
}

}  // namespace
