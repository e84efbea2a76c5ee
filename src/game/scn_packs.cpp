/*
 * Shows the packs as a single column of wide rows, the unlocked ones first and the locked ones
 * after them. initData throws all rows away and builds them again, and it runs on creation, after
 * a purchase, after the level-up popup and when the promotion bar asks for room. A press on a row
 * ends in press_row, which buys the pack, offers the level-up or starts play. Rows hold no state
 * of their own: each handler keeps just the stage id and looks the rest up when pressed.
 */
#include "game/scn_packs.h"

#include "game/coin_counter.h"
#include "game/mgr_game.h"
#include "game/pack_unlock.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Takes a group of either kind used here, a row or the button inside it, and x and y are relative
// to that group. The text is returned so that the caller can give it an id.
std::shared_ptr<platform::text> add_text(platform::group& row, const std::string& s, const std::string& font,
                                         double size, double x, double y, platform::color fill = {1, 1, 1, 1}) {
    platform::text_style style;
    style.font = font;
    style.size = size;
    style.align = platform::text_align::center;
    auto t = row.make<platform::text>(s, style);
    t->x = x;
    t->y = y;
    t->fill = fill;
    return t;
}

constexpr platform::color black{0, 0, 0, 1};

}  // namespace

void scn_packs::create_scene(platform::event&) {
    if (!load_layout("scn_packs.tui")) return;
    click("btn_start", [this] {
        play_click();
        go("scn_guess", "fade", 50);
    });
    click("btn_back", [this] {
        play_click();
        go("scn_mainmenu", "fromLeft", 200);
    });
    click("btn_facebook", [this] {
        play_click();
        // The social network's invite dialog is not part of this build: the request is only noted.
        _reg.get<kx::log>().debug("scn_packs", "invite", "Please play this game with me");
    });
    // Without this node or its scroll view the group stays null and initData draws nothing, while
    // the other buttons still work.
    if (auto node = _root->find("category_content")) {
        _scroll_view = std::dynamic_pointer_cast<platform::scroll_view>(node->display());
        if (_scroll_view) {
            _scroll_view_group = std::make_shared<platform::group>();
            _scroll_view->content()->insert(_scroll_view_group);
        }
    }
    initData();
    updatePoint();
}

// The height passed in by the promotion bar is ignored: the rows start at a fixed height, so the
// call only rebuilds them.
void scn_packs::initData(double) {
    if (!_root || !_scroll_view_group) return;
    while (_scroll_view_group->num_children() > 0) _scroll_view_group->children().back()->remove_self();
    // The packs list shows no house-ad tiles, so there are none to forget.
    _root->set_child_visible("lbl_comesoon", false);
    // Anything but an object is replaced by an empty one, because level_shown calls value() on it
    // and the JSON library throws when that is done on another type.
    nlohmann::json cur_levelids = kobaltix().get_app_value("cur_levelids");
    if (!cur_levelids.is_object()) cur_levelids = nlohmann::json::object();
    auto& levels = _reg.get<kx::mgr_level>();
    // Runs on through both loops, so the locked rows continue the numbering, and with it the
    // backgrounds, where the unlocked ones stop.
    int n = 1;
    for (int stageid : game().get_unlocked_stages()) {
        if (!levels.get_stage_info(stageid)) continue;
        add_row(stageid, n++, cur_levelids);
    }
    for (auto& [stageid, info] : game().get_stage_list())
        if (info.unlocked == 0) add_row(stageid, n++, cur_levelids);
    // By now n is one past the last row. After six rows it is 7, and the bottom lies six pitches
    // below the first row, one pitch below the last.
    double bottom = first_row_y + (n - 1) * row_pitch;
    _scroll_view->set_scroll_size(_scroll_view->view_width(), std::max(bottom, _scroll_view->view_height()));
}

// Gives null and logs the name when the file is missing. Callers leave that picture out and go on,
// so one absent file does not cost the whole row.
std::shared_ptr<platform::image> scn_packs::picture(const std::string& name, int stageid) {
    auto path = _reg.engine().files().find_resource(name);
    if (!path) {
        _reg.get<kx::log>().error("scn_packs: picture missing", name, stageid);
        return nullptr;
    }
    return std::make_shared<platform::image>(*path);
}

