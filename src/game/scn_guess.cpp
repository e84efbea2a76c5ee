/*
 * Runs the guess screen: it builds the layout once, loads a round into it and reloads in place
 * when the popups after a solved round have closed. create_scene reads the stage, notes node
 * positions and ends in reloadRound, which picks a guide or a regular round, restores the stored
 * progress and redraws. Presses are held while _busy is set or boards are in flight. overlay_ended
 * carries the flow on: the complete popup leads to a level-up popup, the packs list or the next
 * round.
 */
#include "game/scn_guess.h"

#include "game/coin_counter.h"
#include "game/main_state.h"
#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/tui/mgr_tui.h"
#include "game/common/mgr_tutorial.h"
#include "kobaltix/core/utf8_text.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

namespace game {

// ---- Helpers

scn_guess* scn_guess::find(kx::registry& reg) {
    return dynamic_cast<scn_guess*>(reg.engine().scenes().get_scene(scene_name));
}

int scn_guess::key_count() const { return game().key_count; }

void scn_guess::play(const std::string& sound) const {
    // A sound that cannot play must never stop the press that asked for it.
    _reg.get<kx::mod_utils>().scall(
        [&] { _reg.get<kx::mgr_audio>().playSound(sound); });
}

void scn_guess::show_popup(const std::string& name, kx::popup_options options) {
    _reg.get<kx::mgr_popup>().show(name, options);
}

round_view scn_guess::rview() const {
    static const std::vector<std::string> none;
    // Before the first round _round is null; the view is then built from a static empty list,
    // which lives on after the return.
    if (!_round) return {none, none};
    return {_round->keys, _answer_chars};
}

void scn_guess::save_round_data() { game().saveCurRoundData(_stageid, _round_data); }

// ---- Life cycle

void scn_guess::create_scene(platform::event& ev) {
    // The banner comes only once a regular round is on (update_banner).
    kobaltix().ad_set_banner(*this, false, "game");
    _gametype = gametype();
    if (!load_layout("scn_guess.tui")) return;
    add_clicks();
    // Has to run before anything moves these nodes, since reloadRound puts the answer band back to
    // the position noted here.
    remember_positions();
    const auto& params = ev.data["params"];
    _stageid = static_cast<int>(kx::integer_or(kx::field(params, "stageid"), 1));
    _no_first_user = kx::is_set(kobaltix().get_app_value("noFirstUser"));
    // Keeps the noFirstUser value found at creation, so true means it was already set then.
    // show_regular_header and after_complete_closed choose by it later.
    _guide_at_creation = _no_first_user;
    kx::ad_params corner;
    if (auto holder = node("morecorner")) corner.parent = holder->obj();
    kobaltix().ad_set_morecorner(*this, true, "game", corner);
    // y is the node's centre, so half its height is taken off to rest it on the lower edge:
    // content 1136 high and a node 100 high give 1086.
    if (auto bottom = node("spr_bottom"))
        bottom->obj()->y = _reg.engine().content_height() - bottom->obj()->height() / 2;
    fit_picture();
    if (auto bar = node("spr_progress")) {
        // The mask gets its x in updateProgress, which skips a bar without a mask, so it has to be
        // in place before the reloadRound below.
        platform::mask_info m;
        m.path = _reg.engine().files().path_for("res/images/mask_progress.png");
        m.y = bar->obj()->y;
        bar->obj()->mask = m;
    }
    reloadRound();
}

void scn_guess::remember_positions() {
    for (const char* id : {"lbl_reveal", "lbl_remove", "lbl_skip"})
        if (auto n = node(id)) _count_y[id] = n->obj()->y;
    if (auto band = node("bg_grids")) {
        _grid_y = band->obj()->y;
        _grid_height = band->tui_contentSize().height;
    }
    for (int k = 1; k <= key_count(); ++k)
        if (auto key = node("btn_key" + std::to_string(k))) _key_y[k] = key->obj()->y;
}

// Scale and y are changed from where they stand, so a second call on the same layout would shrink
// and lift the picture again. The factor is kept in _picture_scale, by which show_licence places
// its label.
void scn_guess::fit_picture() {
    const double h = _reg.engine().content_height();
    const auto& r = rules();
    if (!r.fitted_picture.empty()) {
        auto fit = picture_fit_for(h);
        _picture_scale = fit.scale;
        if (auto n = node(std::string(r.fitted_picture))) {
            // Scaled by the factor: a layout that gives the frame its own scale keeps it.
            n->obj()->x_scale *= fit.scale;
            n->obj()->y_scale *= fit.scale;
            n->obj()->y -= fit.lift;
        }
    }
    if (r.zoom_picture) setup_zoom_area();
}

void scn_guess::enter_scene(platform::event&) {
    _entered = true;
    // What a round's end may open; a game type ships only those it uses.
    prepare_layouts({"pop_complete.tui", "pop_levelup.tui", "pop_congratulation.tui"});
    if (_guide_round) {
        set_visible("morecorner", false);
        return;
    }
    set_visible("morecorner", true);
    update_banner();
}

void scn_guess::update_banner() {
    kobaltix().ad_update_banner(*this);
    // From now on the scene hooks show the banner at each entry and after the last popup.
    view()->data[kx::ad_fields::banner] = true;
}

void scn_guess::destroy_scene(platform::event&) {
    stopButtonAnimation();
    cancelKeysTimer();
    // Everything the scene started is keyed by its lifetime: ending it drops them all.
    end_life();
    hide_mask();
    drop_layout();
    _guess_image.reset();
    _guess_image_z.reset();
    _grp_guessimage.reset();
    _text_obj.clear();
}

// ---- Round load

bool scn_guess::is_first_user() const { return !_no_first_user && getGuideRound().has_value(); }

// reloadRound gets here twice for one guide round, first through is_first_user and then for the
// record itself, and each call reads the file anew. No value means the stage has no guide entry,
// which makes the round a regular one.
std::optional<round_record> scn_guess::getGuideRound() const {
    auto guide = _reg.get<kx::mgr_res>().readObjfromFile("dat/guide.jsn");
    const auto& entry = kx::field(guide, std::to_string(_stageid));
    if (!entry.is_object()) return std::nullopt;
    auto& rng = _reg.engine().rng();
    // Gives numbers from 1 to n, both included, so n must be at least 1. They come from the
    // engine's generator, not from one seeded with the level id as in deal_keys.
    auto draw = [&rng](int n) { return std::uniform_int_distribution<int>(1, n)(rng); };
    std::string answer = guide_answer_no_space(kx::text_or(kx::field(entry, "title")));
    return make_guide_record(entry, _stageid, _gametype, key_count(), game().grid_col, game().getLetters(answer), draw);
}

// False means nothing was loaded: either there is no layout, or the stage has no round to give and
// the one shown before stays as it was. after_levelup_closed answers that by going to the main
// menu.
bool scn_guess::reloadRound() {
    if (!_root) return false;
    const bool guide = is_first_user();
    if (guide) {
        // The record is taken without a test because is_first_user is true only when the same
        // lookup has just found one.
        auto record = getGuideRound();
        _round = std::make_shared<round_record>(std::move(*record));
        show_guide_header();
    } else {
        auto round = game().getCurRoundObj(_stageid);
        if (!round) return false;
        _round = round;
        show_regular_header();
    }
    _guide_round = guide;
    // Split once here for rview; restore_revealed below needs the characters of this round, not of
    // the last.
    _answer_chars = kx::utf8_chars(_round->answernospace);
    // show_regular_header has just made this button visible; it is hidden again so that a round
    // starts without it.
    set_visible("btn_share", false);
    _levelid = game().get_levelid_in_stage(_stageid);
    _round_data = game().loadCurRoundData(_stageid);
    if (kx::text_or(_round->info("quiz_type")) == "boards") build_boards();
    show_licence();
    _assign = {};
    show_title();
    if (rules().zoom_picture) show_zoomed_picture();
    else show_plain_picture();
    if (auto band = node("bg_grids")) band->obj()->y = _grid_y;
    _assign = restore_revealed(rview(), _round_data.grid_reveal);
    if (_levelid) game().set_cur_levelid_of_stage(_stageid, *_levelid);
    startTypeAnimation();
    initGrids();
    updateRemove();
    updateReveal();
    updateSkip();
    updateGrids();
    updatePoint();
    updateMoreRevealLabel();
    updateProgress();
    return true;
}

void scn_guess::show_regular_header() {
    for (const char* id : {"morecorner", "spr_banner", "btn_back", "btn_share", "btn_skip", "btn_remove", "btn_reveal",
                           "btn_zoom", "lbl_title", "grp_point", "bg_progress", "spr_star", "btn_morereveal"})
        set_visible(id, true);
    set_visible("lbl_guide_title", false);
    set_visible("lbl_guide_desc", false);
    if (auto lbl = node("lbl_round")) lbl->setText(_round->id);
    if (auto lbl = node("lbl_defaultAnswer")) {
        bool has = !_round->defaultAnswer.empty();
        lbl->obj()->visible = has;
        if (has) lbl->setText(_round->defaultAnswer);
    }
    set_visible("bg_flag", false);
    set_visible("lbl_flag", false);
    startButtonAnimation();
    game().makeNotification(*_round);
    // When noFirstUser was not set at creation, the scene may have been entered with a guide
    // round, for which enter_scene skips the banner; it is asked for here half a second later.
    if (!_guide_at_creation) later(500, [this] { update_banner(); });
}

void scn_guess::show_guide_header() {
    auto guide_stages = kobaltix().get_app_value("guideStage");
    // The list is changed in a local copy and has to be written back. A value that is no list
    // starts a new one, and a stage is added again each time its guide is shown.
    if (!guide_stages.is_array()) guide_stages = nlohmann::json::array();
    guide_stages.push_back(_stageid);
    kobaltix().set_app_value("guideStage", guide_stages);
    for (const char* id : {"morecorner", "spr_banner", "btn_back", "btn_share", "btn_skip", "btn_remove", "btn_reveal",
                           "btn_zoom", "lbl_title", "grp_point", "lbl_defaultAnswer", "bg_progress", "spr_star",
                           "bg_flag", "lbl_flag", "btn_morereveal"})
        set_visible(id, false);
    set_visible("lbl_guide_title", true);
    if (auto desc = node("lbl_guide_desc")) {
        desc->obj()->visible = true;
        desc->setText(_reg.get<kx::mgr_lang>().getString("lbl_guide_desc_" + std::to_string(_stageid)));
    }
}

void scn_guess::show_title() {
    auto lbl = node("lbl_title");
    if (!lbl) return;
    auto& levels = _reg.get<kx::mgr_level>();
    // Missing data still gives a title: position and count fall back to 0 and the name to "". A
    // stage without short_title uses its full title.
    int position = _levelid ? levels.get_stage_levelid_index(*_levelid).value_or(0) : 0;
    auto info = levels.get_stage_info(_stageid);
    std::string short_title = info ? kx::text_or(kx::field(info->jsninfo, "short_title"), info->title) : "";
    int count = levels.get_stage_level_count(_stageid).value_or(0);
    lbl->setText(title_text(_gametype, position, short_title, count));
    lbl->obj()->y = 42;
}

void scn_guess::show_licence() {
    auto lbl = node("lbl_license");
    auto image = node("spr_image");
    if (!lbl || !image) return;
    if (is_board_type(_gametype)) {
        auto size = image->tui_contentSize();
        // The label follows the right edge of the shrunk picture, centred in its box: 600 wide at
        // scale 0.8 gives 600 - 600 * 0.2 / 2 = 540, and at scale 1 it is 600.
        lbl->obj()->x = size.width - size.width * (1 - _picture_scale) / 2;
        lbl->obj()->y = size.height - lbl->tui_contentSize().height / 2;
    } else {
        lbl->obj()->x = image->obj()->width() / 2 - 20;
    }
    std::string text = kx::text_or(_round->info("license"));
    // The raw text goes in first so that the width given to licence_text is the label's width with
    // that text.
    lbl->setText(text);
    if (!text.empty()) lbl->setText(licence_text(text, lbl->obj()->width()));
}

void scn_guess::show_plain_picture() {
    auto holder = node("grp_image");
    // The old picture goes first, so a round without a picture file, or with one that does not
    // load, shows an empty area and not the last picture.
    if (_guess_image) _guess_image->remove_self();
    _guess_image.reset();
    if (!holder || _round->imageFile.empty()) return;
    auto pic = _reg.get<kx::mgr_res>().newImage(kx::image_spec(_round->imageFile));
    auto* group = holder->content_group() ? holder->content_group() : holder->display_as<platform::group>();
    if (!group || !pic) return;  // a missing picture leaves the area empty
    auto size = holder->tui_contentSize();
    pic->x = size.width / 2;
    pic->y = size.height / 2;
    group->insert(pic);
    _guess_image = pic;
}

void scn_guess::updateProgress() {
    if (_guide_round || !_levelid) return;
    auto pos = game().getRoundOfLevel(_stageid, *_levelid);
    if (auto lbl = node("lbl_level_num")) lbl->setText(_round->info("level"));
    auto bar = node("spr_progress");
    if (!bar || !pos || !pos->count || *pos->count <= 0 || !bar->obj()->mask) return;
    auto* o = bar->obj();
    // The mask slides by the share of levels before this one. For a bar at x 300 and 400 wide,
    // position 6 of 20 gives 300 - 400 + 5 / 20 * 400 + 10 = 10, and position 1 gives -90.
    o->mask->x = o->x - o->width() + double(pos->position - 1) / *pos->count * o->width() + 10;
}

void scn_guess::updatePoint() { draw_coin_counter(kobaltix(), _root); }

platform::point scn_guess::getPointPos() const { return coin_counter_target(_root); }

std::optional<platform::point> scn_guess::hint_target(std::string_view kind) const {
    auto btn = kind == "reveal" ? node("btn_reveal") : kind == "remove" ? node("btn_remove") : nullptr;
    if (!btn) return std::nullopt;
    return platform::point{btn->obj()->x, btn->obj()->y};
}

void scn_guess::update_hint(std::string_view kind) {
    if (kind == "reveal") updateReveal();
    else if (kind == "remove") updateRemove();
}

// The order is reveal x, reveal y, remove x, remove y. A missing button reads as 0, 0 and a
// missing scene as four zeros, so a caller cannot tell these from a button at the origin.
std::array<double, 4> scn_guess::getToolPos(kx::registry& reg) {
    auto* s = find(reg);
    if (!s) return {};
    auto reveal = s->hint_target("reveal").value_or(platform::point{});
    auto remove = s->hint_target("remove").value_or(platform::point{});
    return {reveal.x, reveal.y, remove.x, remove.y};
}

void scn_guess::complete() {
    if (_levelid) _reg.get<kx::mgr_level>().set_level_clear(*_levelid, 0);
}

// ---- Presses

std::optional<bool> scn_guess::hold_press() const {
    // Not taken: the press goes on to what lies beneath.
    if (_busy || _boards_in_flight > 0) return false;
    return std::nullopt;
}

void scn_guess::add_clicks() {
    // This button is hidden in a guide round, so it does not go through the tutorial handling of
    // go_back.
    click("btn_back", [this] {
        play("click");
        go(rules().guess_back);
    });
    click("btn_share", [this] {
        play("click");
        // Holds further presses, through hold_press, until the "kshare" event in on_event or a
        // go_back clears it.
        _busy = true;
        later(100, [this] { share_round(); });
    });
    click("btn_reveal", [this] { press_reveal(); });
    click("btn_remove", [this] { press_remove(); });
    click("btn_skip", [this] { press_skip(); });
    click("btn_morereveal", [this] { press_more_reveal(); });
    click("btn_zoom", [this] {
        play("click");
        startZoomAnimation(nullptr);
    });
    click_numbered("btn_key", [this](int slot) { pressedKey(slot); });
    click_numbered("btn_grid", [this](int cell) { pressedGrid(cell); });
}

void scn_guess::share_round() {
    if (!_round) return;
    const bool apple = _reg.get<kx::mod_utils>().get_target() == "apple";
    std::string channel = apple ? "facebook" : "twitter";
    if (rules().share_chooser_on_apple && apple) channel = "";
    platform::object_ptr picture;
    if (rules().share_picture_group) {
        if (_grp_guessimage) picture = _grp_guessimage->display();
    } else if (_guess_image) {
        picture = _guess_image;
    }
    game().share_round(scene_name, channel, "guess", game().share_round_params(*_round), picture);
}

// Does nothing while the completion or the guide intro holds its lock. Otherwise it first clears
// what hold_press looks at, so that leaving during a share or a board flip leaves no press held.
void scn_guess::go_back() {
    if (_completion_lock || _guide_intro_lock) return;
    _busy = false;
    _boards_in_flight = 0;
    if (_guide_round) {
        if (auto* tutorial = _reg.bound_as<game::mgr_tutorial>("mgr_tutorial")) {
            tutorial->hide();
            tutorial->set_hide_false();
        }
    }
    scene_change back = rules().guess_back;
    // The guide round comes before the packs list: back from it is the main menu.
    if (rules().packs_list && _guide_round) back.scene = "scn_mainmenu";
    go(back);
}

// ---- Popups and framework events

void scn_guess::overlay_began(platform::event&) { stopButtonAnimation(); }

void scn_guess::overlay_ended(platform::event& ev) {
    const std::string name = ev.data.value("sceneName", "");
    auto& utils = _reg.get<kx::mod_utils>();
    utils.scall([&] {
        if (name == "pop_complete") after_complete_closed();
        else if (name == "pop_levelup") after_levelup_closed();
        else if (name == "pop_congratulation") reloadRound();
        else if (name == "pop_buyskip" || name == "pop_buyreveal" || name == "pop_buyremove") updateAllTools();
        else if (name == "pop_share") stopButtonAnimation();
        else if (name == "kobaltix.scene_alert") startButtonAnimation();
    });
}

// The level-up check comes first because it compares the solved round, still in _round, with the
// next one, and reloadRound would overwrite it. When a popup opens, the next step waits for that
// popup's own end in overlay_ended.
void scn_guess::after_complete_closed() {
    stopButtonAnimation();
    if (showLevelUp()) return;
    if (rules().packs_list && !_guide_at_creation) go("scn_packs", "", 0);
    else reloadRound();
}

void scn_guess::after_levelup_closed() {
    if (!rules().level_rewards) return;
    if (!reloadRound()) {
        later(100, [this] { go("scn_mainmenu", "", 0); });
        return;
    }
    // After the reload _round is the new round, so the event carries the level just reached.
    kobaltix().log_event("LevelUp", {{"level", _round ? _round->info("level") : nlohmann::json()}});
    updateReveal();
    updateRemove();
}

bool scn_guess::showLevelUp() {
    if (!_round) return false;
    level_up_inputs in;
    in.console_switch = _reg.get<main_state>(main_state::module_name).showlevelup;
    // _round is still the round just solved, while this gives the one to play next. Without a next
    // round, next_id and next_level keep their defaults and level_up_popup decides from those; an
    // empty name from it means no popup is due.
    auto next = game().getCurRoundObj(_stageid);
    if (next) {
        in.next_id = next->id;
        in.next_level = next->info("level");
    }
    in.last_id = game().get_stage_last_levelid(_stageid).value_or(0);
    in.solved_id = _round->id;
    in.solved_level = _round->info("level");
    std::string popup = level_up_popup(_gametype, in);
    if (popup.empty()) return false;
    kx::popup_options opts;
    opts.isModal = true;
    opts.bgalpha = 0.8;
    opts.params = {{"stageid", _stageid}};
    show_popup(popup, opts);
    return true;
}

bool scn_guess::on_event(platform::event& ev) {
    if (ev.name != "kobaltixEvent") return false;
    if (ev.phase == "kad" && ev.data.value("type", "") == "task_done") updatePoint();
    else if (ev.phase == "kshare") _busy = false;
    return false;
}

// ---- Touch blocker

std::shared_ptr<platform::rect> scn_guess::make_blocker() {
    const double w = _reg.engine().content_width(), h = _reg.engine().content_height();
    auto r = std::make_shared<platform::rect>(w, h);
    r->x = w / 2;
    r->y = h / 2;
    r->fill = {0, 0, 0, 1};
    // Almost invisible, yet hit_testable so that it still catches touches across the whole content
    // area.
    r->alpha = 0.01;
    r->hit_testable = true;
    // Returning true claims the touch, so it does not go on to what lies under the blocker.
    auto swallow = [](platform::event&) { return true; };
    r->add_listener("touch", swallow);
    r->add_listener("tap", swallow);
    view()->insert(r);
    return r;
}

// One blocker exists at a time and calls are not counted: after two show_mask calls a single
// hide_mask lets presses through again.
void scn_guess::show_mask() {
    if (!_bg_rect && view()) _bg_rect = make_blocker();
}

void scn_guess::hide_mask() {
    if (_bg_rect && !_bg_rect->removed()) _bg_rect->remove_self();
    _bg_rect.reset();
}

}  // namespace game
