#pragma once
// The alert dialog, module "kobaltix.scene_alert": the framework's in-app message box. It
// is built from the framework layout "kobaltix_alert.tui", which holds the labels
// "lbl_title" and "lbl_content", the buttons "btn_1", "btn_2" and "btn_3" and their
// captions "lbl_1", "lbl_2" and "lbl_3". One text shows "btn_3" alone; two texts show the
// pair "btn_1" and "btn_2"; three stand in one row, "btn_1", "btn_3", "btn_2". The panel
// is as tall as its texts need: a notice without a title has no title band.
//
// Its params (see mod_alert.h): `title`, `content`, `buttons` (the texts) and `onComplete`
// (the number under which mod_alert keeps the callback). A press closes the dialog and
// then calls the callback at once, so the callback runs before the dialog has left and
// before the screen beneath hears "overlayEnded".
#include "kobaltix/dialogs/dlg_scene.h"
#include "kobaltix/dialogs/mod_alert.h"
#include "kobaltix/tui/tui_node.h"

#include <string>
#include <vector>

namespace kx {

class mgr_popup;
class mod_utils;

class scene_alert : public dlg_scene {
public:
    static constexpr const char* layout_file = "kobaltix_alert.tui";
    // A second tap this soon after an accepted one is taken for a bounce of the finger.
    static constexpr int64_t protectedms = 500;
    // Three buttons in one row: the space kept from the panel's edges and between buttons.
    static constexpr double row_margin = 20;
    static constexpr double row_gap = 10;
    // The text's room never shrinks below this many lines, so a one-line notice keeps some air.
    static constexpr int min_content_lines = 2;
    // Kept free under the text's last line, above the buttons.
    static constexpr double content_gap = 16;

    explicit scene_alert(registry& reg);

    size_t buttons_num() const { return _buttons_num; }
    const tui_node_ptr& root() const { return _root; }

    // The back key answers as the first button (the game's "Cancel"); with three texts,
    // as the second.
    bool has_go_back() const override { return true; }
    void go_back() override;

    // Closes the dialog and reports the index. Only the first answer counts: a tap and
    // the back key may both arrive while the dialog is on its way out.
    void dispatchComplete(int index);

protected:
    void create_scene(scene_event& ev) override;
    void destroy_scene(scene_event& ev) override;

private:
    bool on_layout_event(tui_event& ev);
    void set_text(const std::string& id, const std::string& text);
    void fit_panel(bool titled);
    void show_buttons(const std::vector<std::string>& texts);
    void answer_with(const std::string& button_id, int index, const std::string& text);
    void set_in_one_row();
    void play_click();
    mgr_popup* popups();

    registry& _reg;
    mod_utils& _utils;
    tui_node_ptr _root;
    size_t _buttons_num = 0;
    alert_callback _onComplete;
    bool _answered = false;
};

}  // namespace kx
