/*
 * Builds the main menu from its layout, wires its buttons and fills in either the pack grid or the
 * round line, whichever the rules ask for. The grid has one builder, initData, which empties the
 * scroll group and lays everything out again from the section headers down, each section taking
 * its place from the one above. Closing the level-up popup and a growing promotion bar both lead
 * back to it. Presses either change scene or open a popup, and overlay_ended carries on from some
 * of those popups. The busy flag holds presses during the short wait before the invite dialog.
 */
#include "game/scn_mainmenu.h"

#include "game/coin_counter.h"
#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/services/mod_facebook.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace game {

namespace {

// Shared by the pack rows and the house-ad rows. It is 25 more than the cell size of 150, and the
// name under each picture has to fit into what is left between rows.
constexpr double row_pitch = 175;
constexpr double title_size = 20;
constexpr double title_drop = 25;  // the name's centre below the picture's foot

// The all-done panel's share buttons and the service each asks for ("": the chooser).
const std::map<std::string, std::string> all_done_services = {{"btn_sharealldone", ""},
                                                               {"btn_alldonetwitter", "twitter"},
                                                               {"btn_alldonefacebook", "facebook"},
                                                               {"btn_alldoneemail", "email"}};

// Lower-cases the title and drops its spaces, so "Big Cats" gives
// "res/images/stage/spr_bigcats.png". The cast to unsigned char is needed because std::tolower is
// undefined for negative values, which a plain char can hold for non-ASCII letters.
std::string pack_picture(const std::string& title) {
    std::string name;
    for (char c : title)
        if (c != ' ') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "res/images/stage/spr_" + name + ".png";
}

}  // namespace

void scn_mainmenu::create_scene(platform::event&) {
    if (!load_layout("scn_mainmenu.tui")) return;
    // The corner button and the promotion bar come with every entry: the scene hooks show
    // what the menu wishes for here.
    kobaltix().ad_set_morecorner(*this, true, "home");
    kobaltix().ad_set_xbar(*this, true, "home");
    click("btn_start", [this] { press_start(); });
    click("btn_setting", [this] {
        play_click();
        go(rules().settings_change);
    });
    click("btn_moregames", [this] {
        play_click();
        kobaltix().ad_more_show(*this, "btn_moregames", "");
    });
    click("btn_facebook", [this] { press_invite(); });
    // "normal" played to its end: the all-done panel shares the finished game.
    for (const auto& [id, service] : all_done_services)
        click(id, [this, service = service] {
            play_click();
            game().share_all_done("scn_mainmenu", service, 1);
        });
    // The grid needs a scroll view behind "category_content". Without one the group stays null,
    // and initData returns at once on every later call.
    if (rules().menu_pack_grid) {
        if (auto node = _root->find("category_content")) {
            _scroll_view = std::dynamic_pointer_cast<platform::scroll_view>(node->display());
            if (_scroll_view) {
                _scroll_view_group = std::make_shared<platform::group>();
                _scroll_view->content()->insert(_scroll_view_group);
            }
        }
        // Taken from the fresh layout before initData moves the headers. Each rebuild starts again
        // from these heights; reading the current ones instead would add every earlier shift to
        // the next.
        _lock_y = node_y("lbl_lock");
        _unlock_y = node_y("lbl_unlock");
        _moregames_y = node_y("lbl_moregames");
        initData();
    } else if (rules().menu_round_line) {
        show_normal_round();
    }
    // Not tied to the game type: the beat text appears wherever the layout holds its label.
    if (auto beat = _root->find("lbl_beat")) {
        auto& lang = _reg.get<kx::mgr_lang>();
        beat->setText(lang.getString("beat", game().getBeat()));
        if (auto desc = _root->find("lbl_beatdesc")) desc->setText(lang.getString("beat_desc"));
    }
    updatePoint();
}

