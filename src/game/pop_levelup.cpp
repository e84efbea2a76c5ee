/*
 * Pays one of two rewards as it opens, chosen by the game type's level_rewards rule: coins for a
 * finished pack, or a hint for a new level group. The books are written inside create_scene and
 * the delayed animations just show the result, so closing the popup early costs the player
 * nothing. Ids of pending timers and flights are kept in fields for destroy_scene to cancel.
 * Continue hides the popup and leaves the scene change to a delayed call that works without the
 * dialog.
 */
#include "game/pop_levelup.h"

#include "game/mgr_game.h"
#include "game/scn_guess.h"
#include "game/reward_host.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace game {

namespace {

// The same coin the round-complete popup flies.
constexpr const char* coin_picture = "images/spr_reward_coin.png";

void change_scene(kx::registry& reg, const scene_change& to) {
    reg.engine().scenes().goto_scene(std::string(to.scene), {std::string(to.effect), to.time, nullptr});
}

// After continue: the popup has closed by now, so this holds the registry alone.
void continue_from(kx::registry& reg, const game_type_rules& rules, int stageid) {
    auto& g = reg.get<mgr_game>(mgr_game::module_name);
    if (rules.level_rewards) {
        // After the last level there is no round to play: the guess scene beneath goes to
        // the main menu's all-done state itself.
        if (g.getCurRoundObj(stageid)) change_scene(reg, rules.levelup_continue);
        return;
    }
    // These game types start the pack over: its current level goes back to the first one. A stage
    // without a first level keeps the current level it has.
    change_scene(reg, rules.levelup_continue);
    if (auto first = g.get_stage_first_levelid(stageid)) g.set_cur_levelid_of_stage(stageid, *first);
}

}  // namespace

void pop_levelup::create_scene(kx::scene_event& ev) {
    kobaltix().ad_set_banner(*this, true, "game");
    const auto& params = kx::field(ev.data, "params");
    _stageid = static_cast<int>(kx::integer_or(kx::field(params, "stageid"), 1));
    _from_scene = kx::text_or(kx::field(params, "fromScene"));
    // A failed layout leaves before the owed-popup mark is cleared and before anything is paid.
    if (!load_layout("pop_levelup.tui")) return;
    click("btn_continue", [this] { press_continue(); });
    _reg.get<kx::mgr_audio>().playSound("levelup");
    game().clear_pack_should_showlevelup(_stageid);
    show_pack_picture();
    // Hidden for both kinds of reward; pay_pack_reward shows it again once it knows the pack is
    // still unpaid.
    _root->set_child_visible("spr_level_reward", false);
    // The smart banner's height is a first assumption; on_event moves the button when a banner
    // reports its own.
    place_continue(_reg.get<kx::mod_utils>().get_smartbanner_height());
    if (rules().level_rewards) pay_level_reward();
    else pay_pack_reward();
}

void pop_levelup::show_pack_picture() {
    auto info = _reg.get<kx::mgr_level>().get_stage_info(_stageid);
    auto frame = _root->find("grp_image");
    // A missing stage, frame or picture leaves the popup without its image, and the reward is
    // still paid.
    if (!info || !frame || !frame->content_group()) return;
    auto picture = _reg.get<kx::mgr_res>().newImage(level_up_picture(rules(), info->title));
    if (!picture) return;
    picture->id = "spr_image";
    auto box = frame->tui_contentSize();
    picture->x = box.width / 2;
    picture->y = box.height / 2;
    frame->content_group()->insert(picture);
    if (!rules().levelup_picture_fits) return;
    // The squarer screens leave less room above the reward.
    double h = _reg.engine().content_height();
    if (h > 1000 && h <= 1024) picture->x_scale = picture->y_scale = 0.9;
    else if (h < 1000) picture->x_scale = picture->y_scale = 0.8;
    if (h <= 1024) picture->y -= 10;
    // The frame and the rays around the picture follow it, so it never swims in its frame.
    for (const char* id : {"spr_frame", "spr_rays"})
        if (auto around = _root->find(id)) {
            around->obj()->x_scale = around->obj()->y_scale = picture->x_scale;
            if (h <= 1024) around->obj()->y -= 10;
        }
}