// The row's measures come from its background: at a width of 600 the title and button stand at
// -150 and the pack's picture at 150. If the background is missing, width and height stay 0 and
// all of these fall on the row's middle.
void scn_packs::add_row(int stageid, int n, const nlohmann::json& cur_levelids) {
    auto info = _reg.get<kx::mgr_level>().get_stage_info(stageid);
    if (!info) return;
    auto row = _scroll_view_group->make<platform::group>();
    row->id = "pack_" + std::to_string(stageid);
    row->x = _scroll_view->view_width() / 2;
    row->y = first_row_y + (n - 1) * row_pitch;
    // The backgrounds go by the row's place, not by the pack, so the list keeps its
    // colour rhythm whichever packs are open.
    double w = 0, h = 0;
    if (auto bg = picture("res/images/scn_packs/bg_" + std::to_string(n) + ".png", stageid)) {
        row->insert(bg);
        w = bg->image_width;
        h = bg->image_height;
    }
    double button_x = -w / 4;
    add_text(*row, info->title, "AmericanTypewriter-Bold", 42, button_x, -75);
    auto& btn = add_row_button(*row, stageid, button_x);
    if (info->unlocked == 1) add_unlocked_labels(*row, btn, stageid, h, cur_levelids);
    else add_locked_labels(*row, btn, stageid, h);
    if (auto pack = picture("res/images/packs/spr_" + pack_file_key(info->title) + ".png", stageid)) {
        pack->x = w / 4;
        row->insert(pack);
    }
}

// The reference stays good only as long as the row holds the button, that is until the next
// initData removes the rows.
platform::button& scn_packs::add_row_button(platform::group& row, int stageid, double x) {
    auto& eng = _reg.engine();
    // Weak, since the scroll view owns the row and the row owns this button; a shared pointer here
    // would keep them all alive in a circle.
    std::weak_ptr<platform::scroll_view> scroll = _scroll_view;
    platform::button_options opts;
    opts.id = "btn_pack_" + std::to_string(stageid);
    opts.file_default = eng.files().path_for("res/images/scn_packs/btn_button.png");
    opts.file_over = eng.files().path_for("res/images/scn_packs/btn_button_o.png");
    opts.on_event = life().guard_or(false, [this, scroll, stageid](platform::event& ev) {
        if (ev.phase == "moved") {
            auto sv = scroll.lock();
            // Past the slop on either axis the touch passes to the scroll view, so the list can be
            // dragged from on top of a button.
            if (sv && (std::fabs(ev.x - ev.x_start) > drag_slop || std::fabs(ev.y - ev.y_start) > drag_slop))
                _reg.engine().input().set_focus(sv.get());
        } else if (ev.phase == "ended") {
            _reg.get<kx::mod_utils>().scall([&] { press_row(stageid); });
        }
        return true;
    });
    auto btn = platform::make_button(eng, std::move(opts));
    btn->x = x;
    row.insert(btn);
    return *btn;
}

// Falls back to 1 at each step: no saved id, an id that is not a place of this stage, or an id
// without an index all read "Level 1".
int scn_packs::level_shown(int stageid, const nlohmann::json& cur_levelids) {
    std::optional<int> levelid;
    if (auto v = kx::to_integer(cur_levelids.value(std::to_string(stageid), nlohmann::json()));
        v && game().is_place_of_stage(stageid, *v))
        levelid = static_cast<int>(*v);
    // A waiting level-up overrides the saved id with the stage's last level.
    if (game().get_pack_should_showlevelup(stageid)) levelid = game().get_stage_last_levelid(stageid);
    if (!levelid) return 1;
    return _reg.get<kx::mgr_level>().get_stage_levelid_index(levelid).value_or(1);
}

