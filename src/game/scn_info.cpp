/*
 * Runs the settings screen: sound and reminder switches, restart, disconnecting the social
 * account, the leaderboard and the way back to the menu. create_scene loads the layout, wires the
 * buttons and then shows the stored state by hiding the nodes that do not apply. Each switch is a
 * pair of buttons of which one is seen, and a press swaps them and stores the new value. Restart
 * and disconnect go through an alert whose callback does the work, and the slower dialogs hold
 * _busy from the press until they are answered.
 */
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

// Index counts the alert's buttons from 1 in the order they were passed. An alert closed without a
// button press does not report "clicked" and so matches no index.
bool answered_with(const platform::event& ev, int index) {
    return kx::text_or(kx::field(ev.data, "action")) == "clicked" && kx::integer_or(kx::field(ev.data, "index")) == index;
}

}  // namespace

bool scn_info::arabic() const { return kx::text_or(kobaltix().get_app_params("lang")) == "arabic"; }

void scn_info::create_scene(platform::event&) {
    kobaltix().ad_set_morecorner(*this, true, "settings");
    // The steps below look up nodes through _root, so without a layout none of them is run.
    if (!load_layout("scn_info.tui")) return;
    add_clicks();
    // Must come before show_info_text, whose right-to-left text copies the position the label has
    // at that moment.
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
    // The text starts below the panel: a top_y of 100, a panel 300 high and a gap of 20 would put
    // it at 420. Without a panel its height counts as 0.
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

// This hides one button of each pair and shows none, so it relies on the layout having both
// visible at the start.
void scn_info::show_switches() {
    auto on = kobaltix().get_app_value("notification");
    // Reminders count as on unless false was stored, so a player who never touched the switch sees
    // the "on" button.
    set_visible(on == false ? "btn_notificationson" : "btn_notificationsoff", false);
    bool sound_off = kx::to_number(kobaltix().get_app_value("Settings.Sound")) == 0.0;
    set_visible(sound_off ? "btn_soundon" : "btn_soundoff", false);
}

// The order matters: the disconnect entry is hidden first when there is no connection, and
// take_place then moves just what is still visible.
void scn_info::show_accounts() {
    auto* social = _reg.bound_as<kx::mod_facebook>("mod_facebook");
    if (!social || !social->is_connected()) {
        set_visible("btn_disconnect_fb", false);
        set_visible("lbl_disconnect_fb", false);
    }
    // On this target the leaderboard entry stays, so there is no place to fill.
    if (_reg.get<kx::mod_utils>().get_target() == "apple") return;
    set_visible("lbl_gamecenter", false);
    set_visible("btn_gamecenter", false);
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
    // Pairs of node id and string key. They are mostly alike, but the node lbl_notifications uses
    // the key lbl_notification, so one cannot be derived from the other.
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

void scn_info::add_clicks() {
    click("btn_back", [this] {
        play_click();
        back_to_menu();
    });
    // The buttons are named for the state they show, not for what they do: pressing the "off" one
    // switches reminders on. The sound pair works the same way.
    click("btn_notificationsoff", [this] {
        play_click();
        switch_reminders(true);
    });
    click("btn_notificationson", [this] {
        play_click();
        switch_reminders(false);
    });
    // No click is played here, unlike in the other handlers, because switch_sound decides whether
    // one should be heard.
    click("btn_soundon", [this] { switch_sound(false); });
    click("btn_soundoff", [this] { switch_sound(true); });
    click("btn_restart", [this] {
        play_click();
        ask_restart();
    });
    click("btn_disconnect_fb", [this] {
        play_click();
        // Set before the delay, so the time between the press and the alert is covered as well;
        // the alert's callback clears it.
        _busy = true;
        after_delay([this] { ask_disconnect(); });
    });
    click("btn_gamecenter", [this] {
        play_click();
        press_leaderboard();
    });
}

void scn_info::back_to_menu() { go(rules().settings_back); }

void scn_info::go_back() { back_to_menu(); }

void scn_info::switch_reminders(bool on) {
    set_visible("btn_notificationsoff", !on);
    set_visible("btn_notificationson", on);
    kobaltix().set_app_value("notification", on);
    // Switching off also drops the notifications already scheduled. Switching on just stores the
    // choice and schedules nothing here.
    if (!on) _reg.engine().notifications().cancel_all();
}

void scn_info::switch_sound(bool on) {
    set_visible("btn_soundon", on);
    set_visible("btn_soundoff", !on);
    // Stored as the number 1 or 0, which show_switches compares with 0; the guess scene reads the
    // same value to decide whether to vibrate.
    kobaltix().set_app_value("Settings.Sound", on ? 1 : 0);
    // Stored first, so the click is heard when the sound comes on and not when it goes off.
    if (on) play_click();
}

void scn_info::after_delay(std::function<void()> fn) { later(alert_delay_ms, std::move(fn)); }

void scn_info::ask_restart() {
    auto& lang = _reg.get<kx::mgr_lang>();
    _reg.engine().dialogs().show_alert(lang.getString("restartConfirmTitle"), lang.getString("restartConfirmContent"),
                                       {lang.getString("restartConfirmCancel"), lang.getString("restartConfirmYes")},
                                       life().guard([this](const platform::event& ev) { restartCallback(ev); }));
}

void scn_info::restartCallback(const platform::event& ev) {
    // Cancel is the first button of this alert and Yes the second, hence 2.
    if (!answered_with(ev, 2)) return;
    // The stage is reset before the scene change, so the guess scene is entered with the reset
    // already done.
    _reg.get<mgr_game>(mgr_game::module_name).reset_stage(1);
    _reg.engine().scenes().goto_scene("scn_guess", platform::scene_options{"fade", 200, nullptr});
}

void scn_info::ask_disconnect() {
    auto& lang = _reg.get<kx::mgr_lang>();
    _reg.engine().dialogs().show_alert(
        "", lang.getString("lbl_disconnect_fb_content"),
        {lang.getString("btn_disconnect_fb_yes"), lang.getString("btn_disconnect_fb_no")},
        life().guard([this](const platform::event& ev) {
            // Cleared for any answer, before the answer is looked at; clearing it after the test
            // would leave the screen busy when the player says no.
            _busy = false;
            // Here Yes is the first button, the reverse of the restart alert, so the index to
            // match is 1.
            if (!answered_with(ev, 1)) return;
            if (auto* social = _reg.bound_as<kx::mod_facebook>("mod_facebook")) social->disconnect();
            set_visible("btn_disconnect_fb", false);
            set_visible("lbl_disconnect_fb", false);
        }));
}

void scn_info::press_leaderboard() {
    auto* games = _reg.bound_as<kx::mgr_gamenetworks>("mgr_gamenetworks");
    // A manager that is not bound and a board that could not be shown are treated alike: both lead
    // to the error alert, with _busy held until it is closed.
    if (games && games->showBoard()) return;
    _busy = true;
    after_delay([this] {
        auto& lang = _reg.get<kx::mgr_lang>();
        _reg.engine().dialogs().show_alert(lang.getString("lbl_gamecenter_error_title"),
                                           lang.getString("lbl_gamecenter_error_content"),
                                           {lang.getString("btn_gamecenter_error")},
                                           life().guard([this](const platform::event&) { _busy = false; }));
    });
}

void scn_info::destroy_scene(platform::event&) {
    // Ended before the layout is dropped, because the callbacks made through life().guard work on
    // nodes of that layout.
    end_life();
    drop_layout();
}

}  // namespace game
