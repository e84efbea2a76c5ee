/*
 * Shows a solved round with its answer, its picture or riddle, the coins it earned and the buttons
 * that lead on. Creation takes the round's data first, since the texts, picture and grid read it,
 * and pays the reward before the level books, since paying asks whether the level was already
 * clear. The popup's own animations are stopped when it is destroyed, while the coin counter
 * refresh and the level-end prompt belong to the game module and may fire later. A guide round can
 * pay coins too, but it skips the level books and leaves the banner off.
 */
#include "game/pop_complete.h"

#include "game/answer_grid.h"
#include "game/guess_rules.h"
#include "game/mgr_game.h"
#include "game/reward_host.h"
#include "game/scn_guess.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_data.h"
#include "kobaltix/services/mod_point.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr const char* bottom_buttons[] = {"btn_continue", "btn_continue_big", "btn_rate"};

// Turns each written backslash and n into one real line break. The search resumes one place
// further on, just past the new break, so two pairs in a row are both converted.
std::string with_line_breaks(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    return text;
}

}  // namespace

pop_complete::pop_complete(kx::registry& reg)
    : game_screen(reg), _eng(reg.engine()), _w(_eng.content_width()), _h(_eng.content_height()) {
    // The banner wish is off until a regular round turns it on.
    kobaltix().ad_set_banner(*this, false, "game");
}

kx::mgr_lang& pop_complete::lang() const { return _reg.get<kx::mgr_lang>(); }

// Owner for timers that must outlast the popup. The shared pointer here is a temporary used for
// the conversion; the weak one returned does not keep the module alive.
platform::owner_ref pop_complete::game_owner() const {
    return std::weak_ptr<const void>(std::shared_ptr<const kx::module>(_reg.require(mgr_game::module_name)));
}

// A node the layout lacks is skipped, so callers can name nodes that only some layouts have.
void pop_complete::set_shown(const std::string& id, bool shown) const {
    if (auto n = node(id)) n->obj()->visible = shown;
}

std::string pop_complete::round_text(const char* key) const {
    return kx::text_or(kx::field(_round, key));
}

// ---- Creation

void pop_complete::create_scene(kx::scene_event& ev) {
    _gametype = game().gametype;
    if (!load_layout(layout_file)) return;
    add_clicks();
    scale_picture();
    _params = ev.data.value("params", nlohmann::json::object());
    _guide = kx::is_set(_params, "noFirstUser");
    _levelid = static_cast<int>(kx::integer_or(kx::field(_params, "levelid")));
    _stageid = static_cast<int>(kx::integer_or(kx::field(_params, "stageid")));
    take_round();
    show_texts();
    if (rules().riddle_card) {
        // A guide record carries its riddle; a regular round's is in its level's entry. The
        // player sees the riddle just solved either way, not an empty card.
        std::string text = round_text("riddle");
        if (text.empty() && _record) text = kx::text_or(_record->entry_field("riddle"));
        if (auto riddle = node("lbl_riddle")) riddle->setText(text);
        if (!kobaltix().share_is_available("twitter")) set_shown("btn_twitter", false);
    } else {
        show_picture();
        show_round_number();
    }
    // Leaves room for a banner from the start; on_event corrects it once a banner reports its real
    // height.
    place_bottom_buttons(_reg.get<kx::mod_utils>().get_smartbanner_height());
    if (auto grids = node("bg_grids")) {
        // The band's resting place is saved before show_answer moves it. The lift is then taken
        // from this value and not from the current y, so showing the answer again would not raise
        // the band twice.
        _grids_y = grids->obj()->y;
        _grids_box = grids->tui_contentSize();
        show_answer();
    }
    grow_from_half("lbl_title");
    // Hidden first; pay_reward shows it again only when a reward is really paid.
    set_shown("spr_level_reward", false);
    {
        // The coins and the level books of a round stand or fall together: a kill between
        // them must not leave the coins paid and the level unsolved, to be paid again.
        kx::mod_data::unit books(_reg.get<kx::mod_data>());
        pay_reward();
        if (!_guide) do_level_books();
    }
    show_beat();
    set_up_rate_button();
    drop_perfect();
    show_license();
    _reg.get<kx::mgr_audio>().playSound("levelup");
    // Set last, so banner events move the buttons only once the scene is complete.
    _listening = true;
}

