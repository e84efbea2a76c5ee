#pragma once
// The hint offer popups: shown when a hint counter is empty, they offer the framework's
// free-coin tasks instead. One family of three dialogs, each its own module with its own
// layout: "pop_buyreveal" (a letter), "pop_buyremove" (wrong keys) and "pop_buyskip" (the
// round). They differ only in their table entry below.
//
// The layouts hold no video or share button for a single hint: a video is one of the
// tasks of the task list, which pays coins, and coins buy every hint.
#include "game/game_screen.h"
#include "kobaltix/dialogs/dlg_scene.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

struct hint_offer {
    const char* layout_file;
    // Node and string of each text the "arabic" build replaces.
    std::vector<std::pair<const char*, const char*>> arabic_texts;
    const char* task_button;  // null: none
    bool task_click;          // the task button plays "click"
    const char* task_button_name;
    const char* task_tag;     // "": the task list itself
    bool free_button_check;   // the task button shows only when the free button may
    bool offer_on_close;      // closing offers a task ("btn_close", "buyclose")
    bool closes_on_task_done;
};

class pop_buyhint : public game_screen<kx::dlg_scene> {
public:
    pop_buyhint(kx::registry& reg, const hint_offer& offer) : game_screen(reg), _offer(offer) {}

    // None of them answers the back key: it leaves the popup in place.
    bool has_go_back() const override { return true; }
    void go_back() override {}

protected:
    void create_scene(kx::scene_event& ev) override;
    void exit_scene(kx::scene_event& ev) override;
    void destroy_scene(kx::scene_event& ev) override;
    bool on_event(platform::event& ev) override;

private:
    void add_clicks();
    void close();

    const hint_offer& _offer;
    bool _listening = false;
    bool _closing = false;
};

class pop_buyreveal : public pop_buyhint {
public:
    static constexpr const char* module_name = "pop_buyreveal";
    explicit pop_buyreveal(kx::registry& reg);
};

class pop_buyremove : public pop_buyhint {
public:
    static constexpr const char* module_name = "pop_buyremove";
    explicit pop_buyremove(kx::registry& reg);
};

class pop_buyskip : public pop_buyhint {
public:
    static constexpr const char* module_name = "pop_buyskip";
    explicit pop_buyskip(kx::registry& reg);
};

}  // namespace game
