/*
 * Each test boots the framework in a scratch environment, steps a virtual clock, sends system and
 * key events, and checks what was stored or who took the key. Start() writes the shipped
 * configuration, bootstraps the facade on the environment's registry and runs init. Results are
 * then read mostly from the "sys" section, which holds the counters, dates and versions that
 * startup keeps. Files that init has to find must be on disk before start() is called.
 */
#include "fw_env.h"
#include "kobaltix/facade/kobaltix_private.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/core/mod_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using kx_test::fw_env;

// Tests share nothing, as gtest builds a new fixture for each of them. The environment stays empty
// until start() runs or the test makes it, which leaves room to place files first.
struct startup : ::testing::Test {
    std::unique_ptr<fw_env> env;
    std::shared_ptr<kx::kobaltix_public> kobaltix;

    // The device profile counts only when no environment exists yet; a test that made its own env
    // passes {} here and keeps its device.
    void start(platform::device_profile device = {}, kx::migration_callback migrate = {}) {
        if (!env) env = std::make_unique<fw_env>(device);
        // This must be written before init runs: the version turns up later as "ver_cur", and the
        // aid is read back through get_app_info.
        env->write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "2.0", "aid": 7})");
        kobaltix = kx::bootstrap(*env->reg);
        kobaltix->init(migrate);
    }
    // The module is looked up again on each call, so this still works after a test has replaced
    // env->reg.
    kx::mod_data& data() { return env->reg->get<kx::mod_data>(); }
    nlohmann::json sys(const std::string& key) { return data().get("sys", key); }
    void system(const std::string& type) { env->eng->system_event(type); }
    // Time passes with no frames run: the app is in the background or idle.
    void wait_s(int64_t s) { env->eng->virtual_time()->advance(s * 1000); }
};

// The counter goes up twice on a first launch: init brings it to 1 and applicationStart to 2. Code
// that compares opening counts has to allow for both.
TEST_F(startup, first_launch_counts_one_opening_then_the_start_event_a_second) {
    start();
    EXPECT_EQ(sys("open_times"), 1);
    EXPECT_EQ(sys("last_open_date"), "20231114");  // the test epoch, 2023-11-14 22:13:20 UTC
    system("applicationStart");
    EXPECT_EQ(sys("open_times"), 2);
    EXPECT_EQ(sys("appstarttime"), kx_test::test_epoch);
    EXPECT_EQ(sys("ver_cur"), "2.0");
}

// File names differ by section: ads carries store and device class, appparams the store alone, sys
// and levels neither. Levels also goes to documents instead of caches. A section gets its file
// when something is saved in it, so the three set() calls are needed before looking on disk.
TEST_F(startup, sections_are_made_with_the_stores_and_devices_file_names) {
    platform::device_profile tablet;
    tablet.store = "amazon";
    tablet.inches = 7.9;
    start(tablet);
    EXPECT_TRUE(data().has_section("achievement"));
    data().set("ads", "x", 1);
    data().set("appparams", "y", 2);
    data().set("levels", "level_config", nlohmann::json::object());
    auto caches = env->root / "data" / "caches";
    EXPECT_TRUE(std::filesystem::exists(caches / "ads_amazon_tablet.jsn"));
    EXPECT_TRUE(std::filesystem::exists(caches / "appparams_amazon.jsn"));
    EXPECT_TRUE(std::filesystem::exists(caches / "sys.jsn"));
    EXPECT_TRUE(std::filesystem::exists(env->root / "data" / "documents" / "levels.jsn"));
    EXPECT_FALSE(std::filesystem::exists(caches / "achievement.jsn"));  // never saved
}

// The limit is exclusive: 120 seconds away adds no session, 121 adds one. The 5 second step
// follows a long absence and adds nothing, so time away is measured per suspend and is not summed
// up.
TEST_F(startup, a_resume_after_more_than_120_seconds_is_a_new_session) {
    start();
    system("applicationStart");
    struct step {
        int away_s;
        int sessions_after;
    } steps[] = {{120, 0}, {121, 1}, {5, 0}, {600, 1}};
    for (auto s : steps) {
        // The steps share one running app and its counter keeps growing, so each step checks only
        // its own difference.
        auto before = sys("open_times").get<int>();
        system("applicationSuspend");
        wait_s(s.away_s);
        system("applicationResume");
        EXPECT_EQ(sys("open_times").get<int>() - before, s.sessions_after) << "away " << s.away_s << " s";
    }
}