// Fits the picture to the screen height. _scale is kept because show_license needs it to find the
// picture's edge, so this must run before it.
void pop_complete::scale_picture() {
    if (rules().fitted_picture.empty()) return;
    kx::tui_node_ptr picture = node(std::string(rules().fitted_picture));
    if (!picture) return;
    auto& obj = *picture->obj();
    picture_fit fit = picture_fit_for(_h);
    _scale = fit.scale;
    obj.x_scale *= _scale;
    obj.y_scale *= _scale;
    obj.y -= fit.lift;
    // Keeps the scaled picture centred, taking x as its left edge: on a screen 640 wide, a picture
    // 400 wide at scale 0.8 gets 320 - 160 = 160.
    if (rules().zoom_picture) obj.x = _w / 2 - picture->tui_contentSize().width * _scale / 2;
}

// A guide round arrives whole in the scene's params, while a regular one is looked up by its level
// id and also turns the banner on. _record stays unset for a guide round, so code that uses it
// must check it first.
void pop_complete::take_round() {
    if (_guide) {
        _round = kx::field(_params, "guideRoundData");
        // Forced to an object because share() merges more fields into a copy of it, and that merge
        // needs an object.
        if (!_round.is_object()) _round = nlohmann::json::object();
        return;
    }
    _record = game().get_level_info(_levelid);
    _round = _record ? _record->to_json() : nlohmann::json::object();
    kobaltix().ad_update_banner(*this);
    kobaltix().ad_set_banner(*this, true, "game");
}

void pop_complete::show_texts() {
    bool arabic = kx::text_or(kobaltix().get_app_params("lang")) == "arabic";
    if (arabic) {
        if (auto title = node("lbl_title")) title->setText(lang().getString("lbl_complete_title"));
        if (auto desc = node("lbl_desc")) desc->setText(lang().getString("lbl_complete_desc"));
    }
    if (auto answer = node("lbl_answer")) {
        answer->setText(round_text("answer"));
        if (!arabic) grow_from_half("lbl_answer");
    }
    // Comes after the Arabic text so that a round's own description replaces the translated one.
    if (_round.contains("desc"))
        if (auto desc = node("lbl_desc")) desc->setText(with_line_breaks(round_text("desc")));
}

void pop_complete::show_picture() {
    auto holder = node("grp_image");
    if (!holder) return;
    std::string file = round_text(std::string(rules().complete_picture).c_str());
    if (file.empty()) return;
    _guess_image = _reg.get<kx::mgr_res>().newImage(file);
    if (!_guess_image) return;
    auto size = holder->tui_contentSize();
    _guess_image->x = size.width / 2;
    _guess_image->y = size.height / 2;
    if (auto* g = holder->content_group()) g->insert(_guess_image);
}

// Shows the solved round's number under a star at 0.7 of its size, then moves on to the next
// number when the star has grown to full size: 12 becomes 13. Skipped when either node is missing
// or the round is not a whole number.
void pop_complete::show_round_number() {
    auto stage = node("lbl_stage");
    auto star = node("spr_star");
    auto round = kx::to_integer(kx::field(_round, "round"));
    if (!stage || !star || !round) return;
    star->obj()->x_scale = star->obj()->y_scale = 0.7;
    stage->setText(*round);
    // Held weakly, so the waiting timer and the growth's end do not keep the label alive after the
    // layout is dropped.
    std::weak_ptr<kx::tui_node> weak_stage = stage;
    after(_eng.timers(), star_delay_ms, [this, star, weak_stage, next = *round + 1] {
        platform::transition_params grow;
        grow.time = star_grow_ms;
        grow.x_scale = grow.y_scale = 1;
        grow.on_complete = [weak_stage, next] {
            if (auto s = weak_stage.lock()) s->setText(next);
        };
        // Remembered so that destroy_scene can cancel it by id, as it does the coin flights.
        _reward_tweens.push_back(to(_eng.timers(), star->display(), std::move(grow)));
    });
}

