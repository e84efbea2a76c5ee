// Boards over the picture and the zoomed picture of the guess scene.
#include "game/mgr_game.h"
#include "game/scn_guess.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/res/mgr_res.h"
#include "kobaltix/core/mod_utils.h"
#include "kobaltix/tui/ui_label.h"
#include "kobaltix/core/values.h"
#include "platform/controls/button.h"
#include "platform/core/easing.h"
#include "platform/services/engine.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Prefers the node's content group and falls back to its display object as a group. The result can
// be null, so callers must test it before use.
platform::group* holder_of(const kx::tui_node_ptr& n) {
    if (!n) return nullptr;
    return n->content_group() ? n->content_group() : n->display_as<platform::group>();
}

// The keep variable holds the object between detach and insert, so leaving its parent cannot
// destroy it. Does nothing for a null object or one without a parent.
void to_back(platform::display_object* o) {
    auto* parent = o ? o->parent() : nullptr;
    if (!parent) return;
    auto keep = parent->detach(o);
    parent->insert(0, keep);
}

void to_front(platform::display_object* o) {
    auto* parent = o ? o->parent() : nullptr;
    if (!parent) return;
    auto keep = parent->detach(o);
    parent->insert(keep);
}

// Boards per side of the square grid, rounded from the root: 9 boards give 3. A missing or
// negative count gives 0, which build_boards takes as no boards to lay.
int board_side(const round_record& r) {
    return static_cast<int>(std::lround(std::sqrt(std::max(0, r.boards_count.value_or(0)))));
}

}  // namespace

// Rebuilds the cover from the saved progress, so it can run again on the same round. Needs _round
// to be set, as it is dereferenced unchecked.
void scn_guess::build_boards() {
    _grp_guessimage = node("grp_guessimage");
    // The saved count wins over the round's starting count, so flips already spent or gained
    // survive a reload. This is set before the early returns, so the counter is right even without
    // a board holder.
    _boards_flip_count = _round_data.flip_boards_count.value_or(_round->boards_flip_count.value_or(0));
    auto* holder = holder_of(node("grp_board"));
    if (!holder) return;
    while (holder->num_children() > 0) holder->children().back()->remove_self();
    const int n_boards = _round->boards_count.value_or(0);
    const int g = board_side(*_round);
    if (g <= 0) return;
    const bool short_screen = _reg.engine().content_height() < 1000;
    auto& res = _reg.get<kx::mgr_res>();
    for (int n = 1; n <= n_boards; ++n) {
        const std::string id = "boards_" + std::to_string(n);
        // Boards opened earlier stay off. The ids count from 1 and must keep this form, because
        // doMoreReveal stores them in flip_boards and they are matched here as text.
        if (std::find(_round_data.flip_boards.begin(), _round_data.flip_boards.end(), id) != _round_data.flip_boards.end())
            continue;
        auto pic = res.newImage(kx::image_spec("images/scn_game/spr_board" + std::to_string(g) + ".png"));
        if (!pic) break;  // logged by the resources; the picture shows uncovered
        auto place = place_board(n, g, pic->width(), pic->height());
        pic->x = place.x;
        pic->y = place.y;
        pic->id = id;
        // moreRevealAni reads column and row back from here to work out each board's fall delay.
        pic->data["x_num"] = place.column;
        pic->data["y_num"] = place.row;
        const double shrink = short_screen ? 0.8 : 1;
        // Only the recorded layout size shrinks on short screens, while place_board got the full
        // size: a 200 wide board records 160.
        pic->data["tui_content_width"] = pic->width() * shrink;
        pic->data["tui_content_height"] = pic->height() * shrink;
        pic->hit_testable = true;
        // The board owns this listener, so a strong pointer inside it would keep the board alive
        // in a cycle.
        std::weak_ptr<platform::display_object> weak = pic;
        pic->add_listener("touch", life().guard_or(false, [this, weak](platform::event& ev) {
            // A flip is spent on release only, yet every phase returns true, so the touch counts
            // as handled from its start.
            if (ev.phase == "ended") {
                play("bubble");
                _reg.get<kx::mod_utils>().scall([&] { doMoreReveal(weak); });
            }
            return true;
        }));
        holder->insert(pic);
    }
}

// Drops the board to the bottom of the content area with one full turn, then removes it. The touch
// listener goes first, so a board already falling cannot be tapped again and cost a second flip.
void scn_guess::fall_board(const platform::object_ptr& board, int64_t delay, std::function<void()> on_end) {
    board->remove_listeners("touch");
    std::weak_ptr<platform::display_object> weak = board;
    move(board, {.time = board_fall_ms,
                 .delay = delay,
                 .easing = platform::easing::out_quad,
                 .y = _reg.engine().content_height(),
                 .rotation = board->rotation + 360,
                 .on_complete = [weak, on_end = std::move(on_end)] {
                     // on_end runs even if the board has already gone, so a caller that counts
                     // boards in flight still gets its decrement.
                     if (auto b = weak.lock(); b && !b->removed()) b->remove_self();
                     if (on_end) on_end();
                 }});
}

