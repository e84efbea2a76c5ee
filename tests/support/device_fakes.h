#pragma once
// The device's side of the services a screen or module reaches, put into an engine before
// the game starts: the native alerts, the social-network plugin and the game network, each
// a fake the test answers. The engine owns them; the pointers stay valid as long as it does.
#include "platform/services/engine.h"
#include "support/fake_game_network.h"
#include "support/fake_native_dialogs.h"
#include "support/fake_social_plugin.h"

#include <memory>

namespace test {

struct device_fakes {
    platform::fake_native_dialogs* dialogs = nullptr;
    fake_social_plugin* social = nullptr;
    fake_game_network* games = nullptr;
};

inline device_fakes put_device_fakes(platform::engine& eng) {
    device_fakes f;
    auto d = std::make_unique<platform::fake_native_dialogs>();
    f.dialogs = d.get();
    eng.set_dialogs(std::move(d));
    auto s = std::make_unique<fake_social_plugin>();
    f.social = s.get();
    eng.set_social(std::move(s));
    auto g = std::make_unique<fake_game_network>();
    f.games = g.get();
    eng.set_games(std::move(g));
    return f;
}

}  // namespace test