void pop_levelup::place_continue(double banner_height) {
    auto btn = _root ? _root->find("btn_continue") : nullptr;
    if (!btn) return;
    // Worked out from the screen's bottom each time, so repeated banner events do not add up. A
    // 1024 high screen, an 80 high button and a 90 high banner give y = 854.
    btn->obj()->y = _reg.engine().content_height() - btn->obj()->height() - banner_height;
}

void pop_levelup::pay_pack_reward() {
    // A pack that is already paid shows no reward line and starts no coins.
    if (game().is_stage_cleard(_stageid)) return;
    nlohmann::json param = kobaltix().get_app_params("levelup_reward");
    // An absent or unusable setting counts as 0, and just the unusable one is logged. The pack is
    // then still marked as paid, with "+0" on the label.
    int64_t reward = kx::to_amount(param).value_or(0);
    if (!param.is_null() && !kx::to_amount(param)) _reg.get<kx::log>().error("pop_levelup: levelup_reward is no amount", param);
    // The coins and the pack's paid mark stand or fall together, or a kill between them
    // would pay the pack again.
    kx::mod_data::unit books(_reg.get<kx::mod_data>());
    _root->set_child_visible("spr_level_reward", true);
    if (auto lbl = _root->find("lbl_reward")) lbl->setText("+" + std::to_string(reward));
    kobaltix().iap_inc_var("point", reward);
    auto coins = _root->find("grp_coin");
    if (auto* g = coins ? coins->content_group() : nullptr) {
        auto& res = _reg.get<kx::mgr_res>();
        // The number of coins drawn is capped, not the amount paid: a reward of 3 draws three
        // coins, a reward of 20 draws five.
        for (int64_t i = 0; i < std::min<int64_t>(reward, max_flying_coins); ++i) {
            auto coin = res.newImage(coin_picture);
            if (!coin) break;
            coin->x_scale = coin->y_scale = coin_scale;
            coin->x = coin->width() / 4;
            // Invisible until fly_coins starts the flight.
            coin->alpha = 0;
            g->insert(coin);
        }
    }
    game().set_stage_cleard(_stageid);
    // Comes after the coins are inserted, because the redraw time is worked out from the group's
    // number of children.
    reward_coin_ani();
}

std::string pop_levelup::point_scene() const { return _from_scene.empty() ? scn_guess::scene_name : _from_scene; }

void pop_levelup::reward_coin_ani() {
    auto& timers = _reg.engine().timers();
    auto coins = _root ? _root->find("grp_coin") : nullptr;
    auto* g = coins ? coins->content_group() : nullptr;
    auto count = static_cast<int64_t>(g ? g->num_children() : 0);
    _coin_timer = after(timers, coin_start_ms, [this] {
        _coin_timer = 0;
        fly_coins();
    });
    // The delay counts from this call, not from the start of the flight: five coins give 500 * 5 -
    // 300 = 2200 ms.
    _point_timer = after(timers, point_redraw_per_coin_ms * count - point_redraw_less_ms, [this] {
        _point_timer = 0;
        if (auto* host = reward_host::find(_reg, point_scene())) host->updatePoint();
    });
}

void pop_levelup::fly_coins() {
    auto coins = _root ? _root->find("grp_coin") : nullptr;
    auto* g = coins ? coins->content_group() : nullptr;
    if (!g) return;
    // Looked up when the timer fires, since the screen beneath may have changed by then. Without a
    // host the coins stay invisible; the reward is already booked.
    auto* host = reward_host::find(_reg, point_scene());
    if (!host) return;
    platform::point target = host->getPointPos();
    // The host answers in screen coordinates, while the coins are positioned inside their group.
    platform::point local = g->content_to_local(target.x, target.y);
    auto& timers = _reg.engine().timers();
    int64_t i = 0;
    for (const auto& coin : g->children()) {
        coin->alpha = 1;
        platform::transition_params p;
        p.time = coin_flight_ms;
        // Staggers the coins: the first leaves at once, the second after 200 ms, the fifth after
        // 800 ms.
        p.delay = i++ * coin_gap_ms;
        p.x = local.x;
        p.y = local.y;
        // Each coin grows from coin_scale to full size while it fades out on the way to the
        // counter.
        p.x_scale = p.y_scale = 1;
        p.alpha = 0;
        _coin_flights.push_back(to(timers, coin, std::move(p)));
    }
}