void pop_complete::place_bottom_buttons(double banner_height) {
    // Worked out from the screen height each time, so repeated banner events do not add up: 1136
    // high, a button of 90 and a banner of 100 give y = 946.
    for (const char* id : bottom_buttons)
        if (auto n = node(id)) n->obj()->y = _h - n->obj()->height() - banner_height;
}

// The scale found on entry is the one grown back to, so call it once for a node and only after its
// final scale is set. A node at 0.8 drops to 0.4 and grows to 0.8.
void pop_complete::grow_from_half(const char* id) {
    auto n = node(id);
    if (!n) return;
    auto& obj = *n->obj();
    platform::transition_params grow;
    grow.time = grow_ms;
    grow.x_scale = obj.x_scale;
    grow.y_scale = obj.y_scale;
    obj.x_scale /= 2;
    obj.y_scale /= 2;
    to(_eng.timers(), n->display(), std::move(grow));
}

// ---- Reward and books

void pop_complete::pay_reward() {
    // Checked before the books below mark the level clear: the first solving always pays.
    if (!_guide && _reg.get<kx::mgr_level>().get_level_clear(_levelid)) return;
    nlohmann::json param = kobaltix().get_app_params("level_complete_reward");
    auto reward = kx::to_amount(param);
    if (!reward) {
        // A reward that is not configured is normal and passes silently; only a value that is no
        // amount is logged.
        if (!param.is_null()) _reg.get<kx::log>().error("pop_complete: level_complete_reward is no amount", param);
        return;
    }
    if (auto label = node("lbl_reward")) label->setText("+" + std::to_string(*reward));
    // The whole reward is credited here, before anything flies. The coins below are for show, so
    // closing the popup early or lacking a picture costs the player nothing.
    kobaltix().iap_inc_var(kx::mod_point::coins, *reward);
    set_shown("spr_level_reward", true);
    auto holder = node("grp_coin");
    // Caps the number of pictures, not the payment. The minimum is taken in 64 bits before the
    // cast, so a huge reward cannot overflow the int; a zero or negative one ends at the next
    // line.
    int count = static_cast<int>(std::min<int64_t>(*reward, most_coins));
    if (!holder || count <= 0) return;
    auto* into = holder->content_group() ? holder->content_group() : holder->display_as<platform::group>();
    if (!into) return;
    auto& res = _reg.get<kx::mgr_res>();
    for (int i = 0; i < count; ++i) {
        auto coin = res.newImage(coin_picture);
        if (!coin) break;
        // Coins wait invisible at half size; the flight makes them visible and grows them to full
        // size.
        coin->x_scale = coin->y_scale = 0.5;
        coin->x = coin->width() / 4;
        coin->alpha = 0;
        into->insert(coin);
        _coins.push_back(coin);
    }
    fly_coins();
}

