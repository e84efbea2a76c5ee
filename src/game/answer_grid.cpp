#include "game/answer_grid.h"

namespace game {

std::vector<grid_item> layout_answer_grid(const std::vector<std::string>&, const grid_band&) { return {}; }

}  // namespace game
