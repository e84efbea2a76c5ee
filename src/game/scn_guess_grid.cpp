// The answer grid, the letter keys and the answer check of the guess scene.
#include "game/answer_grid.h"
#include "game/common/mgr_tutorial.h"
#include "game/mgr_game.h"
#include "game/scn_guess.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

#include <algorithm>

namespace game {

namespace {

constexpr double cell_pitch = 70;
constexpr double reference_width = 640;
constexpr double fixed_font_size = 46;

// A null node, or one whose display object is not a boxed_label, is passed over, so callers can
// hand in the result of node() unchecked.
void set_colour(const kx::tui_node_ptr& lbl, rgb c) {
    if (auto* l = lbl ? lbl->display_as<kx::boxed_label>() : nullptr) l->setTextColor(c.r, c.g, c.b);
}

void enable(const kx::tui_node_ptr& btn, bool on) {
    if (auto* b = btn ? btn->display_as<platform::button>() : nullptr) b->set_enabled(on);
}

// The walk starts at the child's parent, so an object does not count as inside itself, and a null
// child gives false. initKeys uses this to tell a label nested in its key from one standing beside
// it.
bool inside(const platform::display_object* child, const platform::display_object* ancestor) {
    for (auto* p = child ? child->parent() : nullptr; p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// The parent-local y of a content-coordinate y, so keys nested in a group still land on
// their rows.
double local_y(const platform::display_object& obj, double content_y) {
    auto* parent = obj.parent();
    return parent ? parent->content_to_local(0, content_y).y : content_y;
}

bool holds(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

std::string scn_guess::getInputText() const { return input_text(_assign, rview()); }

// ---- Grid

void scn_guess::initGrids() {
    auto band = node("bg_grids");
    if (!band || !_round) return;
    const double h = _reg.engine().content_height();
    // Worked out from the stored _grid_y and not from the band's present y, so laying out round
    // after round does not make the band drift.
    band->obj()->y = _grid_y - grid_band_lift(_gametype, h, _guide_round);
    // Clears every numbered cell up to key_count(), not just those of the new answer, because the
    // answer before may have been longer. Labels go back to a blank in white, so no letter or
    // colour of the last round is carried over.
    for (int i = 1; i <= key_count(); ++i) {
        const std::string n = std::to_string(i);
        set_visible("btn_grid" + n, false);
        set_visible("spr_grid" + n, false);
        set_visible("spr_revealed" + n, false);
        if (auto lbl = node("lbl_grid" + n)) {
            lbl->obj()->visible = false;
            lbl->setText(" ");
            set_colour(lbl, {255, 255, 255});
        }
    }
    set_visible("lbl_griddash", false);
    // The fixed characters are made afresh for each layout. One that is already gone from the
    // display must not be removed a second time, hence the test.
    for (auto& t : _text_obj)
        if (!t->removed()) t->remove_self();
    _text_obj.clear();

    grid_band geometry;
    auto box = band->tui_contentSize();
    geometry.row_pitch = grid_row_pitch(_gametype, kobaltix().get_app_params("gridCellY"));
    // A band laid out without a box stands for the reference band of two rows.
    geometry.width = box.width > 0 ? box.width : reference_width;
    geometry.height = _grid_height > 0 ? _grid_height : geometry.row_pitch * 3;
    geometry.cell_pitch = cell_pitch;
    geometry.right_to_left = kx::text_or(kobaltix().get_app_params("lang")) == "arabic";
    geometry.letters = game().letters;
    // Fixed characters go into the band's content group, or into the band itself when it is a
    // group. With neither, holder is null and they are left out, while the numbered cells are
    // still placed.
    auto* holder = band->content_group() ? band->content_group() : band->display_as<platform::group>();
    const bool wide = is_wide_type(_gametype);
    for (const auto& item : layout_answer_grid({_round->answerLayout[0], _round->answerLayout[1]}, geometry)) {
        if (item.kind == grid_item::fixed) {
            if (!holder) continue;
            platform::text_style style;
            style.font = "HelveticaNeue-Bold";
            style.size = fixed_font_size;
            // Half a cell: a pitch of 70 gives a text box 35 wide, centred on the x that the
            // layout gave.
            style.box_width = cell_pitch / 2;
            style.box_height = item.box_height;
            style.align = platform::text_align::center;
            auto t = holder->make<platform::text>(item.ch, style);
            t->fill = wide ? platform::color{1, 1, 1, 1} : platform::color{0, 0, 0, 1};
            t->x = item.x;
            t->y = item.y;
            _text_obj.push_back(t);
            continue;
        }
        const std::string n = std::to_string(item.cell_number);
        // The button, letter, empty tile and revealed tile of a cell are separate nodes sharing
        // one number. They are stacked on the same point, and updateGrids then chooses which of
        // them are seen.
        for (const char* kind : {"btn_grid", "lbl_grid", "spr_grid", "spr_revealed"})
            if (auto cell = node(kind + n)) {
                cell->obj()->x = item.x;
                cell->obj()->y = item.y;
            }
        if (auto btn = node("btn_grid" + n)) {
            btn->obj()->anchor_x = btn->obj()->anchor_y = 0.5;
            btn->obj()->visible = !wide;
        }
        set_visible("lbl_grid" + n, true);
        set_visible("spr_grid" + n, true);
    }
}

// Redraws the cells from _assign and _round_data and changes neither, so it can be called at any
// time once a round is loaded. Callers change the state first and call this afterwards.
void scn_guess::updateGrids() {
    if (!_round) return;
    const int cells = static_cast<int>(_answer_chars.size());
    const bool boards = is_board_type(_gametype);
    // Judged once for the whole answer, not cell by cell: when the answer is wrong, all cells that
    // were not revealed take the wrong colour together.
    const bool wrong = is_wrong_answer(_assign, rview());
    const bool dark = kx::text_or(kobaltix().get_app_params("designColor")) == "dark";
    for (int i = 1; i <= cells; ++i) {
        const std::string n = std::to_string(i);
        auto btn = node("btn_grid" + n);
        auto lbl = node("lbl_grid" + n);
        // A key number of zero or less means the cell is empty. Its label is then blanked and its
        // button disabled; on board types the button is hidden as well.
        const int k = _assign.key_in(i);
        if (k <= 0) {
            if (lbl) lbl->setText(" ");
            set_visible("spr_grid" + n, true);
            enable(btn, false);
            if (btn && boards) btn->obj()->visible = false;
        } else {
            enable(btn, true);
            if (btn) btn->obj()->visible = true;
            set_visible("spr_grid" + n, false);
            if (lbl) lbl->setText(_round->key(k));
        }
        cell_state state = cell_state::normal;
        // Revealed is tested before wrong, so a letter given by a hint keeps its own colour in a
        // wrong answer. The button must be hidden here, after the branch above, which shows the
        // button of any filled cell.
        const bool revealed = holds(_round_data.grid_reveal, i);
        if (revealed) {
            state = cell_state::revealed;
            if (btn) btn->obj()->visible = false;
        } else if (wrong) {
            state = cell_state::wrong;
        }
        // The hidden button takes its tile along: a revealed letter stands on a tile of its own.
        set_visible("spr_revealed" + n, revealed && k > 0);
        set_colour(lbl, cell_letter_colour(state, _gametype, dark));
    }
}

void scn_guess::pressedGrid(int cell) {
    play("grid");
    // A revealed letter cannot be taken back out; the press is heard but changes nothing. Pressing
    // an empty cell merely redraws.
    if (holds(_round_data.grid_reveal, cell)) return;
    if (_assign.key_in(cell) > 0) _assign.take_out(cell);
    updateGrids();
    updateKeys();
}

// ---- Keys

void scn_guess::startTypeAnimation() {
    set_visible("bg_flag", false);
    set_visible("lbl_flag", false);
    initKeys();
}

// Zero stands for no timer pending, so calling this twice, or before any timer was started, does
// no harm.
void scn_guess::cancelKeysTimer() {
    if (_keys_timer) _reg.engine().timers().cancel(_keys_timer);
    _keys_timer = 0;
}

// Hides the keys under the mask, waits pop_in_delay_ms, then places them and pops them in one
// after another. A call made while an earlier one is still waiting cancels it first, so two
// pop-ins do not start from the same wait.
void scn_guess::initKeys() {
    cancelKeysTimer();
    show_mask();
    for (int k = 1; k <= key_count(); ++k) {
        set_visible("btn_key" + std::to_string(k), false);
        set_visible("lbl_key" + std::to_string(k), false);
    }
    _keys_timer = later(pop_in_delay_ms, [this] {
        // The timer has fired, so its handle is forgotten; otherwise a later cancelKeysTimer would
        // try to cancel a spent one.
        _keys_timer = 0;
        auto& eng = _reg.engine();
        const double h = eng.content_height();
        const double banner = _reg.get<kx::mod_utils>().get_smartbanner_height();
        for (int k = 1; k <= key_count(); ++k) {
            auto btn = node("btn_key" + std::to_string(k));
            auto lbl = node("lbl_key" + std::to_string(k));
            if (!btn) continue;
            auto* b = btn->obj();
            const double row_y = key_row_y(k, key_count(), h, banner, b->height(), _key_y[1], _key_y[9]);
            b->y = local_y(*b, row_y);
            // Starts are staggered by one step: key 3 waits two steps, grows to 1.5 during the
            // third and settles to 1.0 during the fourth.
            const int64_t d = (k - 1) * key_step_ms;
            std::vector<platform::object_ptr> grow{btn->display()};
            // A label nested in its button already scales with it. Animating it too would apply
            // the scale twice, so just a label outside the button gets moves of its own.
            if (lbl && !inside(lbl->obj(), b)) grow.push_back(lbl->display());
            for (auto& o : grow) {
                o->visible = true;
                o->x_scale = o->y_scale = 0.001;
                move(o, {.time = key_step_ms, .delay = d, .x_scale = 1.5, .y_scale = 1.5});
                move(o, {.time = key_step_ms, .delay = d + key_step_ms, .x_scale = 1.0, .y_scale = 1.0});
            }
            if (lbl) {
                lbl->obj()->visible = true;
                lbl->setText(_round ? _round->key(k) : "");
            }
        }
        // The loop above made all the keys visible, including those already used or removed in a
        // resumed round. This hides them again before they can be seen growing.
        updateKeys();
        if (_guide_round) start_guide_tutorial();
        // The mask is lifted when the last key begins to grow, not when it has settled: with 16
        // keys that is 15 steps from now.
        later((key_count() - 1) * key_step_ms, [this] { hide_mask(); });
    });
}

void scn_guess::updateKeys() {
    for (int k = 1; k <= key_count(); ++k) {
        // A key is shown while it is neither removed by a hint nor standing in a cell. Taking a
        // letter out of the grid therefore brings its key back without further bookkeeping.
        const bool shown = !holds(_round_data.keys_remove, k) && _assign.is_free(k);
        set_visible("btn_key" + std::to_string(k), shown);
        set_visible("lbl_key" + std::to_string(k), shown);
    }
}

void scn_guess::pressedKey(int slot) {
    play(std::string(rules().key_sound));
    if (!_round || !_assign.is_free(slot) || holds(_round_data.keys_remove, slot)) return;
    const int cells = static_cast<int>(_answer_chars.size());
    int cell = 0;
    // Finds the lowest empty cell. With cells 1, 2 and 4 filled the letter goes to 3, so a gap
    // left by taking a letter out is filled first. In a full grid cell stays 0 and the press is
    // dropped.
    for (int i = 1; i <= cells && cell == 0; ++i)
        if (!_assign.grid_source.count(i)) cell = i;
    if (cell == 0) return;
    // The assignment is made before any animation. While the key is in flight it is no longer
    // free, so a second press on it is refused, and another key pressed meanwhile picks the next
    // empty cell.
    _assign.put(cell, slot);
    if (!is_board_type(_gametype)) {
        updateGrids();
        updateKeys();
        checkComplete();
        return;
    }
    auto key = node("btn_key" + std::to_string(slot));
    auto target = node("btn_grid" + std::to_string(cell));
    // With nothing to fly, or nowhere to fly to, the letter lands at once, so the assignment made
    // above is still shown and checked.
    if (!key || !target || !key->obj()->parent()) {
        land_key(slot, cell);
        return;
    }
    enable(key, false);
    auto* k = key->obj();
    // The key and the cell may sit in different groups, so the centre of the cell is taken in
    // content coordinates and turned into the key's own parent space. Bounds of 100 to 170 give a
    // centre of 135 before that conversion.
    auto b = target->obj()->content_bounds();
    auto to = k->parent()->content_to_local((b.x_min + b.x_max) / 2, (b.y_min + b.y_max) / 2);
    // Kept by value for the callback, which puts the key back on its place in the keyboard;
    // otherwise it would reappear over the grid when it is next shown.
    const double home_x = k->x, home_y = k->y;
    move(key->display(), {.time = key_flight_ms, .x = to.x, .y = to.y, .on_complete = [this, slot, cell, home_x, home_y] {
                              if (auto key = node("btn_key" + std::to_string(slot))) {
                                  key->obj()->x = home_x;
                                  key->obj()->y = home_y;
                              }
                              land_key(slot, cell);
                          }});
}

void scn_guess::land_key(int slot, int cell) {
    const std::string n = std::to_string(cell);
    auto key = node("btn_key" + std::to_string(slot));
    // The key is enabled and hidden before the check for a stale landing, so even a key from a
    // round that has gone does not stay disabled. In that case updateKeys decides whether the new
    // round shows it.
    enable(key, true);
    if (key) key->obj()->visible = false;
    // A round loaded while the key flew has its own assignment: leave it alone.
    if (_assign.key_in(cell) != slot) {
        updateKeys();
        return;
    }
    set_visible("spr_grid" + n, false);
    if (auto btn = node("btn_grid" + n)) {
        btn->obj()->visible = true;
        enable(btn, true);
    }
    if (auto lbl = node("lbl_grid" + n)) lbl->setText(_round->key(slot));
    checkComplete();
}

// ---- Answer check

void scn_guess::checkComplete() {
    if (!_round) return;
    const std::string typed = getInputText();
    // Lengths are compared in characters, not bytes: a letter such as É takes two bytes in UTF-8
    // and would make a byte count reach the limit too soon.
    if (kx::utf8_length(typed) < _answer_chars.size()) return;
    if (typed == _round->answernospace) {
        // The mask stays up through the delay and the animation, so the finished answer cannot be
        // altered before the popup; startCompleteAnimation takes it down.
        show_mask();
        later(complete_delay_ms, [this] { startCompleteAnimation(); });
        return;
    }
    play("wrong");
    if (is_wide_type(_gametype)) {
        updateGrids();
        updateKeys();
    }
    // The setting may be stored under the dotted name or as a field inside Settings; the dotted
    // one wins when it is set. Vibration follows the sound switch, so a stored 0 silences both.
    auto sound = kobaltix().get_app_value("Settings.Sound");
    if (sound.is_null()) sound = kx::field(kobaltix().get_app_value("Settings"), "Sound");
    if (kx::to_number(sound) != 0.0) _reg.engine().vibration().vibrate();
}

void scn_guess::startCompleteAnimation() {
    stopButtonAnimation();
    // Copied into a local so that the callbacks below, which run after the animation, use the
    // value the round had when it was completed.
    const bool guide = _guide_round;
    if (guide) {
        if (!_no_first_user) {
            _no_first_user = true;
            kobaltix().set_app_value("noFirstUser", true);
        }
        kobaltix().set_app_value("guideStage", nullptr);
    }
    // Three ways to the same end: zoom the picture, run the reveal on a board, or just blacken the
    // letters. Each takes the mask down and then opens the popup, and a new branch must do both or
    // input stays blocked.
    if (rules().zoom_picture) {
        startZoomAnimation([this, guide] {
            hide_mask();
            open_complete_popup(guide);
        });
    } else if (is_board_type(_gametype)) {
        // Held from here until the popup has been opened, and released last in the callback.
        _completion_lock = true;
        moreRevealAni([this, guide] {
            hide_mask();
            open_complete_popup(guide);
            _completion_lock = false;
        });
    } else {
        for (int i = 1; i <= key_count(); ++i) {
            set_visible("btn_grid" + std::to_string(i), false);
            set_colour(node("lbl_grid" + std::to_string(i)), {0, 0, 0});
        }
        hide_mask();
        open_complete_popup(guide);
    }
}

void scn_guess::open_complete_popup(bool guide) {
    kx::popup_options opts;
    opts.isModal = true;
    opts.bgalpha = 0.8;
    // Without a guide record, or without a level id, the popup receives a JSON null under the same
    // name, so the names are there in either case.
    auto record = getGuideRound();
    opts.params = {{"noFirstUser", guide},
                   {"levelid", _levelid ? nlohmann::json(*_levelid) : nlohmann::json()},
                   {"stageid", _stageid},
                   {"guideRoundData", record ? record->to_json() : nlohmann::json()}};
    show_popup("pop_complete", opts);
    if (!guide) prepare_next_pictures();
}

void scn_guess::prepare_next_pictures() {
    // The books have moved on to the next round: its pictures are decoded and made ready to
    // draw while the popup is up, so the frame that loads the round does not make them.
    auto cur = game().get_levelid_in_stage(_stageid), last = game().get_stage_last_levelid(_stageid);
    // The last level itself still counts: with a last id of 20, a current id of 20 goes on and 21
    // returns.
    if (!cur || !last || *cur > *last) return;  // the stage is over: what comes next is not known here
    auto next = game().get_level_info(*cur);
    if (!next) return;
    auto& res = _reg.get<kx::mgr_res>();
    for (const auto* file : {&next->imageFile, &next->imageFileNormal, &next->imageFileZoom}) res.prepare_image(*file);
}

// ---- Guide round

void scn_guess::start_guide_tutorial() {
    _guide_intro_lock = true;
    if (!_guide_rect) _guide_rect = make_blocker();
    later((key_count() - 1) * key_step_ms, [this] {
        if (_guide_rect && !_guide_rect->removed()) _guide_rect->remove_self();
        _guide_rect.reset();
        stopButtonAnimation();
        // The tutorial manager may not be bound. The blocker is gone by then and the lock is
        // released below in either case, so the round can be played without it.
        if (auto* tutorial = _reg.bound_as<game::mgr_tutorial>("mgr_tutorial")) {
            kx::popup_options opts;
            opts.isModal = true;
            opts.bgalpha = 0.8;
            auto rules = rules_for_game_type(_gametype);
            tutorial->doGuide(_root, tutorial_file(rules, std::to_string(_stageid)), opts);
        }
        _guide_intro_lock = false;
    });
}

}  // namespace game