// Needs the coin holder to exist; pay_reward has already returned if it does not.
void pop_complete::fly_coins() {
    auto holder = node("grp_coin");
    // Stays at the holder's own origin when no guess scene is there to receive the coins.
    platform::point target{};
    if (auto* host = reward_host::find(_reg, scn_guess::scene_name)) {
        platform::point p = host->getPointPos();
        // The host gives a point in content coordinates, but the coins move in the holder's, so it
        // is converted once before the flight.
        target = holder->obj()->content_to_local(p.x, p.y);
    }
    _rewarding_ani = after(_eng.timers(), coin_start_ms, [this, target] {
        for (size_t i = 0; i < _coins.size(); ++i) {
            _coins[i]->alpha = 1;
            platform::transition_params fly;
            fly.time = coin_flight_ms;
            // Each coin leaves one gap after the one before it: the first at once, the third after
            // two gaps. It fades out on the way, so it is invisible on arrival.
            fly.delay = static_cast<int64_t>(i) * coin_gap_ms;
            fly.x = target.x;
            fly.y = target.y;
            fly.x_scale = fly.y_scale = 1;
            fly.alpha = 0;
            _reward_tweens.push_back(to(_eng.timers(), _coins[i], std::move(fly)));
        }
    });
    // Due after the popup may have closed: it holds nothing of the popup and finds the guess
    // scene again when it fires.
    kx::registry* reg = &_reg;
    // The delay depends on the number of coins, so that the counter changes in step with the
    // flight.
    _eng.timers().after(game_owner(), counter_refresh_ms(static_cast<int>(_coins.size())), [reg] {
        if (auto* host = reward_host::find(*reg, scn_guess::scene_name)) host->updatePoint();
    });
}

void pop_complete::do_level_books() {
    ask_level_end();
    game().do_level_books(_stageid, _levelid);
}

void pop_complete::ask_level_end() {
    // Runs even when the popup has closed by then; it reaches the screen beneath only
    // through the live guess scene, never through this popup.
    kx::registry* reg = &_reg;
    _eng.timers().after(
        game_owner(), level_end_delay_ms,
        [reg] {
            auto* guess = scn_guess::find(*reg);
            auto* k = reg->bound_as<kx::kobaltix_public>("kobaltix");
            if (!guess || !k) return;
            // Declining the prompt ends here; offering none goes on to the chain.
            kx::ad_params params;
            params.cancel_noads = true;
            // The scene and the facade are looked up again because the prompt may be answered
            // after the guess scene has gone; a pointer kept from above could then dangle.
            params.call_back_func = [reg] {
                auto* again = scn_guess::find(*reg);
                auto* facade = reg->bound_as<kx::kobaltix_public>("kobaltix");
                if (again && facade) facade->show_rate_mssage_screen_ad(*again, "levelend");
            };
            k->show_rate_levelend_use(*guess, "usehint", params);
        });
}

void pop_complete::show_beat() {
    auto beat = node("lbl_beat");
    if (!beat) return;
    // The beat looks stage 1's round up, which sends a stage played past its end back to its
    // first level; the books just done must stand until the next round is loaded.
    auto& g = game();
    auto kept = g.get_levelid_in_stage(1);
    double percent = g.getBeat();
    // Puts the level back only if getBeat moved it: with level 20 kept and level 1 found
    // afterwards, stage 1 is set to 20 again.
    if (kept && g.get_levelid_in_stage(1) != kept) g.set_cur_levelid_of_stage(1, *kept);
    beat->setText(lang().getString("beat", percent) + " " + lang().getString("beat_desc"));
}

// Used when no rate button stands beside continue. The big button replaces the ordinary one; a
// layout without it gets the ordinary one centred instead: 640 wide with a button of 200 gives x =
// 220.
void pop_complete::show_continue_alone() {
    if (auto big = node("btn_continue_big")) {
        big->obj()->visible = true;
        set_shown("btn_continue", false);
    } else if (auto cont = node("btn_continue")) {
        cont->obj()->x = _w / 2 - cont->obj()->width() / 2;
    }
}

