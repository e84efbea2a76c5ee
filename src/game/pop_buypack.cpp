/*
 * Shows a locked pack's title, price, description and picture, found by the stage id in the
 * scene's params, and sells it. Creation wires the buttons first and then fills the nodes from the
 * stage's table entry, logging what is missing and showing the rest. The buy button hands the kept
 * price to the shared purchase, whose callback closes the popup and opens the guess scene.
 */
#include "game/pop_buypack.h"

#include "game/pack_unlock.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_audio.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/dialogs/mgr_popup.h"
#include "kobaltix/tui/mgr_tui.h"
#include "kobaltix/core/values.h"
#include "platform/services/engine.h"

namespace game {

void pop_buypack::create_scene(kx::scene_event& ev) {
    const nlohmann::json& params = ev.data.value("params", nlohmann::json::object());
    _stageid = static_cast<int>(kx::integer_or(params.is_object() ? params.value("stageid", nlohmann::json()) : nullptr));
    // Its buttons keep the framework's press protection.
    if (!load_layout("pop_buypack.tui", std::nullopt)) return;
    for (const char* id : {"btn_cancel", "btn_close"})
        click(id, [this] {
            play_click();
            close();
        });
    // Wired before the stage is looked up, so a popup for an unknown stage can still be closed.
    click("btn_buypack", [this] {
        play_click();
        buy();
    });
    auto& log = _reg.get<kx::log>();
    auto info = _reg.get<kx::mgr_level>().get_stage_info(_stageid);
    if (!info) {
        log.error("pop_buypack: no such stage", _stageid);
        return;
    }
    fill(info->title, info->jsninfo.is_object() ? info->jsninfo : nlohmann::json::object());
}

void pop_buypack::fill(const std::string& title, const nlohmann::json& entry) {
    auto& log = _reg.get<kx::log>();
    if (auto lbl = _root->find("lbl_pack_name")) lbl->setText(title);
    // Kept as raw JSON for buy(); a missing price stays null there and is shown as empty text.
    _price = entry.value("price", nlohmann::json());
    if (_price.is_null()) log.error("pop_buypack: pack without a price", _stageid);
    if (auto lbl = _root->find("lbl_price")) lbl->setText(_price.is_null() ? nlohmann::json("") : _price);
    auto desc1 = entry.value("desc1", nlohmann::json()), desc2 = entry.value("desc2", nlohmann::json());
    if (desc1.is_null() || desc2.is_null()) log.error("pop_buypack: pack without its description", _stageid);
    if (auto lbl = _root->find("lbl_pack_desc1")) {
        std::string a = kx::text_or(desc1), b = kx::text_or(desc2);
        // The line break is added only between two non-empty parts, so one missing part leaves no
        // blank line.
        lbl->setText(a.empty() || b.empty() ? a + b : a + "\n" + b);
    }
    put_picture(title);
}

void pop_buypack::put_picture(const std::string& title) {
    auto grp = _root->find("grp_image");
    auto* group = grp ? grp->display_as<platform::group>() : nullptr;
    if (!group) return;
    // A title "Movie Stars" gives "spr_moviestars_buy.png".
    std::string name = "res/images/stage/spr_" + pack_file_key(title) + "_buy.png";
    auto path = _reg.engine().files().find_resource(name);
    if (!path) {
        _reg.get<kx::log>().error("pop_buypack: picture missing", name);
        return;
    }
    auto pic = group->make<platform::image>(*path);
    auto box = grp->tui_contentSize();
    pic->x = box.width / 2;
    pic->y = box.height / 2;
}

void pop_buypack::buy() {
    // Copied out of the popup, like the registry reference, so that the callback's scene change
    // reads no member after close().
    int stageid = _stageid;
    auto& reg = _reg;
    // The coin module keeps the spend's callback past the popup's life: keyed by its lifetime.
    buy_pack(_reg, stageid, _price, owner(), [this, &reg, stageid] {
        close();
        reg.engine().scenes().goto_scene("scn_guess", platform::scene_options{"fade", 400, {{"stageid", stageid}}});
    });
}

void pop_buypack::close() {
    kx::popup_options opts;
    opts.effect = "fromRight";
    _reg.get<kx::mgr_popup>().hide(this, opts);
}

// Hides whichever popup is on top, without the slide that close() asks for.
void pop_buypack::go_back() { _reg.get<kx::mgr_popup>().hideTop(); }

void pop_buypack::destroy_scene(kx::scene_event&) {
    end_life();
    drop_layout();
}

}  // namespace game