// Shows one of two faces for stage 1: its current round, or the all-done panel when there is no
// current round left. Both branches set the visibility of the panel's parts, so the result does
// not depend on what the layout shows at first.
void scn_mainmenu::show_normal_round() {
    auto& lang = _reg.get<kx::mgr_lang>();
    auto round = game().getCurRoundObj(1);
    if (auto lbl = _root->find("lbl_level"); lbl && round)
        lbl->setText(lang.getString("setLevel", round->jsninfo.value("level", nlohmann::json(""))));
    if (auto lbl = _root->find("lbl_version"))
        lbl->setText(lang.getString("getVer", kobaltix().get_app_info("ver_string")));
    // No current round means the stage is played to its end, so the start button and round line
    // give way to the panel and its share buttons.
    if (!round) {
        // Reminders are cancelled by the notification service, which the desktop lacks.
        for (auto id : {"btn_start", "spr_star", "lbl_round", "spr_logo", "bg_roundinfo"}) _root->set_child_visible(id, false);
        for (auto id : {"bg_alldone", "lbl_alldonecontent", "btn_sharealldone", "btn_alldonefacebook", "btn_alldoneemail"})
            _root->set_child_visible(id, true);
        // Twitter sharing is never available here.
        _root->set_child_visible("btn_alldonetwitter", false);
        return;
    }
    for (auto id : {"bg_alldone", "btn_sharealldone", "lbl_alldonecontent", "btn_alldonetwitter", "btn_alldonefacebook",
                    "btn_alldoneemail"})
        _root->set_child_visible(id, false);
    if (auto lbl = _root->find("lbl_round")) lbl->setText(round->id);
}

// A missing node reads as height 0, and set_node_y ignores one, so the grid can be laid out even
// if the layout lacks a header.
double scn_mainmenu::node_y(const char* id) const {
    auto node = _root ? _root->find(id) : nullptr;
    return node ? node->obj()->y : 0;
}

void scn_mainmenu::set_node_y(const char* id, double y) {
    if (auto node = _root ? _root->find(id) : nullptr) node->obj()->y = y;
}

// Worked example: with the unlocked header at 100, no extra and five unlocked packs, the fifth
// falls in the second row at 100 + 75 + 175 = 350. The locked header then goes to 550 and "More
// Games" to 600 until the locked section moves it further. An extra of 50 starts the unlocked
// header at 125, and the 25 carries through everything placed from it.
void scn_mainmenu::initData(double extra) {
    // This also makes the call harmless in game types without a grid, since the popup and
    // promotion bar handlers call it without checking the type.
    if (!_root || !_scroll_view_group) return;
    while (_scroll_view_group->num_children() > 0) _scroll_view_group->children().back()->remove_self();
    // The tiles go with the grid and are asked for again below.
    view()->data.erase(kx::ads_hub::embed_field);
    _root->set_child_visible("lbl_comesoon", false);
    set_node_y("lbl_lock", _lock_y + extra / 2);
    set_node_y("lbl_unlock", _unlock_y + extra / 2);
    auto& g = game();
    auto& levels = _reg.get<kx::mgr_level>();
    std::vector<int> unlocked = g.get_unlocked_stages();
    // Counts the cells drawn, not the stages listed, so a stage without info is skipped without
    // leaving a hole in the grid.
    int i = 0;
    for (int stageid : unlocked) {
        if (!levels.get_stage_info(stageid)) continue;
        add_pack_cell(stageid, ++i, node_y("lbl_unlock"));
        double cell_y = node_y("lbl_unlock") + 75 + row_pitch * ((i - 1) / columns);
        // Written again for each pack, so the last one decides. With no unlocked pack the header
        // keeps the height set above.
        set_node_y("lbl_lock", cell_y + 200);
        set_node_y("lbl_moregames", node_y("lbl_lock") + 50);
    }
    int locked = 0;
    for (auto& [stageid, info] : g.get_stage_list()) {
        if (info.unlocked != 0) continue;
        // The locked header has its final height by now, because the unlocked section was laid out
        // first. The order of the two loops therefore matters.
        add_pack_cell(stageid, ++locked, node_y("lbl_lock"));
        double cell_y = node_y("lbl_lock") + 75 + row_pitch * ((locked - 1) / columns);
        set_node_y("lbl_moregames", cell_y + 200);
    }
    // With nothing left to unlock, the "coming soon" line fills the locked section, and "More
    // Games" follows 50 below it. It was hidden at the start because an earlier build may have
    // shown it.
    if (locked == 0) {
        if (auto soon = _root->find("lbl_comesoon")) {
            soon->obj()->visible = true;
            soon->obj()->y = node_y("lbl_lock") + 100;
            set_node_y("lbl_moregames", soon->obj()->y + 50);
        }
    }
    // Must come after both sections, since the tiles hang from the final height of "More Games".
    double bottom = add_house_tiles();
    // The scroll height is kept at no less than the view's own, however short the grid is.
    _scroll_view->set_scroll_size(_scroll_view->view_width(), std::max(bottom, _scroll_view->view_height()));
}