void pop_complete::set_up_rate_button() {
    auto rate = node("btn_rate");
    if (rate) {
        if (_guide) {
            rate->obj()->visible = false;
        } else {
            // The facade may run the callback after the popup is gone, so it holds the popup
            // weakly and does nothing when the lock fails.
            std::weak_ptr<platform::display_object> self = weak_from_this();
            kx::ad_params params;
            params.call_back_func = [self] {
                if (auto alive = self.lock()) static_cast<pop_complete*>(alive.get())->show_continue_alone();
            };
            kobaltix().set_rate_button(*rate->obj(), params);
        }
    }
    // Read after the facade has had the button, so that a rate button it hides counts as absent.
    if (rate && rate->obj()->visible) set_shown("btn_continue_big", false);
    else show_continue_alone();
}

void pop_complete::drop_perfect() {
    auto perfect = node("spr_perfect");
    if (!perfect) return;
    auto& obj = *perfect->obj();
    if (auto image = node("spr_image")) {
        double h = image->tui_contentSize().height;
        // Rests a sixth of the picture's height above the picture's y: for a height of 300, y -
        // 150 + 100 = y - 50.
        obj.y = image->obj()->y - h / 2 + h / 3;
    }
    platform::transition_params drop;
    drop.time = grow_ms;
    // The resting place must be read before y is set to 0, where the fall begins.
    drop.y = obj.y;
    obj.y = 0;
    to(_eng.timers(), perfect->display(), std::move(drop));
    platform::transition_params fade;
    fade.time = 500;
    fade.delay = 1000;
    fade.alpha = 0;
    // Runs alongside the drop without conflict, as one changes y and the other alpha. The badge is
    // gone 1500 ms after the start.
    to(_eng.timers(), perfect->display(), std::move(fade));
}

void pop_complete::show_license() {
    auto label = node("lbl_license");
    if (!label) return;
    auto image = node("spr_image");
    auto& obj = *label->obj();
    if (image && rules().board_rounds) {
        auto size = image->tui_contentSize();
        // The right edge of a scaled picture centred in its unscaled box: width 400 at scale 0.8
        // gives 200 + 160 = 360.
        obj.x = size.width * (1 + _scale) / 2;
        obj.y = size.height - obj.height() / 2;
    } else if (image) {
        obj.x = image->obj()->width() / 2 - 20;
    }
    std::string text = kx::text_or(kx::field(kx::field(_round, "jsninfo"), "license"));
    // The full text goes in first, so the width given to licence_text is measured on a label that
    // already holds it.
    label->setText(text);
    label->setText(licence_text(text, obj.width()));
}

// ---- Answer

void pop_complete::clear_grid() {
    // Hides and blanks the numbered cells so that show_answer turns on just those the answer uses.
    // The buttons are also disabled and place_cell does not enable them again: here the grid is
    // only looked at.
    for (int n = 1; n <= game().key_count; ++n) {
        std::string i = std::to_string(n);
        if (auto btn = node("btn_grid" + i)) {
            btn->obj()->visible = false;
            if (auto* b = btn->display_as<platform::button>()) b->set_enabled(false);
        }
        if (auto lbl = node("lbl_grid" + i)) {
            lbl->obj()->visible = false;
            lbl->setText(" ");
        }
        set_shown("lbl_answer" + i, false);
    }
    set_shown("lbl_griddash", false);
    set_shown("lbl_answerdash", false);
    // The fixed characters are taken off the display before the list forgets them; otherwise they
    // would stay on screen with nothing left to remove them.
    for (auto& t : _text_objs) t->remove_self();
    _text_objs.clear();
    _wave_cells.clear();
}