int pop_levelup::level_number() const {
    auto& levels = _reg.get<kx::mgr_level>();
    // Gives the "level" value from a level's table entry, or nothing when the id, the entry or its
    // JSON part is missing, so the caller can try its next source.
    auto group_of = [&](std::optional<int> levelid) -> std::optional<int64_t> {
        auto* info = levelid ? levels.get_level_info(*levelid) : nullptr;
        if (!info || !info->has_jsninfo()) return std::nullopt;
        return kx::to_integer(kx::field(info->jsninfo, "level"));
    };
    if (auto level = group_of(game().get_levelid_in_stage(_stageid))) return static_cast<int>(*level);
    // Played past the last level the tables hold: the group after the stage's last one.
    if (auto last = group_of(game().get_stage_last_levelid(_stageid))) return static_cast<int>(*last + 1);
    return 1;
}

void pop_levelup::pay_level_reward() {
    int level = level_number();
    // The highest level number this popup has recorded so far, 0 before the first.
    int64_t best = kx::integer_or(kobaltix().get_app_value("maxlevel"), 0);
    auto& lang = _reg.get<kx::mgr_lang>();
    if (auto lbl = _root->find("lbl_excellent")) lbl->setText(lang.getString("lbl_excellent"));
    std::string kind;
    // A hint is given once per level number. With a best of 4, level 5 gives a remove hint;
    // opening again at level 5 gives none and leaves the "excellent" text showing instead.
    if (best < level) {
        // Odd levels give a remove hint, even ones a reveal hint.
        bool remove = level % 2 == 1;
        kind = remove ? "remove" : "reveal";
        std::string other = remove ? "reveal" : "remove";
        _root->set_child_visible("spr_add_" + other, false);
        _root->set_child_visible("spr_add_" + other + "_move", false);
        nlohmann::json param = kobaltix().get_app_params(remove ? "removeRewardsNum" : "revealRewardsNum");
        // An absent setting means one hint, while a setting that is no amount means none.
        int64_t n = param.is_null() ? 1 : kx::to_amount(param).value_or(0);
        if (auto lbl = _root->find("lbl_add")) lbl->setText("+" + std::to_string(n));
        kobaltix().iap_inc_var(kind, n);
        _root->set_child_visible("lbl_excellent", false);
    } else {
        for (auto id : {"spr_add_reveal", "spr_add_remove", "spr_add_reveal_move", "spr_add_remove_move", "bg_add", "lbl_add"})
            _root->set_child_visible(id, false);
    }
    // An empty kind moves the level labels without an icon flight.
    startLevelAnimation(level, kind);
    // The maximum keeps the record from falling: showing level 3 with a best of 8 leaves 8, so
    // levels 4 to 8 do not pay again.
    kobaltix().set_app_value("maxlevel", std::max<int64_t>(best, level));
}

void pop_levelup::startLevelAnimation(int level, const std::string& kind) {
    if (!_root) return;
    // Drops a start that is still waiting, so a second call does not slide the labels twice.
    _reg.engine().timers().cancel(_level_timer);
    auto old_lbl = _root->find("lbl_level_old");
    auto lbl = _root->find("lbl_level");
    if (old_lbl && lbl) {
        if (kx::text_or(kobaltix().get_app_params("lang")) == "arabic") {
            old_lbl->setText(level - 1);
            lbl->setText(level);
        } else {
            auto& lang = _reg.get<kx::mgr_lang>();
            old_lbl->setText(lang.getString("setLevel", level - 1));
            lbl->setText(lang.getString("setLevel", level));
        }
        // The new label stays hidden through the delay, while the old number is still shown alone.
        lbl->obj()->alpha = 0;
    } else if (lbl) {
        // A layout with a single label gets the plain number and no slide.
        lbl->setText(level);
    }
    bool slide = old_lbl && lbl;
    _level_timer = after(_reg.engine().timers(), level_delay_ms, [this, kind, slide] {
        _level_timer = 0;
        auto& timers = _reg.engine().timers();
        if (auto old_lbl = _root->find("lbl_level_old"), lbl = _root->find("lbl_level"); slide && old_lbl && lbl) {
            platform::transition_params out;
            out.time = old_level_ms;
            out.x = _reg.engine().content_width();
            out.alpha = 0;
            to(timers, old_lbl->display(), std::move(out));
            // Made visible before the transition is set up: `from` runs from the given values to
            // the label's present ones, so an alpha still at 0 would fade from 0 to 0.
            lbl->obj()->alpha = 1;
            platform::transition_params in;
            in.delay = new_level_delay_ms;
            in.time = new_level_ms;
            in.x = 0;
            in.alpha = 0;
            timers.from(owner(), lbl->display(), std::move(in));
        }
        if (!kind.empty()) fly_icon(kind);
    });
}

