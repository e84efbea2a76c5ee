/*
 * Builds one popup in three variants, each driven by a constant entry that picks the layout, the
 * texts replaced in Arabic, the task button and what closing does. Creation loads the layout,
 * wires the presses and only then starts listening for framework events; leaving or destroying the
 * scene stops that. Cancel, close and a finished task end in the same guarded close, which hides
 * the popup once.
 */
#include "game/pop_buyhint.h"

#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/res/mgr_lang.h"

namespace game {

namespace {

// The last three flags are, in order: free_button_check, offer_on_close, closes_on_task_done. A
// popup keeps a reference to its entry, so the entries must outlive the popups, as these constants
// do.
const hint_offer reveal_offer{"pop_buyreveal.tui", {{"lbl_title", "lbl_reveal_title"}},
                              "btn_free", true, "reveal", "buyfree", true, true, true};
const hint_offer remove_offer{"pop_buyremove.tui", {{"lbl_title", "lbl_remove_title"}},
                              "btn_task", false, "remove", "", false, false, false};
// With a null task button, add_clicks stops after the two closing buttons and never reads the
// empty name and tag.
const hint_offer skip_offer{"pop_buyskip.tui",
                            {{"lbl_title", "lbl_skip_title"},
                             {"lbl_free", "lbl_skip_share_facebook_price"},
                             {"lbl_shareto", "lbl_skip_share_facebook_desc"}},
                            nullptr, false, "", "", false, false, false};

}  // namespace

pop_buyreveal::pop_buyreveal(kx::registry& reg) : pop_buyhint(reg, reveal_offer) {}
pop_buyremove::pop_buyremove(kx::registry& reg) : pop_buyhint(reg, remove_offer) {}
pop_buyskip::pop_buyskip(kx::registry& reg) : pop_buyhint(reg, skip_offer) {}

void pop_buyhint::create_scene(kx::scene_event&) {
    // Without a layout nothing is wired and _listening stays false, so on_event ignores what
    // arrives.
    if (!load_layout(_offer.layout_file)) return;
    if (kx::text_or(kobaltix().get_app_params("lang")) == "arabic")
        for (const auto& [id, key] : _offer.arabic_texts)
            if (auto n = node(id)) n->setText(_reg.get<kx::mgr_lang>().getString(key));
    if (_offer.task_button && _offer.free_button_check)
        set_visible(_offer.task_button, kobaltix().is_show_task_free_button());
    add_clicks();
    _listening = true;
}

void pop_buyhint::add_clicks() {
    // The popup is asked to hide before the task offer comes up.
    auto cancel = [this] {
        play_click();
        close();
        if (_offer.offer_on_close) kobaltix().ad_task_show(*this, "btn_close", "buyclose");
    };
    click("btn_cancel", cancel);
    click("btn_close", cancel);
    if (!_offer.task_button) return;
    click(_offer.task_button, [this] {
        if (_offer.task_click) play_click();
        kobaltix().ad_task_show(*this, _offer.task_button_name, _offer.task_tag);
    });
}

void pop_buyhint::close() {
    // The cancel button and a reward may both ask at once: the popup goes once.
    if (_closing) return;
    _closing = true;
    kx::popup_options opts;
    opts.effect = "fromRight";
    _reg.get<kx::mgr_popup>().hide(this, opts);
}

bool pop_buyhint::on_event(platform::event& ev) {
    if (!_listening || !_offer.closes_on_task_done) return false;
    if (ev.name == "kobaltixEvent" && ev.phase == "kad" && kx::text_or(kx::field(ev.data, "type")) == "task_done")
        close();
    return false;
}

void pop_buyhint::exit_scene(kx::scene_event&) { _listening = false; }

void pop_buyhint::destroy_scene(kx::scene_event&) {
    _listening = false;
    end_life();
    drop_layout();
}

}  // namespace game