// The caller must have checked that bg_grids exists and saved its place and size, as create_scene
// does.
void pop_complete::show_answer() {
    clear_grid();
    auto grids = node("bg_grids");
    auto& band_obj = *grids->obj();
    band_obj.y = _grids_y - grid_band_lift(_gametype, _h, _guide);

    // The band exactly as the guess scene measures it, so the answer stands where it was typed.
    grid_band band;
    band.row_pitch = grid_row_pitch(_gametype, kobaltix().get_app_params("gridCellY"));
    band.width = _grids_box.width > 0 ? _grids_box.width : band.width;
    // A layout that gives no height is treated as three rows: a pitch of 50 gives 150.
    band.height = _grids_box.height > 0 ? _grids_box.height : band.row_pitch * 3;
    band.letters = game().letters;
    std::vector<std::string> rows;
    for (const auto& row : kx::field(_round, "answerLayout")) rows.push_back(kx::text_or(row));
    // Split into characters, not bytes, so an accented letter fills one cell. Cell numbers start
    // at 1, so cell 1 takes letters[0].
    auto letters = kx::utf8_chars(round_text("answernospace"));
    for (const auto& item : layout_answer_grid(rows, band)) {
        // Fixed characters are drawn as they are and use up no letter of the answer.
        if (item.kind == grid_item::fixed) {
            place_fixed(item.ch, item.x, item.y, item.box_height);
            continue;
        }
        place_cell(item.cell_number, item.x, item.y);
        auto label = node("lbl_grid" + std::to_string(item.cell_number));
        if (!label) label = node("lbl_answer" + std::to_string(item.cell_number));
        // A layout with more cells than the answer has letters leaves the extra labels as they are
        // instead of reading past the end.
        if (label && item.cell_number >= 1 && item.cell_number <= static_cast<int>(letters.size()))
            label->setText(letters[static_cast<size_t>(item.cell_number - 1)]);
    }
    start_wave();
}

void pop_complete::place_cell(int cell, double x, double y) {
    std::string i = std::to_string(cell);
    // Added even if neither node is found, so that a cell's index, and with it its delay in the
    // wave, still follows the order of the grid.
    _wave_cells.emplace_back();
    if (auto btn = node("btn_grid" + i)) {
        auto& o = *btn->obj();
        // The layout gives the middle of a cell, so the button is anchored at its centre.
        o.anchor_x = o.anchor_y = 0.5;
        o.x = x;
        o.y = y;
        o.visible = true;
        _wave_cells.back().push_back(btn->display());
    }
    auto label = node("lbl_grid" + i);
    if (!label) label = node("lbl_answer" + i);
    if (!label) return;
    auto& o = *label->obj();
    o.x = x;
    o.y = y;
    o.visible = true;
    _wave_cells.back().push_back(label->display());
}

void pop_complete::place_fixed(const std::string& ch, double x, double y, double box_height) {
    auto grids = node("bg_grids");
    auto* into = grids->content_group() ? grids->content_group() : grids->display_as<platform::group>();
    if (!into) return;
    platform::text_style style;
    style.font = "HelveticaNeue-Bold";
    style.size = 46;
    style.box_width = 35;
    style.box_height = box_height;
    style.align = platform::text_align::center;
    auto t = into->make<platform::text>(ch, style);
    // White for wide types, black for the others.
    t->fill = is_wide_type(_gametype) ? platform::color{1, 1, 1, 1} : platform::color{0, 0, 0, 1};
    t->x = x;
    t->y = y;
    _text_objs.push_back(t);
}

void pop_complete::start_wave() {
    // Calling this again replaces the timer, so two waves never run over each other.
    if (_ani_timer) _eng.timers().cancel(_ani_timer);
    _ani_timer = after(_eng.timers(), wave_every_ms, [this] { wave_once(); }, 0);
}

void pop_complete::wave_once() {
    for (size_t cell = 0; cell < _wave_cells.size(); ++cell) {
        // Cells start a third of 100 ms apart, rounded: 0, 33, 67, 100.
        int64_t delay = static_cast<int64_t>(std::lround(100.0 / 3 * static_cast<double>(cell)));
        for (auto& weak : _wave_cells[cell]) {
            auto obj = weak.lock();
            // The list does not own the cells, so one that has been destroyed or taken off the
            // display is passed over.
            if (!obj || obj->removed()) continue;
            // The resting height is saved at the first wave only. Reading y each time could catch
            // a letter in mid-air and make it creep upwards from wave to wave.
            if (!obj->data.contains("rest_y")) obj->data["rest_y"] = obj->y;
            double rest = obj->data["rest_y"].get<double>();
            platform::transition_params up;
            up.time = wave_leg_ms;
            up.delay = delay;
            up.y = rest - wave_height;
            to(_eng.timers(), obj, std::move(up));
            platform::transition_params down;
            down.time = wave_leg_ms;
            // Waits for the upward leg to end, since both legs change the same y.
            down.delay = delay + wave_leg_ms;
            down.y = rest;
            to(_eng.timers(), obj, std::move(down));
        }
    }
}

