#include "game/config.h"

#include <cmath>

namespace game {

content_area content_area_for(int pixel_width, int pixel_height) {
    double w = pixel_width, h = pixel_height;
    double r = h / w;
    // Screens squarer than 3:4 or longer than 9:16 are laid out as if they were those shapes.
    if (r < 1.3333) {
        r = 1.3333;
        w = h / r;
    } else if (r > 1.775) {
        r = 1.775;
        h = w * r;
    }
    // Height first, then width: on large 3:4 screens the width clamp undoes the height clamp.
    if (h > 1136) {
        h = 1136;
        w = std::floor(0.5 + h / r);
    } else if (h < 960) {
        h = 960;
        w = std::floor(0.5 + h / r);
    }
    if (w > 768) {
        w = 768;
        h = std::floor(0.5 + w * r);
    } else if (w < 640) {
        w = 640;
        h = std::floor(0.5 + w * r);
    }
    return {w, h};
}

display_config make_display_config(int pixel_width, int pixel_height) {
    display_config c;
    c.content = content_area_for(pixel_width, pixel_height);
    return c;
}

}  // namespace game
