#pragma once
// The share chooser: Facebook, Twitter or Instagram for a round, when the share was asked
// without a service. It hands its placeholders on to the round sharing of the game manager,
// with the kind of share it was opened for. Cancelling ends the share too: the result
// "cancelled" goes out as the framework's share event, so a screen waiting for the share
// (the guess scene's busy flag) is always released.
#include "game/game_screen.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace game {

class pop_share : public game_screen<kx::dlg_scene> {
public:
    static constexpr const char* module_name = "pop_share";
    // The kind a caller that names none shares as.
    static constexpr const char* default_kind = "guess";

    explicit pop_share(kx::registry& reg) : game_screen(reg) {}

    const nlohmann::json& params() const { return _params; }
    // The kind of the share: the params' "kind", else "guess".
    std::string kind() const;

    // A function that shows the share-error alert of the service (when its title and text
    // are both there) and then runs the caller's error handler.
    std::function<void()> onError(const std::string& service);
    // The caller's error handler, which a JSON table cannot carry.
    void set_params_on_error(std::function<void()> fn) { _params_on_error = std::move(fn); }

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;

private:
    std::optional<bool> hold_press() const override;
    void share_to(const std::string& service, const std::string& kind, nlohmann::json params);
    void cancel();
    void close();

    nlohmann::json _params = nlohmann::json::object();
    std::function<void()> _params_on_error;
    // A press ends the chooser; a second one while it slides away must not share again.
    bool _done = false;
};

}  // namespace game