// ---- Presses and events

void pop_complete::add_clicks() {
    for (const char* id : {"btn_continue", "btn_continue_small", "btn_continue_big"})
        click(id, [this] {
            play_click();
            _reg.get<kx::mgr_popup>().hide(this);
        });
    click("btn_share", [this] { share(""); });
    for (const char* service : {"twitter", "facebook", "email"})
        click(std::string("btn_") + service, [this, service] { share(service); });
    click("btn_wiki", [this] { open_wiki(); });
}

void pop_complete::share(const std::string& service) {
    play_click();
    // The record's own fields, and the share texts' placeholders (app name, letter count...)
    // made from it as for any shared round.
    round_record record = _record ? *_record : round_record::from_json(_round);
    nlohmann::json params = _round;
    // Where both have a field of the same name, the share parameter replaces the round's own.
    params.update(game().share_round_params(record));
    game().share_round(module_name, service, "complete", params);
}

void pop_complete::open_wiki() {
    nlohmann::json level = kx::field(_round, "level");
    // Some rounds carry the level inside jsninfo; if neither place has it, an empty text is
    // logged.
    if (level.is_null()) level = kx::field(kx::field(_round, "jsninfo"), "level");
    kobaltix().log_event("btn_wiki", {{"level", level.is_null() ? nlohmann::json("") : level},
                                      {"round", kx::field(_round, "round").is_null() ? nlohmann::json("") : _round["round"]},
                                      {"answer", round_text("answer")}});
    std::string link = round_text("link");
    if (!link.empty()) _eng.dialogs().open_url(link);
}

void pop_complete::go_back() { _reg.get<kx::mgr_popup>().hideTop(); }

bool pop_complete::on_event(platform::event& ev) {
    if (!_listening || ev.name != "kobaltixEvent" || ev.phase != "kad") return false;
    std::string type = kx::text_or(kx::field(ev.data, "type"));
    bool visible = kx::is_set(ev.data, "is_visible");
    double height = kx::number_or(kx::field(ev.data, "height"));
    // Type, visibility and height must agree before the buttons move. A shown banner lifts them by
    // its own height; a hidden one returns them to the distance used at creation.
    if (type == "banner_show" && visible && height != 0) place_bottom_buttons(height);
    if (type == "banner_hide" && !visible && height == 0)
        place_bottom_buttons(_reg.get<kx::mod_utils>().get_smartbanner_height());
    return false;
}

void pop_complete::destroy_scene(kx::scene_event&) {
    // Cleared first, so a banner event cannot move buttons while the layout is being taken down.
    _listening = false;
    auto& timers = _eng.timers();
    timers.cancel(_ani_timer);
    // If the coins have not started yet, they never fly; the reward was credited long before. The
    // counter refresh is owned by the game module and still fires.
    timers.cancel(_rewarding_ani);
    // Stopped while the coins and the star still exist; the references to them are dropped further
    // down.
    for (auto id : _reward_tweens) timers.cancel_transition(id);
    _reward_tweens.clear();
    // The wave's legs, the growths and the badge's drop: all keyed by this popup.
    timers.cancel_owned_by(owner_key());
    _coins.clear();
    _wave_cells.clear();
    end_life();
    drop_layout();
    _guess_image.reset();
}

}  // namespace game