// The total is 30 seconds at the suspend, which also stores it, stays 30 through the 1000 seconds
// away, and reaches 42 after 12 more in front. Those 1000 seconds are also long enough to open a
// new session, and the total outlives that.
TEST_F(startup, play_seconds_count_the_foreground_only) {
    start();
    auto& utils = env->reg->get<kx::mod_utils>();
    system("applicationStart");
    wait_s(30);
    EXPECT_EQ(utils.get_play_seconds(), 30);
    system("applicationSuspend");
    EXPECT_EQ(sys("playseconds"), 30);
    wait_s(1000);  // away: not counted
    system("applicationResume");
    EXPECT_EQ(utils.get_play_seconds(), 30);
    wait_s(12);
    EXPECT_EQ(utils.get_play_seconds(), 42);
}

TEST_F(startup, the_open_date_is_the_utc_day_whatever_the_local_zone) {
    // Local time in UTC+14 is already the next day at the test epoch.
    const char* old = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer that getenv returned; below,
    // the pointer is only tested for null.
    std::string saved = old ? old : "";
    setenv("TZ", "Pacific/Kiritimati", 1);
    // The C library takes up a changed TZ for its local time conversions here.
    tzset();
    start();
    EXPECT_EQ(sys("last_open_date"), "20231114");
    system("applicationStart");
    wait_s(3600);  // 23:13 UTC, same UTC day
    system("applicationSuspend");
    // More than 120 seconds away makes the resume a new session, so the date is written afresh.
    // The clock then stands at 23:15:21 UTC on the 14th, and the 3600 seconds further down carry
    // it to 00:15:21 on the 15th.
    wait_s(121);
    system("applicationResume");
    EXPECT_EQ(sys("last_open_date"), "20231114");
    system("applicationSuspend");
    wait_s(3600);  // past midnight UTC
    system("applicationResume");
    EXPECT_EQ(sys("last_open_date"), "20231115");
    // The zone belongs to the whole process, so later tests would inherit it. The checks above are
    // EXPECTs, which do not return on failure, so a failed one still reaches this restore.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(startup, old_settings_go_to_the_migration_callback_once) {
    env = std::make_unique<fw_env>();
    // An ofstream does not create folders, so the folder has to exist before the file is opened.
    std::filesystem::create_directories(env->root / "data" / "documents");
    std::ofstream(env->documents_file("settings.jsn")) << R"({"coins": 12})";
    std::vector<nlohmann::json> calls;
    auto migrate = [&](const nlohmann::json& ver, const nlohmann::json& old) { calls.push_back({ver, old}); };
    start({}, migrate);
    // This is an ASSERT because the lines below index calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0][0].is_null());
    EXPECT_EQ(calls[0][1]["coins"], 12);
    EXPECT_EQ(sys("old_setting_transfered"), true);
}

// The two runs share one environment and therefore its files, so the second run can find version
// 1.0 on disk. No settings.jsn exists here, which is why the second argument is null.
TEST_F(startup, a_new_version_hands_the_stored_one_to_the_migration_callback) {
    env = std::make_unique<fw_env>();
    {
        // A first run of version 1.0.
        env->write_resource("kobaltix_app/dat/appcfg_google.jsn", R"({"ver": "1.0"})");
        auto k = kx::bootstrap(*env->reg);
        k->init();
    }
    // A new registry stands for a restarted app: nothing held in the first run's modules carries
    // over, only what was saved. It needs the framework modules registered before start()
    // bootstraps on it.
    env->reg = std::make_unique<kx::registry>(*env->eng);
    kx::register_framework_modules(*env->reg);
    std::vector<nlohmann::json> calls;
    start({}, [&](const nlohmann::json& ver, const nlohmann::json& old) { calls.push_back({ver, old}); });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][0], "1.0");
    EXPECT_TRUE(calls[0][1].is_null());
    EXPECT_EQ(sys("ver_cur"), "2.0");
}

// The whole of start() is wrapped, so an exception leaving init would fail the test. Finding "2.0"
// afterwards shows that the new version is stored despite the throw.
TEST_F(startup, a_throwing_migration_callback_is_caught) {
    env = std::make_unique<fw_env>();
    std::filesystem::create_directories(env->root / "data" / "documents");
    std::ofstream(env->documents_file("settings.jsn")) << "{}";
    EXPECT_NO_THROW(start({}, [](const nlohmann::json&, const nlohmann::json&) { throw std::runtime_error("boom"); }));
    EXPECT_EQ(sys("ver_cur"), "2.0");
}

