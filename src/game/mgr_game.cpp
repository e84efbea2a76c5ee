#include "game/mgr_game.h"

namespace game {

void mgr_game::init() {
    // The game state is kept in the framework's data store; nothing to load ahead of the menus yet.
}

}  // namespace game
