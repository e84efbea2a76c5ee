#include "game/scn_info.h"

#include "game/mgr_game.h"
#include "kobaltix/core/log.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/values.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_gamenetworks.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"
#include "platform/services/engine.h"

namespace game {

namespace {

bool answered_with(const platform::event& ev, int index) {
    return kx::text_or(kx::field(ev.data, "action")) == "clicked" && kx::integer_or(kx::field(ev.data, "index")) == index;
}

}  // namespace

kx::kobaltix_public& scn_info::kobaltix() const { return *_reg.bound_as<kx::kobaltix_public>("kobaltix"); }
std::string scn_info::gametype() const { return kx::text_or(kobaltix().get_app_info("gametype")); }
bool scn_info::arabic() const { return kx::text_or(kobaltix().get_app_params("lang")) == "arabic"; }
void scn_info::click() const { _reg.get<kx::mgr_audio>().playSound("click"); }

void scn_info::show(const char* id, bool visible) {
    if (_root) _root->set_child_visible(id, visible);
}

void scn_info::create_scene(platform::event&) {
    kobaltix().ad_set_morecorner(*this, true, "settings");
    _root = _reg.get<kx::mgr_tui>().loadtui("scn_info.tui", [this](kx::tui_event& ev) { return on_press(ev); },
                                            kx::tui_options{.protectedms = press_protection_ms});
    if (!_root) {
        _reg.get<kx::log>().error("scn_info: no layout");
        return;
    }
    view()->insert(_root->display());
    place_content();
    show_info_text();
    show_switches();
    show_accounts();
    if (auto title = _root->find("lbl_setting")) {
        // Placed as a layout position, so that the label's own anchor centres it there.
        title->tui_pos = nlohmann::json::array({_reg.engine().content_width() / 2, title_y, 1});
        title->tui_updateLayout();
    }
    if (arabic()) translate_labels();
    set_console_trigger();
}

void scn_info::place_content() {
    auto bg = _root->find("bg_settings");
    if (bg) bg->obj()->y = top_y;
    if (auto content = _root->find("lbl_content"))
        content->obj()->y = top_y + (bg ? bg->obj()->height() : 0) + content_gap;
}

void scn_info::show_info_text() {
    auto content = _root->find("lbl_content");
    if (!content) return;
    nlohmann::json names = {{"app_name", kobaltix().get_app_info("target_name")},
                            {"ver", kobaltix().get_app_info("ver_string")}};
    std::string text = _reg.get<kx::mgr_lang>().getString("infoContent", names);
    if (!arabic()) {
        content->setText(text);
        return;
    }
    // Right to left: a text of its own over the label, which keeps its layout text.
    auto box = content->tui_contentSize();
    platform::text_style style;
    style.font = "HelveticaNeue";
    style.size = 30;
    style.box_width = box.width;
    style.box_height = box.height;
    style.align = platform::text_align::right;
    auto* parent = content->obj()->parent();
    if (!parent) return;
    auto rtl = parent->make<platform::text>(text, style);
    rtl->id = "lbl_content_rtl";
    rtl->x = content->obj()->x;
    rtl->y = content->obj()->y;
    rtl->anchor_x = content->obj()->anchor_x;
    rtl->anchor_y = content->obj()->anchor_y;
}

void scn_info::show_switches() {
    auto on = kobaltix().get_app_value("notification");
    show(on == false ? "btn_notificationson" : "btn_notificationsoff", false);
    bool sound_off = kx::to_number(kobaltix().get_app_value("Settings.Sound")) == 0.0;
    show(sound_off ? "btn_soundon" : "btn_soundoff", false);
}

void scn_info::show_accounts() {
    auto* social = _reg.bound_as<kx::mod_facebook>("mod_facebook");
    if (!social || !social->is_connected()) {
        show("btn_disconnect_fb", false);
        show("lbl_disconnect_fb", false);
    }
    if (_reg.get<kx::mod_utils>().get_target() == "apple") return;
    show("lbl_gamecenter", false);
    show("btn_gamecenter", false);
    // The disconnect entry takes the leaderboard's place, so no gap is left.
    auto take_place = [this](const char* id, const char* of) {
        auto node = _root->find(id);
        auto place = _root->find(of);
        if (node && place && node->obj()->visible) node->obj()->y = place->obj()->y;
    };
    take_place("btn_disconnect_fb", "btn_gamecenter");
    take_place("lbl_disconnect_fb", "lbl_gamecenter");
}

void scn_info::translate_labels() {
    auto& lang = _reg.get<kx::mgr_lang>();
    for (auto [id, key] : {std::pair{"lbl_sound", "lbl_sound"}, {"lbl_restart", "lbl_restart"},
                           {"lbl_notifications", "lbl_notification"}, {"lbl_setting", "lbl_setting"}})
        if (auto node = _root->find(id)) node->setText(lang.getString(key));
}

void scn_info::set_console_trigger() {
    auto trigger = _root->find("btn_admin");
    if (!trigger) return;
    // The testers' console counts the touches on it and takes every one, so they reach
    // nothing beneath it (on a player's build nothing opens).
    trigger->obj()->hit_testable = true;
    kobaltix().dbg_set_back_door_button(*trigger->obj());
}

bool scn_info::on_press(kx::tui_event& ev) {
    if (ev.phase != "ended" || _busy) return true;
    const std::string& id = ev.id();
    if (id == "btn_back") {
        click();
        back_to_menu();
    } else if (id == "btn_notificationsoff") {
        click();
        switch_reminders(true);
    } else if (id == "btn_notificationson") {
        click();
        switch_reminders(false);
    } else if (id == "btn_soundon") {
        switch_sound(false);
    } else if (id == "btn_soundoff") {
        switch_sound(true);
    } else if (id == "btn_restart") {
        click();
        ask_restart();
    } else if (id == "btn_disconnect_fb") {
        click();
        _busy = true;
        after_delay([this] { ask_disconnect(); });
    } else if (id == "btn_gamecenter") {
        click();
        press_leaderboard();
    }
    return true;
}

void scn_info::back_to_menu() {
    std::string type = gametype();
    bool slide = type == "boards" || type == "brazzel" || type == "zoomin";
    _reg.engine().scenes().goto_scene("scn_mainmenu", platform::scene_options{slide ? "fromRight" : "fade", 200, nullptr});
}

void scn_info::go_back() { back_to_menu(); }

void scn_info::switch_reminders(bool on) {
    show("btn_notificationsoff", !on);
    show("btn_notificationson", on);
    kobaltix().set_app_value("notification", on);
    if (!on) _reg.engine().notifications().cancel_all();
}

void scn_info::switch_sound(bool on) {
    show("btn_soundon", on);
    show("btn_soundoff", !on);
    kobaltix().set_app_value("Settings.Sound", on ? 1 : 0);
    // Stored first, so the click is heard when the sound comes on and not when it goes off.
    if (on) click();
}

void scn_info::after_delay(std::function<void()> fn) {
    std::weak_ptr<int> alive = _alive;
    _reg.engine().timers().after(alive, alert_delay_ms, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void scn_info::ask_restart() {
    auto& lang = _reg.get<kx::mgr_lang>();
    std::weak_ptr<int> alive = _alive;
    _reg.engine().dialogs().show_alert(lang.getString("restartConfirmTitle"), lang.getString("restartConfirmContent"),
                                       {lang.getString("restartConfirmCancel"), lang.getString("restartConfirmYes")},
                                       [this, alive](const platform::event& ev) {
                                           if (!alive.expired()) restartCallback(ev);
                                       });
}

void scn_info::restartCallback(const platform::event& ev) {
    if (!answered_with(ev, 2)) return;
    _reg.get<mgr_game>(mgr_game::module_name).reset_stage(1);
    _reg.engine().scenes().goto_scene("scn_guess", platform::scene_options{"fade", 200, nullptr});
}

void scn_info::ask_disconnect() {
    auto& lang = _reg.get<kx::mgr_lang>();
    std::weak_ptr<int> alive = _alive;
    _reg.engine().dialogs().show_alert(
        "", lang.getString("lbl_disconnect_fb_content"),
        {lang.getString("btn_disconnect_fb_yes"), lang.getString("btn_disconnect_fb_no")},
        [this, alive](const platform::event& ev) {
            if (alive.expired()) return;
            _busy = false;
            if (!answered_with(ev, 1)) return;
            if (auto* social = _reg.bound_as<kx::mod_facebook>("mod_facebook")) social->disconnect();
            show("btn_disconnect_fb", false);
            show("lbl_disconnect_fb", false);
        });
}

void scn_info::press_leaderboard() {
    auto* games = _reg.bound_as<kx::mgr_gamenetworks>("mgr_gamenetworks");
    if (games && games->showBoard()) return;
    _busy = true;
    std::weak_ptr<int> alive = _alive;
    after_delay([this, alive] {
        auto& lang = _reg.get<kx::mgr_lang>();
        _reg.engine().dialogs().show_alert(lang.getString("lbl_gamecenter_error_title"),
                                           lang.getString("lbl_gamecenter_error_content"),
                                           {lang.getString("btn_gamecenter_error")}, [this, alive](const platform::event&) {
                                               if (!alive.expired()) _busy = false;
                                           });
    });
}

void scn_info::destroy_scene(platform::event&) {
    _alive.reset();
    if (_root) _root->tui_removeSelf();
    _root.reset();
}

}  // namespace game