// Fills the slots under "More Games" and gives the height where the content ends. Without tiles
// that is 100 below the header, and the header itself is hidden when the "home" tiles are off.
double scn_mainmenu::add_house_tiles() {
    auto& fw = kobaltix();
    if (!fw.is_show_embed("home")) {
        _root->set_child_visible("lbl_moregames", false);
        return node_y("lbl_moregames") + 100;
    }
    _root->set_child_visible("lbl_moregames", true);
    double top = node_y("lbl_moregames"), bottom = top + 100;
    double width = _scroll_view->view_width();
    // Centres the four columns: they take 4 * 150 + 3 * 5 = 615, so a view 640 wide leaves 12.5 on
    // the left. The pack cells use the same sum, which keeps both sections aligned.
    double left = (width - columns * cell_size - (columns - 1) * cell_gap) / 2;
    for (int k = 1; k <= house_tiles; ++k) {
        auto tile = _scroll_view_group->make<platform::group>();
        // The place comes from the slot number, so a slot that is removed below leaves a gap and
        // the later tiles stay where they are.
        tile->x = left + (cell_size + cell_gap) * ((k - 1) % columns);
        tile->y = top + 75 + row_pitch * ((k - 1) / columns);
        kx::label_params title;
        title.box_width = cell_size;
        // A line of the font's size needs a little more than that size.
        title.box_height = title_size + 4;
        title.fontsize = title_size;
        auto label = _reg.get<kx::ui_label>().newLabel(title);
        label->id = "lbl_embedtitle";
        label->x = 0;
        label->y = cell_size + 3;
        tile->insert(label);
        fw.ad_set_embed(*this, "home", *tile, k);
        platform::box b = tile->local_bounds();
        // Nothing was placed: the slot leaves nothing behind.
        if (b.width() < cell_size && b.height() < cell_size) {
            tile->remove_self();
            continue;
        }
        // Only tiles that were kept count. One in the second row stands at top + 250 and brings
        // the bottom to top + 450.
        bottom = std::max(bottom, tile->y + row_pitch + 25);
    }
    return bottom;
}

// Draws one pack: picture button, frame, badge or lock, and name. The index counts from 1 within
// its section, so index 6 lands in the second column of the second row, at left + 155 and
// section_top + 250.
void scn_mainmenu::add_pack_cell(int stageid, int index, double section_top) {
    auto& levels = _reg.get<kx::mgr_level>();
    auto info = levels.get_stage_info(stageid);
    if (!info) return;
    auto& eng = _reg.engine();
    double width = _scroll_view->view_width();
    double left = (width - columns * cell_size - (columns - 1) * cell_gap) / 2;
    auto cell = _scroll_view_group->make<platform::group>();
    cell->id = "pack_" + std::to_string(stageid);
    cell->x = left + (cell_size + cell_gap) * ((index - 1) % columns);
    cell->y = section_top + 75 + row_pitch * ((index - 1) / columns);

    std::string picture = eng.files().path_for(pack_picture(info->title));
    platform::button_options opts;
    opts.id = "btn_pack_" + std::to_string(stageid);
    opts.file_default = picture;
    opts.file_over = picture;
    // Held weakly because the button sits inside this scroll view: a shared pointer in its handler
    // would close a cycle and keep the view alive.
    auto scroll = std::weak_ptr<platform::scroll_view>(_scroll_view);
    opts.on_event = life().guard_or(false, [this, stageid, scroll](platform::event& ev) {
        if (ev.phase == "moved") {
            double dx = ev.x - ev.x_start, dy = ev.y - ev.y_start;
            // A move of more than 3 on either axis is a drag, and the touch is handed to the
            // scroll view so that the grid can be scrolled from on top of a picture.
            if (auto sv = scroll.lock(); sv && (std::fabs(dx) > 3 || std::fabs(dy) > 3)) _reg.engine().input().set_focus(sv.get());
        } else if (ev.phase == "ended") {
            _reg.get<kx::mod_utils>().scall([&] { press_pack(stageid); });
        }
        return true;
    });
    auto btn = platform::make_button(eng, std::move(opts));
    cell->insert(btn);
    btn->x = btn->look_width() / 2 + 12;
    btn->y = btn->look_height() / 2;
    // Inside the button, so a touch on the frame is the button's.
    btn->insert(std::make_shared<platform::image>(eng.files().path_for("res/images/spr_packframe.png")));

    // Badges are for the unlocked value 1 and the lock for 0; another value gets neither. A badge
    // of number 0 is shown without a figure.
    if (info->unlocked == 1) {
        int number = 0;
        std::string badge = badge_of(stageid, kobaltix().get_app_value("cur_levelids"), number);
        if (!badge.empty()) {
            auto pic = std::make_shared<platform::image>(eng.files().path_for(badge));
            pic->x = btn->x + badge_offset;
            pic->y = btn->y + badge_offset;
            cell->insert(pic);
            if (number > 0) {
                platform::text_style style;
                style.size = 18;
                style.align = platform::text_align::center;
                auto num = cell->make<platform::text>(std::to_string(number), style);
                num->x = pic->x;
                num->y = pic->y;
            }
        }
    }
    if (info->unlocked == 0) add_lock(*cell, *btn, info->jsninfo.value("price", nlohmann::json()));
    platform::text_style title;
    title.font = "Helvetica-Bold";
    title.size = title_size;
    title.align = platform::text_align::center;
    // Under the name, so that it reads on the screen's backdrop whatever its colour.
    auto plate = cell->make<platform::image>(eng.files().path_for("res/images/spr_nameplate.png"));
    plate->x = btn->x;
    plate->y = btn->y + btn->look_height() / 2 + title_drop;
    auto lbl = cell->make<platform::text>(kx::text_or(info->jsninfo.value("short_title", nlohmann::json(info->title))), title);
    // The name is black and is inserted after the plate, so that it is drawn over it.
    lbl->fill = {0, 0, 0, 1};
    lbl->x = btn->x;
    lbl->y = btn->y + btn->look_height() / 2 + title_drop;
}

