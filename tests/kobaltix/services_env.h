/*
 * Starts the framework on a virtual clock and lets a test reach the fakes that stand in for its
 * services. The constructor writes the app's files, builds the engine, puts the fakes in and only
 * then boots the framework, so the modules find the fakes from their first call. The app folder
 * belongs to one world, while the data folder is the caller's and must outlive it; that is how
 * saved state passes from one world to the next.
 */
#pragma once
// The framework started for real over a small app of its own, with the device's services
// played by fakes: the social-network plugin, the game network, the native alerts and HTTP.
// Worlds made one after another over the same data folder are restarts of one install.
#include "kobaltix/core/mod_data.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "support/device_fakes.h"
#include "support/http_fake.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kx_test {

// The store name also picks the config files: "apple" leads to appcfg_apple.jsn.
inline platform::device_profile phone(std::string store = "apple", std::string platform_name = "iPhone OS") {
    platform::device_profile d;
    d.environment = "device";
    d.platform = std::move(platform_name);
    d.store = std::move(store);
    return d;
}

// One run of the app, from start to shutdown. End one world before making the next over the same
// data, as a restart would.
struct services_world {
    services_world(const test::temp_dir& data, platform::device_profile profile, int64_t epoch_s = 1700000000,
                   const std::string& achievements = R"({"1": {"level": "3", "achievement_apple": "kx.a3",
        "achievement_google": "kx.g3", "achievement_amazon": "kx.z3"}, "2": {"level": 5, "achievement_apple": "kx.a5"}})") {
        std::string store = profile.store;
        app.write("kobaltix_app/dat/appcfg_" + store + ".jsn", R"({"ver": "1.0", "aid": 55, "facebook_id": "777", "fb_object_id": "555"})");
        app.write("kobaltix_app/dat/appparams_" + store + ".jsn", R"({"gamecenter_leadboard_id": "kx.board"})");
        app.write("kobaltix_app/dat/achievement.jsn", achievements);
        app.write("kobaltix_app/lang/lang.jsn", "{}");
        eng = std::make_unique<platform::engine>(std::make_unique<platform::virtual_clock>(epoch_s),
                                                 platform::file_system({app.path(), std::string(KX_SOURCE_DIR) + "/assets"},
                                                                       data.path()),
                                                 profile);
        auto fakes = test::put_device_fakes(*eng);
        dialogs = fakes.dialogs;
        social = fakes.social;
        games = fakes.games;
        auto h = std::make_unique<platform::fake_http_client>();
        // Taken before the move, because the engine owns the client afterwards. This pointer is
        // good only as long as eng lives.
        http = h.get();
        eng->set_http(std::move(h));
        reg = std::make_unique<kx::registry>(*eng);
        kx::register_framework_modules(*reg);
        kobaltix = kx::bootstrap(*reg);
        kobaltix->init();
        eng->system_event("applicationStart");
        eng->advance(50);
    }
    ~services_world() {
        // Taken down in reverse order of building: the registry was made on a reference to the
        // engine, so the engine goes last.
        kobaltix.reset();
        reg.reset();
        eng.reset();
    }
    kx::mod_data& data_store() { return reg->get<kx::mod_data>(); }
    nlohmann::json sys(const std::string& key) { return data_store().get("sys", key); }

    test::temp_dir app;
    std::unique_ptr<platform::engine> eng;
    platform::fake_native_dialogs* dialogs = nullptr;
    test::fake_social_plugin* social = nullptr;
    test::fake_game_network* games = nullptr;
    platform::fake_http_client* http = nullptr;
    std::unique_ptr<kx::registry> reg;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
};

}  // namespace kx_test
