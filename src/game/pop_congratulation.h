#pragma once
// The stage-complete popup: every round of the stage was played. It puts the stage back to
// its start as soon as it opens and offers to play it again (after a confirmation), to
// share the feat, or more games. Param: `stageid`.
#include "game/game_screen.h"
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <memory>

namespace kx {
class kobaltix_public;
}

namespace game {

class pop_congratulation : public game_screen<kx::dlg_scene> {
public:
    static constexpr const char* module_name = "pop_congratulation";
    // Outside right-to-left builds the confirmation waits for the press sound.
    static constexpr int64_t confirm_delay_ms = 200;

    explicit pop_congratulation(kx::registry& reg) : game_screen(reg) {}

    // From a play-again press until its confirmation is answered; every press is ignored.
    bool busy() const { return _busy; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;

private:
    std::optional<bool> hold_press() const override;
    void press_playagain();
    void confirm();
    void share();
    void reset_stage();

    int _stageid = 1;
    bool _busy = false;
};

}  // namespace game