void pop_levelup::fly_icon(const std::string& kind) {
    bool reveal = kind == "reveal";
    auto icon = _root->find(reveal ? "spr_add_reveal_move" : "spr_add_remove_move");
    if (!icon) return;
    // The hints go to the guess scene; without it, or without the hint's button, the icon
    // flies to the origin.
    platform::point target{};
    if (auto* host = reward_host::find(_reg, scn_guess::scene_name)) target = host->hint_target(kind).value_or(target);
    // The target is a screen position, but the icon moves in its parent's coordinates.
    if (auto* parent = icon->obj()->parent()) target = parent->content_to_local(target.x, target.y);
    platform::transition_params p;
    p.time = icon_flight_ms;
    p.x = target.x;
    p.y = target.y;
    p.alpha = 0;
    p.x_scale = p.y_scale = icon_end_scale;
    // The scene is named, not held: it redraws the count if it is still there.
    p.on_complete = [&reg = _reg, kind] {
        if (auto* host = reward_host::find(reg, scn_guess::scene_name)) host->update_hint(kind);
    };
    _icon_flight = to(_reg.engine().timers(), icon->display(), std::move(p));
}

// Stops a start still waiting and the icon's flight. The label slides keep no id, so this leaves
// them running.
void pop_levelup::stopLevelAnimation() {
    auto& timers = _reg.engine().timers();
    timers.cancel(_level_timer);
    timers.cancel_transition(_icon_flight);
    _level_timer = 0;
    _icon_flight = 0;
}

// The rules are captured by reference, so they have to outlive the dialog; the stage id is copied.
void pop_levelup::press_continue() {
    play_click();
    _reg.get<kx::mgr_popup>().hide(this);
    kobaltix().log_event("AllLevelComplete");
    // Keyed by the framework, not by this dialog: the dialog is gone when it fires.
    _reg.get<kx::mod_utils>().delay_scall(
        [&reg = _reg, &rules = rules(), stageid = _stageid] { continue_from(reg, rules, stageid); });
}

void pop_levelup::go_back() {
    // A game type whose rules name no back scene just closes the popup and stays on the screen
    // beneath.
    if (const auto& back = rules().levelup_back; !back.scene.empty()) go(back);
    _reg.get<kx::mgr_popup>().hideTop();
}

bool pop_levelup::on_event(platform::event& ev) {
    if (ev.name != "kobaltixEvent" || ev.phase != "kad") return false;
    std::string type = kx::text_or(kx::field(ev.data, "type"));
    const auto& visible = kx::field(ev.data, "is_visible");
    auto height = kx::to_number(kx::field(ev.data, "height"));
    // A show counts with a height other than 0, a hide with a height of exactly 0. An event
    // lacking the height or the visible flag moves nothing.
    if (type == "banner_show" && visible == true && height && *height != 0) place_continue(*height);
    else if (type == "banner_hide" && visible == false && height && *height == 0)
        place_continue(_reg.get<kx::mod_utils>().get_smartbanner_height());
    // Returned even after the button has moved, so the banner event is not claimed here.
    return false;
}

void pop_levelup::destroy_scene(kx::scene_event&) {
    // Pending work is cancelled while the layout still exists, because the timer callbacks reach
    // into its nodes.
    stopLevelAnimation();
    auto& timers = _reg.engine().timers();
    timers.cancel(_coin_timer);
    timers.cancel(_point_timer);
    for (auto id : _coin_flights) timers.cancel_transition(id);
    _coin_flights.clear();
    end_life();
    drop_layout();
}

}  // namespace game
