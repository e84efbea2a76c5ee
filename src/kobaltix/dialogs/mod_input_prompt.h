#pragma once
// The text prompt, dialog "kobaltix.mod_input_prompt": a panel with a title, a message, a
// one-line text field and the buttons "Ok" and "Cancel", built in code. The console and
// the redeem codes ask their one line through it, as a modal dialog over an invisible
// background:
//
//     kx::prompt_params p;
//     p.title = "Redeem";
//     p.msg = "Enter redeem code";
//     p.onOk = [](const std::string& code) { ... };
//     reg.get<kx::input_prompts>().show(p);
//
// The answer comes once the dialog has faded out (10 ms), never during the press. While
// it is open the back key does nothing. The field is not part of the dialog's view: on a
// device it is a native field above everything, so the dialog takes it away itself.
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/tui/ui_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kx {

class mgr_popup;

struct prompt_params {
    std::string title;
    std::string msg;
    std::function<void(const std::string&)> onOk;  // none: the text goes to the debug log
    std::function<void()> onCancel;
};

// Opens prompts and keeps their callbacks until the dialog claims them (callbacks cannot
// travel in the dialog's JSON params).
class input_prompts : public module {
public:
    static constexpr const char* module_name = "kobaltix.input_prompts";
    static constexpr const char* dialog_name = "kobaltix.mod_input_prompt";

    explicit input_prompts(registry& reg) : _reg(reg) {}

    // Modal, over a background of opacity 0, no effect.
    void show(prompt_params params);
    prompt_params claim(const nlohmann::json& id);
    mgr_popup* popups();

private:
    registry& _reg;
    int64_t _next_id = 1;
    std::map<int64_t, prompt_params> _waiting;
};

class mod_input_prompt : public dlg_scene {
public:
    static constexpr double panel_width = 550, panel_height = 340;
    static constexpr int64_t fade_ms = 10;
    static constexpr const char* field_font = "AmericanTypewriter-Bold";

    explicit mod_input_prompt(registry& reg);

    std::shared_ptr<platform::group> alertGroup;
    text_field_ptr inputText;
    std::string strInputText;
    std::string exitByButtonName;

    // Takes the keyboard away from the field and removes the field.
    void clearRes();

protected:
    void create_scene(scene_event& ev) override;
    void did_exit_scene(scene_event& ev) override;
    void destroy_scene(scene_event& ev) override;

private:
    void build_buttons(double panel_x, double panel_y);
    bool on_button(platform::event& ev);

    registry& _reg;
    prompt_params _params;
    std::shared_ptr<platform::group> _buttons;
};

}  // namespace kx