void scn_mainmenu::add_lock(platform::group& cell, const platform::display_object& btn, const nlohmann::json& price) {
    // A locked pack says so where the others show their badge, and what it costs over the
    // foot of its picture; both belong to the cell, so a press still reaches the button.
    auto& files = _reg.engine().files();
    auto lock = std::make_shared<platform::image>(files.path_for("res/images/spr_lock.png"));
    lock->x = btn.x + badge_offset;
    lock->y = btn.y + badge_offset;
    cell.insert(lock);
    // Without a price the pack still shows its lock, only without the tag.
    if (price.is_null()) return;
    auto tag = std::make_shared<platform::image>(files.path_for("res/images/spr_pricetag.png"));
    tag->x = btn.x;
    tag->y = btn.y + price_tag_drop;
    cell.insert(tag);
    platform::text_style style;
    style.font = "Helvetica-Bold";
    style.size = price_size;
    style.align = platform::text_align::center;
    auto amount = cell.make<platform::text>(kx::text_or(price), style);
    amount->fill = {1, 1, 1, 1};
    amount->x = tag->x + price_text_shift;
    amount->y = tag->y;
}

// Picks the badge in a fixed order: no entry in cur_levelids means new, then cleared, then no
// badge for a guide stage, and last the level number. Only that last case writes `number`, so the
// caller has to set it to 0 beforehand.
std::string scn_mainmenu::badge_of(int stageid, const nlohmann::json& cur_levelids, int& number) const {
    auto key = std::to_string(stageid);
    if (!cur_levelids.is_object() || !cur_levelids.contains(key)) return "res/images/spr_new.png";
    auto& levels = _reg.get<kx::mgr_level>();
    if (levels.get_stage_clear(stageid)) return "res/images/spr_cleared.png";
    auto guide = kobaltix().get_app_value("guideStage");
    if (guide.is_array() && std::find(guide.begin(), guide.end(), nlohmann::json(stageid)) != guide.end()) return "";
    std::optional<int> levelid;
    // The saved id counts only if it is a place of this very stage, and the test runs on the
    // unnarrowed value, before the cast to int.
    if (auto v = kx::to_integer(cur_levelids[key]); v && game().is_place_of_stage(stageid, *v))
        levelid = static_cast<int>(*v);
    // A pack waiting for its level-up shows its last level instead of the saved one. If no id was
    // found at all, the number becomes 0.
    if (game().get_pack_should_showlevelup(stageid)) levelid = game().get_stage_last_levelid(stageid);
    number = levels.get_stage_levelid_index(levelid).value_or(0);
    return "res/images/spr_num.png";
}