// Opens one board for one flip. With no flips left the board stays and the coin offer appears
// instead. In the guide round the flip is spent, but nothing is counted in flight, recorded or
// saved.
void scn_guess::doMoreReveal(const std::weak_ptr<platform::display_object>& weak) {
    auto board = weak.lock();
    if (!board || board->removed()) return;
    if (_boards_flip_count <= 0) {
        more_reveal_offer();
        return;
    }
    --_boards_flip_count;
    if (auto lbl = node("lbl_board_left")) to_back(lbl->obj());
    to_front(board.get());
    const bool regular = !_guide_round;
    if (regular) ++_boards_in_flight;
    // The count belongs to this scene: a board of a scene that is gone never lands here.
    fall_board(board, 0, [this, regular] {
        if (regular && _boards_in_flight > 0) --_boards_in_flight;
    });
    if (!regular) return;
    // An id may be listed only once, since getMoreRevealNum uses the list's size as the number of
    // opened boards.
    if (std::find(_round_data.flip_boards.begin(), _round_data.flip_boards.end(), board->id) ==
        _round_data.flip_boards.end())
        _round_data.flip_boards.push_back(board->id);
    // Record and count are updated as the fall starts, not when it ends, and before the label
    // call, which reads both through getMoreRevealNum.
    _round_data.flip_boards_count = _boards_flip_count;
    updateMoreRevealLabel();
    save_round_data();
}

// No value means that extra flips do not apply here: another game type, or no round loaded. That
// differs from 0, which disables the button in updateMoreRevealLabel.
std::optional<int> scn_guess::getMoreRevealNum() const {
    if (!is_board_type(_gametype) || !_round) return std::nullopt;
    return more_flips(_round->boards_count.value_or(0), static_cast<int>(_round_data.flip_boards.size()),
                      _boards_flip_count, _round->boards_flip_count.value_or(0));
}

void scn_guess::updateMoreRevealLabel() {
    if (auto lbl = node("lbl_board_left")) {
        if (_guide_round) {
            lbl->obj()->visible = false;
        } else {
            lbl->obj()->visible = true;
            auto& lang = _reg.get<kx::mgr_lang>();
            // The singular text serves 1 and also 0.
            lbl->setText(lang.getString(_boards_flip_count > 1 ? "lbl_morereveal_num_pl" : "lbl_morereveal_num",
                                        nlohmann::json{{"num", _boards_flip_count}}));
        }
    }
    auto btn = node("btn_morereveal");
    auto num = getMoreRevealNum();
    if (!btn || !num) return;
    if (auto* b = btn->display_as<platform::button>()) b->set_enabled(*num > 0);
    btn->obj()->alpha = *num > 0 ? 1 : 0.5;
}

// Shared end of both ways to get flips, the stored item and the coin offer. The amount is worked
// out from the current count before it is added, so it must not be computed again afterwards for
// display.
void scn_guess::updateMoreReveal() {
    _boards_flip_count += getMoreRevealNum().value_or(0);
    _round_data.flip_boards_count = _boards_flip_count;
    if (!_guide_round) {
        save_round_data();
        updateMoreRevealLabel();
    }
    updatePoint();
}

void scn_guess::press_more_reveal() {
    hint_pressed();
    const int64_t c = kobaltix().iap_get_var("morereveal").value_or(0);
    if (c <= 0) {
        more_reveal_offer();
        return;
    }
    auto& lang = _reg.get<kx::mgr_lang>();
    confirm(lang.getString("lbl_use_reveal_left", nlohmann::json{{"num", c}}), [this] {
        // Read again on confirmation, because the stock may have changed while the popup was open.
        // With 3 in stock, confirming writes 2.
        const int64_t now = kobaltix().iap_get_var("morereveal").value_or(0);
        if (now <= 0) return;
        kobaltix().iap_set_var("morereveal", now - 1);
        updateMoreReveal();
        click_hint();
    });
}

void scn_guess::more_reveal_offer() {
    // The popup gets the amount as it stands now; updateMoreReveal works it out afresh once paid.
    nlohmann::json extra = {{"boards_num", getMoreRevealNum().value_or(0)}};
    coin_offer("morereveal_point", "lbl_use_morereveal_point", extra, [this] {
        updateMoreReveal();
        click_hint();
    });
}

