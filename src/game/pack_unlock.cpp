/*
 * Sells packs for points and supplies the price and the title key that go with them. buy_pack only
 * checks the price and starts the spending; the unlocking happens in the callback, once the spend
 * event reports success.
 */
#include "game/pack_unlock.h"

#include "game/mgr_game.h"
#include "kobaltix/facade/kobaltix_public.h"
#include "kobaltix/core/log.h"
#include "kobaltix/res/mgr_lang.h"
#include "kobaltix/levels/mgr_level.h"
#include "kobaltix/core/registry.h"
#include "kobaltix/core/values.h"

#include <cctype>

namespace game {

std::string pack_file_key(const std::string& title) {
    std::string key;
    // "Sea World" becomes "seaworld". The cast is needed because std::tolower is undefined for
    // negative char values.
    for (char c : title)
        if (c != ' ') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

nlohmann::json pack_price(kx::registry& reg, int stageid) {
    auto info = reg.get<kx::mgr_level>().get_stage_info(stageid);
    if (!info || !info->jsninfo.is_object()) return nullptr;
    return info->jsninfo.value("price", nlohmann::json());
}

// True means the spending was started, not that the pack is open; on_unlocked tells that.
bool buy_pack(kx::registry& reg, int stageid, const nlohmann::json& price, std::weak_ptr<const void> owner,
              std::function<void()> on_unlocked) {
    auto cost = kx::to_number(price);
    if (!cost) {
        reg.get<kx::log>().error("pack without a price", stageid, price);
        return false;
    }
    kx::spend_options opts;
    opts.lbl_not_enough = reg.get<kx::mgr_lang>().getString("lbl_pack_point_not_enough");
    opts.call_back_func = [&reg, stageid, owner, on_unlocked = std::move(on_unlocked)](platform::event& ev) {
        if (owner.expired()) return;
        if (ev.data.value("type", "") != "spend_point" || !ev.data.value("is_succeed", false)) return;
        // Both records change before on_unlocked runs, so it finds the pack open in either.
        reg.get<kx::mgr_level>().set_stage_unlock(stageid);
        reg.get<mgr_game>(mgr_game::module_name).set_unlocked_stages(stageid);
        if (on_unlocked) on_unlocked();
    };
    auto& kobaltix = *reg.bound_as<kx::kobaltix_public>("kobaltix");
    kobaltix.spend_point(*cost, std::move(opts));
    return true;
}

}  // namespace game
