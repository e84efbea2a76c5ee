/*
 * Builds the common ground for the ad network tests: the fake library and dialogs are handed to
 * the engine first, then the framework is started on top of them. Tests act through the short
 * helpers and keep plain pointers to fakes that the engine owns.
 */
#pragma once
// A started framework whose ads library is the fake that plays the ad networks' side, on a
// phone unless told otherwise, with native dialogs the test answers itself.
#include "fw_env.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/facade/bootstrap.h"
#include "kobaltix/res/mgr_lang.h"
#include "support/fake_ads_library.h"
#include "support/fake_native_dialogs.h"

#include <memory>
#include <string>

namespace kx_test {

class ads_library_env {
public:
    explicit ads_library_env(platform::device_profile device = on_device()) : env(std::move(device)) {
        auto lib = std::make_unique<test::fake_ads_library>();
        ads = lib.get();
        // The fake gets the engine's clock, so its notion of time moves only when a test advances
        // frames.
        ads->now = [this] { return env.eng->now(); };
        env.eng->set_ads(std::move(lib));
        auto dialogs = std::make_unique<platform::fake_native_dialogs>();
        alerts = dialogs.get();
        env.eng->set_dialogs(std::move(dialogs));
        kobaltix = kx::bootstrap(*env.reg);
        kobaltix->init();
    }
    kx::mod_data& data() { return env.reg->get<kx::mod_data>(); }
    // Runs after the framework's start, so a value must be set before the init() of the wrapper
    // that reads it.
    void app_param(const std::string& key, nlohmann::json value) { data().set("appparams", key, std::move(value)); }
    nlohmann::json sys(const std::string& key) { return data().get("sys", key); }
    std::string text(const char* key) { return env.reg->get<kx::mgr_lang>().getString(key); }
    int64_t now_s() { return env.eng->clk().epoch_seconds(); }
    // Suspend and resume follow each other with no time between them; timers started by the resume
    // still need an advance().
    void resume() {
        env.eng->system_event("applicationSuspend");
        env.eng->system_event("applicationResume");
    }

    fw_env env;
    test::fake_ads_library* ads = nullptr;
    platform::fake_native_dialogs* alerts = nullptr;
    std::shared_ptr<kx::kobaltix_public> kobaltix;
};

inline platform::device_profile in_simulator() {
    platform::device_profile d;
    d.environment = "simulator";
    return d;
}

inline platform::device_profile on_store(const std::string& store) {
    // Keeps the phone's profile and changes the store alone, so differences between stores are not
    // mixed with others.
    auto d = on_device();
    d.store = store;
    return d;
}

}  // namespace kx_test