// The lock is tested first, so a locked pack leads to the purchase popup whatever its level-up
// state. A waiting level-up comes before play, and overlay_ended redraws the grid once that popup
// closes.
void scn_mainmenu::press_pack(int stageid) {
    play_click();
    auto& levels = _reg.get<kx::mgr_level>();
    auto& popups = _reg.get<kx::mgr_popup>();
    if (levels.get_stage_locked(stageid)) {
        kx::popup_options opts;
        opts.effect = "fromLeft";
        opts.isModal = true;
        opts.bgalpha = 0.8;
        opts.params = {{"stageid", stageid}};
        popups.show("pop_buypack", opts);
    } else if (game().get_pack_should_showlevelup(stageid)) {
        kx::popup_options opts;
        opts.isModal = true;
        opts.bgalpha = 0.8;
        opts.params = {{"stageid", stageid}, {"fromScene", "scn_mainmenu"}};
        popups.show("pop_levelup", opts);
    } else {
        go("scn_guess", "fade", 400, {{"stageid", stageid}});
    }
}

std::optional<bool> scn_mainmenu::hold_press() const {
    if (_busy) return true;
    return std::nullopt;
}

// The finished-stage test comes before the packs list, so where the rules ask for it a player
// without a round gets the congratulation first. That popup's end then leads to the guess scene
// through overlay_ended.
void scn_mainmenu::press_start() {
    play_click();
    const auto& rules = this->rules();
    const auto& to = rules.start_change;
    if (rules.start_checks_stage_end && !game().getCurRoundObj(1)) {
        kx::popup_options opts;
        opts.isModal = true;
        opts.bgalpha = 0.8;
        opts.params = {{"stageid", 1}};
        _reg.get<kx::mgr_popup>().show("pop_congratulation", opts);
    } else if (rules.packs_list && kx::is_set(kobaltix().get_app_value("noFirstUser"))) {
        // The guide round seen, play starts from the packs list.
        go("scn_packs", std::string(to.effect), to.time);
    } else {
        go(to);
    }
}

// Sets the busy flag at once and clears it in the delayed call, so further presses are held for
// those 300 ms. The flag is cleared even when no social service is bound.
void scn_mainmenu::press_invite() {
    play_click();
    _busy = true;
    _reg.engine().timers().after(owner(), invite_delay_ms, life().guard([this] {
        if (auto* social = _reg.bound_as<kx::mod_facebook>("mod_facebook")) {
            auto& log = _reg.get<kx::log>();
            // The reply captures the log and not the scene, because it may arrive after the menu
            // is gone.
            social->show_invite_dialog("Please play this game with me", std::vector<std::string>{},
                                       [&log](bool ok, const nlohmann::json&) { log.debug("scn_mainmenu", "invite", ok); });
        }
        _busy = false;
    }));
}

void scn_mainmenu::updatePoint() { draw_coin_counter(kobaltix(), _root); }

platform::point scn_mainmenu::getPointPos() const { return coin_counter_target(_root); }

void scn_mainmenu::go_back() { _reg.engine().request_quit(); }

void scn_mainmenu::enter_scene(platform::event&) {
    _entered = true;
    // Where start leads: the guess scene, or once the guide round is seen, the packs list.
    prepare_layouts({std::string(rules().start_change.scene) + ".tui"});
    if (rules().packs_list) prepare_layouts({"scn_packs.tui"});
}
void scn_mainmenu::exit_scene(platform::event&) { _entered = false; }

// The scene's life ends before the layout is dropped, so that callbacks guarded by it are finished
// with before the nodes they use go away.
void scn_mainmenu::destroy_scene(platform::event&) {
    end_life();
    drop_layout();
}

// The level-up may have changed badges, level numbers and coins, hence both the grid and the
// counter are redrawn.
void scn_mainmenu::overlay_ended(platform::event& ev) {
    std::string name = ev.data.value("sceneName", "");
    if (name == "pop_congratulation") {
        go("scn_guess", "fromRight", 200);
    } else if (name == "pop_levelup") {
        initData();
        updatePoint();
    }
}

bool scn_mainmenu::on_event(platform::event& ev) {
    if (ev.name != "kobaltixEvent" || ev.phase != "kad") return false;
    // The bar goes up as the menu is entered, before the menu's own entering has run: its
    // notice counts from the creation on.
    if (_xbar.on_event(ev, _scroll_view.get(), [this](double grow) { initData(grow); })) return false;
    // From here on events count only between entering and leaving. Every path returns false, even
    // when the bar has taken the notice.
    if (!_entered) return false;
    std::string type = ev.data.value("type", "");
    if (type == "task_done") updatePoint();
    return false;
}

}  // namespace game
