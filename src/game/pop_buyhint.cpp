#include "game/pop_buyhint.h"

#include "kobaltix/core/log.h"
#include "kobaltix/core/values.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/tui/mgr_tui.h"

namespace game {

namespace {

const hint_offer reveal_offer{"pop_buyreveal", "pop_buyreveal.tui", {{"lbl_title", "lbl_reveal_title"}},
                              "btn_free", true, "reveal", "buyfree", true, true, true};
const hint_offer remove_offer{"pop_buyremove", "pop_buyremove.tui", {{"lbl_title", "lbl_remove_title"}},
                              "btn_task", false, "remove", "", false, false, false};
const hint_offer skip_offer{"pop_buyskip",
                            "pop_buyskip.tui",
                            {{"lbl_title", "lbl_skip_title"},
                             {"lbl_free", "lbl_skip_share_facebook_price"},
                             {"lbl_shareto", "lbl_skip_share_facebook_desc"}},
                            nullptr, false, "", "", false, false, false};

}  // namespace

pop_buyreveal::pop_buyreveal(kx::registry& reg) : pop_buyhint(reg, reveal_offer) {}
pop_buyremove::pop_buyremove(kx::registry& reg) : pop_buyhint(reg, remove_offer) {}
pop_buyskip::pop_buyskip(kx::registry& reg) : pop_buyhint(reg, skip_offer) {}

kx::kobaltix_public& pop_buyhint::kobaltix() const { return *_reg.bound_as<kx::kobaltix_public>("kobaltix"); }

void pop_buyhint::create_scene(kx::scene_event&) {
    _root = _reg.get<kx::mgr_tui>().loadtui(_offer.layout_file, [this](kx::tui_event& e) { return on_press(e); },
                                            kx::tui_options{.protectedms = press_protection_ms});
    if (!_root) {
        _reg.get<kx::log>().error(std::string(_offer.module_name) + ": no layout");
        return;
    }
    view()->insert(_root->display());
    if (kx::text_or(kobaltix().get_app_params("lang")) == "arabic")
        for (const auto& [node, key] : _offer.arabic_texts)
            if (auto n = _root->find(node)) n->setText(_reg.get<kx::mgr_lang>().getString(key));
    if (_offer.task_button && _offer.free_button_check)
        if (auto b = _root->find(_offer.task_button)) b->obj()->visible = kobaltix().is_show_task_free_button();
    _listening = true;
}

bool pop_buyhint::on_press(kx::tui_event& ev) {
    if (ev.phase != "ended") return true;
    const std::string& id = ev.id();
    if (id == "btn_cancel" || id == "btn_close") {
        _reg.get<kx::mgr_audio>().playSound("click");
        close();
        if (_offer.offer_on_close) kobaltix().ad_task_show(*this, "btn_close", "buyclose");
    } else if (_offer.task_button && id == _offer.task_button) {
        if (_offer.task_click) _reg.get<kx::mgr_audio>().playSound("click");
        kobaltix().ad_task_show(*this, _offer.task_button_name, _offer.task_tag);
    }
    return true;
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
    if (_root) _root->tui_removeSelf();
    _root.reset();
}

}  // namespace game