// A scene that counts its back presses, or has no back handler at all.
class back_scene : public platform::scene {
public:
    // The counter belongs to the test and is held by reference, so it must outlive the scene's use
    // of it.
    explicit back_scene(bool takes, int& presses) : _takes(takes), _presses(presses) {}
    bool has_go_back() const override { return _takes; }
    void go_back() override { ++_presses; }

private:
    bool _takes;
    int& _presses;
};

// The presses column is a running total, not a count per case: the one handled "up" raises it to 1
// and it stays there. In the last case the key is consumed although no handler ran.
TEST_F(startup, the_back_key_goes_to_the_scene_and_is_always_consumed_on_android) {
    start();
    int presses = 0;
    auto& scenes = env->eng->scenes();
    scenes.register_scene("with", [&] { return std::make_unique<back_scene>(true, presses); });
    scenes.register_scene("without", [&] { return std::make_unique<back_scene>(false, presses); });
    struct key_case {
        const char* scene;
        const char* key;
        const char* phase;
        bool consumed;
        int presses;
    } cases[] = {
        {"with", "back", "down", false, 0},
        {"with", "back", "up", true, 1},
        {"with", "volumeUp", "up", false, 1},
        {"without", "back", "up", true, 1},
    };
    for (auto& c : cases) {
        scenes.goto_scene(c.scene);
        // Frames have to run so that the scene change takes effect before the key arrives.
        env->eng->advance(34);
        EXPECT_EQ(env->eng->key_event(c.key, c.phase), c.consumed) << c.scene << " " << c.key << " " << c.phase;
        EXPECT_EQ(presses, c.presses);
    }
}

// A dialog that counts its back presses, or has no back handler at all.
class back_dialog : public kx::dlg_scene {
public:
    back_dialog(bool takes, int& presses) : _takes(takes), _presses(presses) {}
    bool has_go_back() const override { return _takes; }
    void go_back() override { ++_presses; }

private:
    bool _takes;
    int& _presses;
};

// The popup without a handler is shown first and the one with a handler after it, with no hiding
// in between. The first press reaches no counter, the second the newer popup, and the third the
// scene once all popups are hidden.
TEST_F(startup, an_open_popup_takes_the_back_key_before_the_scene) {
    start();
    int scene_presses = 0, popup_presses = 0;
    env->eng->scenes().register_scene("with", [&] { return std::make_unique<back_scene>(true, scene_presses); });
    env->eng->scenes().goto_scene("with");
    // The loop variable is captured by value, since the factories run after the loop has ended;
    // the counter is captured by reference so that both dialogs add to the same one.
    for (bool takes : {true, false})
        env->reg->define(takes ? "pop_takes" : "pop_deaf", [&popup_presses, takes](kx::registry&) {
            return std::make_shared<back_dialog>(takes, popup_presses);
        });
    auto& popups = env->reg->get<kx::mgr_popup>();
    popups.show("pop_deaf");
    env->eng->advance(100);
    EXPECT_TRUE(env->eng->key_event("back", "up"));
    EXPECT_EQ(scene_presses + popup_presses, 0);  // a popup without a back handler still keeps the key
    popups.show("pop_takes");
    env->eng->advance(100);
    EXPECT_TRUE(env->eng->key_event("back", "up"));
    EXPECT_EQ(popup_presses, 1);
    popups.hideAll();
    // Time has to run after hideAll() so that the popups have let go of the key before the next
    // press.
    env->eng->advance(1000);
    EXPECT_TRUE(env->eng->key_event("back", "up"));
    EXPECT_EQ(scene_presses, 1);
}

// False means the key was left to the platform, where the default device consumes the same event.
TEST_F(startup, apple_devices_have_no_back_key_listener) {
    platform::device_profile iphone;
    iphone.platform = "iPhone OS";
    iphone.store = "apple";
    start(iphone);
    EXPECT_FALSE(env->eng->key_event("back", "up"));
}

// A stored 0 comes back as 0 and is not taken for a missing value, while storing null makes the
// key read as null. The aid is the 7 that start() wrote into the configuration.
TEST_F(startup, facade_values_round_trip_and_app_info_reads_the_shipped_configuration) {
    start();
    kobaltix->set_app_value("Settings.Sound", 0);
    EXPECT_EQ(kobaltix->get_app_value("Settings.Sound"), 0);
    kobaltix->set_app_value("Settings.Sound", nullptr);
    EXPECT_TRUE(kobaltix->get_app_value("Settings.Sound").is_null());
    EXPECT_EQ(kobaltix->get_app_info("aid"), 7);
    kobaltix->share(1, 2, 3, 4, 5);  // kept empty
    kobaltix->task_show();
    EXPECT_FALSE(kobaltix->get_screen_show());
}

}  // namespace
