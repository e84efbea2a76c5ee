// The nine-slice panel: one picture, four insets, a panel of any size.
#include "kobaltix/core/mod_utils.h"

#include <array>
#include <cmath>

namespace kx {

namespace {

// Sheet frames are whole pixels of the picture.
int px(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::shared_ptr<platform::group> mod_utils::create_9sprite(platform::group* parent, const panel_image& image,
                                                           double width, double height, double top, double right,
                                                           double bottom, double left, const panel_options& options) {
    const double iw = options.image_width, ih = options.image_height;
    const double mid_w = iw - left - right, mid_h = ih - top - bottom;
    auto sheet = std::make_shared<platform::image_sheet>();
    sheet->path = path_for_file_safe(image.fn, image.dir);
    // Rows top to bottom, columns left to right: the corners, edges and centre of the picture.
    const std::array<double, 3> src_x{0, left, iw - right}, src_w{left, mid_w, right};
    const std::array<double, 3> src_y{0, top, ih - bottom}, src_h{top, mid_h, bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            sheet->frames.push_back({px(src_x[col]), px(src_y[row]), px(src_w[col]), px(src_h[row])});

    // The panel's corners keep their size; its edges and centre take up the rest.
    const double x0 = (_engine.content_width() - width) / 2, y0 = (_engine.content_height() - height) / 2;
    const double body_w = width - left - right, body_h = height - top - bottom;
    const std::array<double, 3> piece_w{left, body_w, right}, piece_h{top, body_h, bottom};
    const std::array<double, 3> centre_x{x0 + left / 2, x0 + left + body_w / 2, x0 + width - right / 2};
    const std::array<double, 3> centre_y{y0 + top / 2, y0 + top + body_h / 2, y0 + height - bottom / 2};

    auto panel = std::make_shared<platform::group>();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            auto piece = panel->make<platform::image>(sheet, row * 3 + col);
            piece->image_width = piece_w[col];
            piece->image_height = piece_h[row];
            piece->x = centre_x[col];
            piece->y = centre_y[row];
        }
    if (parent) parent->insert(panel);
    return options.return_obj ? panel : nullptr;
}

}  // namespace kx
