#pragma once
// The display configuration: the logical content area every screen is laid out in,
// fixed once from the device's pixel size before anything else runs.
namespace game {

struct content_area {
    double width = 640, height = 1136;
};

struct display_config {
    content_area content;
    const char* scale = "zoomStretch";  // the content area is stretched to fill the screen
    int fps = 30;
    const char* x_align = "center";
    const char* y_align = "center";
};

// The sizing rule. Widths the rule leaves fractional stay fractional.
content_area content_area_for(int pixel_width, int pixel_height);
display_config make_display_config(int pixel_width, int pixel_height);

}  // namespace game
