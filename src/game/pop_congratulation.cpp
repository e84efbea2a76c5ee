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

kx::kobaltix_public& pop_congratulation::kobaltix() const { return *_reg.bound_as<kx::kobaltix_public>("kobaltix"); }

void pop_congratulation::click() const { _reg.get<kx::mgr_audio>().playSound("click"); }

void pop_congratulation::reset_stage() { _reg.get<mgr_game>(mgr_game::module_name).reset_stage(_stageid); }

void pop_congratulation::create_scene(kx::scene_event& ev) {
    kobaltix().ad_set_banner(*this, false, "game");
    _stageid = static_cast<int>(kx::integer_or(kx::field(kx::field(ev.data, "params"), "stageid"), 1));
    auto& tui = _reg.get<kx::mgr_tui>();
    _root = tui.loadtui("pop_congratulation.tui", [this](kx::tui_event& e) { return on_press(e); },
                        kx::tui_options{.protectedms = press_protection_ms});
    // The stage starts again whatever the player does next, the back key included.
    reset_stage();
    if (!_root) {
        _reg.get<kx::log>().error("pop_congratulation: no layout");
        return;
    }
    view()->insert(_root->display());
    _root->set_child_visible("btn_share", false);
}

bool pop_congratulation::on_press(kx::tui_event& ev) {
    if (ev.phase != "ended" || _busy) return true;
    const std::string& id = ev.id();
    if (id == "btn_playagain") {
        press_playagain();
    } else if (id == "btn_moregames") {
        click();
        kobaltix().ad_more_show(*this, "btn_moregames", "complete");
    } else if (id == "btn_facebook") {
        click();
        share();
    }
    return true;
}

void pop_congratulation::press_playagain() {
    click();
    _busy = true;
    if (kx::text_or(kobaltix().get_app_params("lang")) == "arabic") confirm();
    else after(_reg.engine().timers(), confirm_delay_ms, [this] { confirm(); });
}

void pop_congratulation::confirm() {
    auto& lang = _reg.get<kx::mgr_lang>();
    std::weak_ptr<int> alive = _alive;
    auto answer = [this, alive](const platform::event& ev) {
        if (alive.expired()) return;
        _busy = false;
        if (kx::text_or(kx::field(ev.data, "action")) != "clicked" || kx::integer_or(kx::field(ev.data, "index")) != 2)
            return;
        reset_stage();
        _reg.get<kx::mgr_popup>().hide(this);
    };
    _reg.engine().dialogs().show_alert(lang.getString("restartConfirmTitle"), lang.getString("restartConfirmContent"),
                                       {lang.getString("restartConfirmCancel"), lang.getString("restartConfirmYes")},
                                       std::move(answer));
}

void pop_congratulation::share() {
    _reg.get<mgr_game>(mgr_game::module_name).share_all_done(sceneName(), "facebook", _stageid);
}

void pop_congratulation::go_back() { _reg.get<kx::mgr_popup>().hideTop(); }

void pop_congratulation::destroy_scene(kx::scene_event&) {
    _alive.reset();
    if (_root) _root->tui_removeSelf();
    _root.reset();
}

}  // namespace game
