/*
 * Puts the stage back to its start on opening, then turns a play-again press into an alert whose
 * second button resets the stage once more and closes the popup. The busy flag set by that press
 * makes hold_press hold back further presses until the alert's answer clears it. The alert's
 * answer goes through the life guard, and destroy_scene ends that life before it drops the layout.
 */
#include "game/pop_congratulation.h"

#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

namespace game {

void pop_congratulation::reset_stage() { _reg.get<mgr_game>(mgr_game::module_name).reset_stage(_stageid); }

void pop_congratulation::create_scene(kx::scene_event& ev) {
    kobaltix().ad_set_banner(*this, false, "game");
    _stageid = static_cast<int>(kx::integer_or(kx::field(kx::field(ev.data, "params"), "stageid"), 1));
    load_layout("pop_congratulation.tui");
    // The stage starts again whatever the player does next, the back key included.
    reset_stage();
    // Without a layout there are no buttons to wire, but the reset has been done by then.
    if (!_root) return;
    _root->set_child_visible("btn_share", false);
    click("btn_playagain", [this] { press_playagain(); });
    click("btn_moregames", [this] {
        play_click();
        kobaltix().ad_more_show(*this, "btn_moregames", "complete");
    });
    click("btn_facebook", [this] {
        play_click();
        share();
    });
}

std::optional<bool> pop_congratulation::hold_press() const {
    if (_busy) return true;
    return std::nullopt;
}

void pop_congratulation::press_playagain() {
    play_click();
    _busy = true;
    if (kx::text_or(kobaltix().get_app_params("lang")) == "arabic") confirm();
    else after(_reg.engine().timers(), confirm_delay_ms, [this] { confirm(); });
}

void pop_congratulation::confirm() {
    auto& lang = _reg.get<kx::mgr_lang>();
    auto answer = life().guard([this](const platform::event& ev) {
        // Cleared before the answer is examined, so a cancel frees the buttons too.
        _busy = false;
        // The index counts from 1 in the order of the labels below: 1 is cancel, 2 is yes.
        if (kx::text_or(kx::field(ev.data, "action")) != "clicked" || kx::integer_or(kx::field(ev.data, "index")) != 2)
            return;
        reset_stage();
        _reg.get<kx::mgr_popup>().hide(this);
    });
    _reg.engine().dialogs().show_alert(lang.getString("restartConfirmTitle"), lang.getString("restartConfirmContent"),
                                       {lang.getString("restartConfirmCancel"), lang.getString("restartConfirmYes")},
                                       std::move(answer));
}

void pop_congratulation::share() {
    _reg.get<mgr_game>(mgr_game::module_name).share_all_done(sceneName(), "facebook", _stageid);
}

void pop_congratulation::go_back() { _reg.get<kx::mgr_popup>().hideTop(); }

void pop_congratulation::destroy_scene(kx::scene_event&) {
    end_life();
    drop_layout();
}

}  // namespace game
