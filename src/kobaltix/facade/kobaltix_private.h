#pragma once
// The framework's start-up and its answers to the application's life: every service is
// initialised here in a fixed order, the data-store sections are made, older data migrated,
// sessions and play time kept over suspend and resume, and the back key routed.
#include "kobaltix/core/registry.h"
#include "platform/core/event.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace kx {

class ads_hub;
class log;
class mod_data;
class mod_utils;
class syscfg;

// Called when data of an older version is found: (stored version, nothing) after an
// update, or (nothing, the old settings file) on the first start after the old format.
using migration_callback = std::function<void(const nlohmann::json& old_version, const nlohmann::json& old_settings)>;

class kobaltix_private : public module {
public:
    static constexpr const char* module_name = "kobaltix.kobaltix_private";
    explicit kobaltix_private(registry& reg);
    ~kobaltix_private() override;

    // Seconds away after which a resume starts a new session.
    static constexpr int64_t new_session_after_s = 120;

    void init(const migration_callback& on_migrate = {});
    void transfer_init(const migration_callback& on_migrate);
    void _do_session_start();
    void onSystemCall(const platform::event& ev);
    // True when the key was consumed.
    bool onKey(const platform::event& ev);
    // The current scene, then every open popup; nothing in the game calls it.
    void dispatchEventtoSceneandPopup(platform::event& ev);
    // The hub the game bound as "mod_ads", else the framework's own.
    ads_hub& ads();
    // Applies the server's reply to the app request.
    void do_response(const nlohmann::json& reply);

private:
    int64_t now_s() const { return _engine.clk().epoch_seconds(); }
    std::string utc_date() const;
    void create_sections();

    registry& _reg;
    platform::engine& _engine;
    syscfg& _syscfg;
    mod_utils& _utils;
    mod_data& _data;
    log& _log;
    int64_t _time_session_start = 0;
    int64_t _time_suspend = 0;
    std::vector<platform::subscription> _listeners;  // on the engine's bus, removed with the module
};

}  // namespace kx
