#pragma once
// The stage-complete popup: every round of the stage was played. It puts the stage back to
// its start as soon as it opens and offers to play it again (after a confirmation), to
// share the feat, or more games. Param: `stageid`.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"

#include <memory>

namespace kx {
class kobaltix_public;
}

namespace game {

class pop_congratulation : public kx::dlg_scene {
public:
    static constexpr const char* module_name = "pop_congratulation";
    static constexpr int64_t press_protection_ms = 100;
    // Outside right-to-left builds the confirmation waits for the press sound.
    static constexpr int64_t confirm_delay_ms = 200;

    explicit pop_congratulation(kx::registry& reg) : _reg(reg) {}

    const kx::tui_node_ptr& root() const { return _root; }
    // From a play-again press until its confirmation is answered; every press is ignored.
    bool busy() const { return _busy; }

    bool has_go_back() const override { return true; }
    void go_back() override;

protected:
    void create_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;

private:
    bool on_press(kx::tui_event& ev);
    void press_playagain();
    void confirm();
    void share();
    void reset_stage();

    kx::kobaltix_public& kobaltix() const;
    void click() const;

    kx::registry& _reg;
    kx::tui_node_ptr _root;
    int _stageid = 1;
    bool _busy = false;
    // The alert's answer can come after the dialog has closed; it checks this first.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace game
