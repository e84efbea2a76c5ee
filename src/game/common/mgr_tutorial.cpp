/*
 * Takes the tutorial overlay down, telling the screen once, and hangs its pointer off the
 * highlight.
 */
#include "game/common/mgr_tutorial.h"

namespace game {

void mgr_tutorial::hide() {
    if (!_hidden) tell_screen("overlayEnded");
    take_down();
    _hidden = true;
}

void mgr_tutorial::steps_ended() {
    hide();
    _hidden = false;
}

mgr_tutorial::pointer_place mgr_tutorial::place_pointer(const platform::box& hl, const picture_size& size_of) const {
    const char* picture = "images/tutorial/2.png";
    platform::point size = size_of(picture);
    platform::point centre{(hl.x_min + hl.x_max) / 2, (hl.y_min + hl.y_max) / 2};
    // Half the size is added: a 60 by 80 picture on centre (100, 100) goes to (130, 140).
    return {picture, {centre.x + size.x / 2, centre.y + size.y / 2}, {bob_distance, bob_distance}};
}

}  // namespace game
