#pragma once
// What every screen and popup of the game stands on: the framework's modules it reaches,
// the rules of the build's game type, its layout and the presses of its buttons, and its
// lifetime, which every piece of delayed work it starts is keyed by and checks, so none of
// it touches the screen once the screen has gone.
//
//     class scn_hello : public game_screen<platform::scene> {
//     public:
//         explicit scn_hello(kx::registry& reg) : game_screen(reg) {}
//     protected:
//         void create_scene(platform::event&) override {
//             if (!load_layout("scn_hello.tui")) return;
//             click("btn_back", [this] { play_click(); go("scn_mainmenu", "fade", 200); });
//             later(500, [this] { node("lbl_hint")->obj()->visible = true; });
//         }
//         void destroy_scene(platform::event&) override { drop_layout(); }
//     };
//
// The kit is the same for the screens (platform::scene) and the popups (kx::dlg_scene);
// game_screen puts it beside either.
#include "game/round_rules.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/tui/tui_node.h"
#include "platform/core/display_object.h"
#include "platform/core/lifetime.h"
#include "platform/core/scheduler.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {
class kobaltix_public;
}

namespace game {

class mgr_game;

class screen_kit {
public:
    // How long a button ignores presses after one, unless the layout says otherwise.
    static constexpr int64_t press_protection_ms = 100;

    explicit screen_kit(kx::registry& reg) : _reg(reg) {}
    screen_kit(const screen_kit&) = delete;
    screen_kit& operator=(const screen_kit&) = delete;
    virtual ~screen_kit() = default;

    const kx::tui_node_ptr& root() const { return _root; }

protected:
    kx::kobaltix_public& kobaltix() const;
    mgr_game& game() const;
    // The build's game type, as the app info names it, and its rules.
    std::string gametype() const;
    const game_type_rules& rules() const { return rules_for_game_type(gametype()); }

    // ---- Lifetime
    // What the screen's timers and transitions are keyed by.
    platform::owner_ref owner() const { return _life.ref(); }
    const platform::lifetime& life() const { return _life; }
    // Ends the lifetime: nothing started so far runs any more, however long someone keeps
    // the object. The screens call it when they are destroyed.
    void end_life();
    // fn after ms (every ms, `iterations` times; 0: for ever), through the safe call, unless
    // the screen is gone by then.
    platform::timer_id later(int64_t ms, std::function<void()> fn, int iterations = 1);
    // A transition keyed by the screen; its on_complete runs only while the screen is there.
    platform::transition_id move(const platform::object_ptr& obj, platform::transition_params p);

    // ---- Scenes and sounds
    void go(const std::string& scene, const std::string& effect, int64_t time, nlohmann::json params = nullptr) const;
    void go(const scene_change& to, nlohmann::json params = nullptr) const;
    void play_click() const;

    // ---- Layout and presses
    // Loads the layout into `into` with the kit's press handler; logs "<name>: no layout"
    // and gives nothing when it cannot. No protection: the framework's own.
    kx::tui_node_ptr load_layout_into(platform::group& into, const std::string& file,
                                      std::optional<int64_t> protectedms);
    // Takes the layout off the screen.
    void drop_layout();
    // Has the framework prepare these layouts (those the build ships) in the frames to come,
    // so that the screen or popup that loads one next is built in a frame of the usual cost.
    void prepare_layouts(std::initializer_list<std::string_view> files) const;
    kx::tui_node_ptr node(const std::string& id) const { return _root ? _root->find(id) : nullptr; }
    void set_visible(const std::string& id, bool on) {
        if (_root) _root->set_child_visible(id, on);
    }
    // fn when the button `id` is released.
    void click(const std::string& id, std::function<void()> fn);
    // fn(n) when a button `prefix` + n is released (btn_key3: 3).
    void click_numbered(const std::string& prefix, std::function<void(int)> fn);
    // Asked before a release reaches the clicks: a value holds the press back and is what
    // the handler answers (true ends the event, false lets it through).
    virtual std::optional<bool> hold_press() const { return std::nullopt; }

    kx::registry& _reg;
    kx::tui_node_ptr _root;

private:
    bool on_press(kx::tui_event& ev);

    std::map<std::string, std::function<void()>> _clicks;
    std::vector<std::pair<std::string, std::function<void(int)>>> _numbered;
    platform::lifetime _life;
};

// A scene (platform::scene or kx::dlg_scene) with the kit beside it.
template <class Scene>
class game_screen : public Scene, public screen_kit {
public:
    using screen_kit::root;

protected:
    explicit game_screen(kx::registry& reg) : screen_kit(reg) {}

    // The kit's lifetime, not the dialog's display object, keys what the screen starts.
    using screen_kit::owner;

    // Loads the layout into the scene's view.
    kx::tui_node_ptr load_layout(const std::string& file,
                                 std::optional<int64_t> protectedms = press_protection_ms) {
        return load_layout_into(*Scene::view(), file, protectedms);
    }
};

}  // namespace game