// What stands on the button goes inside it: a touch on its caption is the button's, and
// does not reach the scroll view first.
void scn_packs::add_unlocked_labels(platform::group& row, platform::button& btn, int stageid, double h,
                                    const nlohmann::json& cur_levelids) {
    add_text(btn, "Play", "HelveticaNeue-Bold", 36, 0, 0, black)->id = "lbl_play";
    add_text(row, "Level " + std::to_string(level_shown(stageid, cur_levelids)), "Helvetica-Bold", 30, btn.x, h / 4)->id =
        "lbl_level";
}

void scn_packs::add_locked_labels(platform::group& row, platform::button& btn, int stageid, double h) {
    auto& levels = _reg.get<kx::mgr_level>();
    auto info = levels.get_stage_info(stageid);
    nlohmann::json price = pack_price(_reg, stageid);
    // A price that is not a number leaves the button without coin and figure and is logged, but
    // the row and its puzzle count are still drawn.
    if (kx::to_number(price)) {
        if (auto coin = picture("res/images/scn_packs/spr_coin.png", stageid)) {
            // Shifted left by half its own width, while the figure is centred 40 to the right, so
            // the two stand side by side.
            coin->x = -coin->image_width / 2;
            coin->y = -10;
            btn.insert(coin);
        }
        add_text(btn, kx::text_or(price), "HelveticaNeue-Bold", 36, 40, 0, black)->id = "lbl_price";
    } else {
        _reg.get<kx::log>().error("scn_packs: pack without a price", stageid);
    }
    add_text(row, std::to_string(info ? info->levelcount : 0) + " Puzzles", "HelveticaNeue-Bold", 30, btn.x, h / 4)->id =
        "lbl_puzzles";
}

// Tests the lock first, then a waiting level-up, and only then goes straight to play.
void scn_packs::press_row(int stageid) {
    play_click();
    auto& levels = _reg.get<kx::mgr_level>();
    if (levels.get_stage_locked(stageid)) {
        // The callback captures the stage id by value, because it may run after this call has
        // returned. It rebuilds the list and the coin counter before leaving for the pack just
        // bought.
        buy_pack(_reg, stageid, pack_price(_reg, stageid), owner(), [this, stageid] {
            initData();
            updatePoint();
            go("scn_guess", "fromRight", 400, {{"stageid", stageid}});
        });
    } else if (game().get_pack_should_showlevelup(stageid)) {
        kx::popup_options opts;
        opts.isModal = true;
        opts.bgalpha = 0.8;
        opts.params = {{"stageid", stageid}, {"fromScene", scene_name}};
        _reg.get<kx::mgr_popup>().show("pop_levelup", opts);
    } else {
        go("scn_guess", "fromRight", 400, {{"stageid", stageid}});
    }
}

void scn_packs::updatePoint() { draw_coin_counter(kobaltix(), _root); }

platform::point scn_packs::getPointPos() const { return coin_counter_target(_root); }

// Switches at once, without the slide that the back button on the screen uses.
void scn_packs::go_back() { go("scn_mainmenu", "", 0); }

void scn_packs::enter_scene(platform::event&) { _entered = true; }
void scn_packs::exit_scene(platform::event&) { _entered = false; }

// Ends the scene's life first, so that guarded button handlers are cut off before the layout goes.
void scn_packs::destroy_scene(platform::event&) {
    end_life();
    drop_layout();
}

// Only the level-up popup can change what the rows show from here, so other overlays cause no
// rebuild.
void scn_packs::overlay_ended(platform::event& ev) {
    if (ev.data.value("sceneName", "") != "pop_levelup") return;
    initData();
    updatePoint();
}

bool scn_packs::on_event(platform::event& ev) {
    // Nothing is handled before the scene is entered or after it is left, the promotion bar's
    // notices included.
    if (ev.name != "kobaltixEvent" || !_entered || ev.phase != "kad") return false;
    std::string type = ev.data.value("type", "");
    if (_xbar.on_event(ev, _scroll_view.get(), [this](double grow) { initData(grow); })) return false;
    if (type == "task_done") updatePoint();
    return false;
}

}  // namespace game