// Clears all remaining boards in a staggered fall, leaving flip_boards and the in-flight count
// untouched. on_done is scheduled even when there are no boards.
void scn_guess::moreRevealAni(std::function<void()> on_done) {
    if (auto lbl = node("lbl_board_left")) to_back(lbl->obj());
    play("ding");
    int64_t longest = 0;
    if (auto* holder = holder_of(node("grp_board")); holder && _round) {
        const int g = board_side(*_round);
        auto boards = holder->children();
        // Going backwards while bringing each board to the front reverses the stacking: children
        // 1, 2, 3 end as 3, 2, 1, with the first on top.
        for (auto it = boards.rbegin(); it != boards.rend(); ++it) {
            auto board = *it;
            to_front(board.get());
            int64_t d = board_fall_delay(g, static_cast<int>(kx::integer_or(kx::field(board->data, "x_num"))),
                                         static_cast<int>(kx::integer_or(kx::field(board->data, "y_num"))));
            longest = std::max(longest, d);
            fall_board(board, d, nullptr);
        }
    }
    // Timed from the start of the last fall, not its end. With a longest delay of 300, on_done
    // comes at 1000 ms, while that board falls until 1300.
    later(longest + fly_off_tail_ms, std::move(on_done));
}

// ---- Zoom

void scn_guess::setup_zoom_area() {
    auto area = node("grp_imagearea");
    if (!area) return;
    auto size = area->tui_contentSize();
    if (auto content = node("grp_imagecontent")) {
        platform::mask_info m;
        m.path = _reg.engine().files().path_for("res/guessimage_mask.png");
        m.x = size.width / 2;
        m.y = size.height / 2;
        content->obj()->mask = m;
    }
    // Centres the area at its scaled width, so _picture_scale must be set before this. With a
    // content width of 640, an area of 600 and a scale of 0.8, x is 320 - 240 = 80.
    area->obj()->x = _reg.engine().content_width() / 2 - size.width * _picture_scale / 2;
}

// Lays the detail picture over the whole one and zooms their common group in on it. Old pictures
// are removed first, so a repeated call does not stack them.
void scn_guess::show_zoomed_picture() {
    auto holder = node("grp_image");
    auto* group = holder ? holder->display_as<platform::group>() : nullptr;
    if (_guess_image && !_guess_image->removed()) _guess_image->remove_self();
    if (_guess_image_z && !_guess_image_z->removed()) _guess_image_z->remove_self();
    _guess_image.reset();
    _guess_image_z.reset();
    if (!group) return;
    // An earlier round may have left the group scaled.
    group->x_scale = group->y_scale = 1;
    auto& res = _reg.get<kx::mgr_res>();
    auto whole = res.newImage(kx::image_spec(_round->imageFileZoom));
    if (!whole) return;
    auto size = holder->tui_contentSize();
    whole->x = size.width / 2;
    whole->y = size.height / 2;
    group->insert(whole);
    _guess_image = whole;
    const double s = kx::number_or(_round->info("s"));
    const double x = kx::number_or(_round->info("x")), y = kx::number_or(_round->info("y"));
    auto detail = res.newImage(kx::image_spec(_round->imageFile));
    // Without a usable detail the whole picture stays centred and unzoomed; the check also keeps
    // the division below from a zero width.
    if (!detail || detail->width() <= 0 || s <= 0) return;
    // Fits the detail to a square of side s whose top left corner is x, y. For s = 100, x = 50 and
    // a 400 wide image, the scale is 0.25 and the centre lies at 100.
    detail->x_scale = detail->y_scale = s / detail->width();
    detail->x = x + s / 2;
    detail->y = y + s / 2;
    group->insert(detail);
    _guess_image_z = detail;
    auto area = node("grp_imagearea");
    const double a = area ? area->tui_contentSize().width : size.width;
    auto z = zoom_in(a, s, x, y);
    group->x_scale = group->y_scale = z.scale;
    group->x = z.x;
    group->y = z.y;
    // Puts the whole picture's top left corner on the group's origin, the point from which the
    // detail's x and y are measured.
    whole->anchor_x = whole->anchor_y = 0;
    whole->x = whole->y = 0;
    holder->tui_content = kx::tui_layout::extent{whole->width(), whole->height()};
}

// Moves the group, so both pictures zoom out together. Relies on the content size that
// show_zoomed_picture set on the holder.
void scn_guess::startZoomAnimation(std::function<void()> on_done) {
    auto holder = node("grp_image");
    auto area = node("grp_imagearea");
    if (!holder || !area) {
        // Goes through later even with nothing to animate, so on_done is still called and the
        // round flow does not stall.
        if (on_done) later(0, std::move(on_done));
        return;
    }
    auto a = area->tui_contentSize();
    auto pic = holder->tui_contentSize();
    auto z = zoom_out(a.width, a.height, pic.width, pic.height);
    move(holder->display(), {.time = zoom_ms, .x = z.x, .y = z.y, .x_scale = z.scale, .y_scale = z.scale,
                             .on_complete = [on_done = std::move(on_done)] {
                                 if (on_done) on_done();
                             }});
}

}  // namespace game
