#pragma once
// What the packs list and the pack-unlock popup share: the file key of a pack's pictures
// and buying a locked pack for coins.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace kx {
class registry;
}  // namespace kx

namespace game {

// A pack's title as its pictures are named: lower case, every blank removed.
std::string pack_file_key(const std::string& title);

// Spends the stage's price; once the coins are taken the stage is unlocked in the level
// manager, appended to the packs opened by the player, and then on_unlocked runs. Too few
// coins: the framework's not-enough alert with the pack's own text, and nothing changes.
// `owner` guards on_unlocked: the coin module keeps the latest callback past the spend, and
// the screen that asked may be gone by the time it fires again. A price that is not a
// number cannot be paid: it is logged and nothing is spent. Gives whether it was spent.
bool buy_pack(kx::registry& reg, int stageid, const nlohmann::json& price, std::weak_ptr<const void> owner,
              std::function<void()> on_unlocked);

// The stage's price from its table entry; null when the entry has none.
nlohmann::json pack_price(kx::registry& reg, int stageid);

}  // namespace game
