/*
 * Scales a picture by one factor for both axes, centres it on the box and cuts it to the box. The
 * result pairs the visible rectangle with the part of the picture shown there. Filling skips all
 * this and may distort.
 */
#include "vorla-ui/ui/image_fit.hpp"

#include <algorithm>
#include <cmath>

namespace vorla {

std::optional<ImagePlacement> ImageFit::apply(const Rect& box, std::optional<ImageSizePx> natural,
                                              std::uint8_t fit) {
    const ImagePlacement whole{box, Rect{0.0f, 0.0f, 1.0f, 1.0f}};
    // A NaN size is not positive either, so it fills.
    if (!natural || !(natural->width > 0.0f) || !(natural->height > 0.0f) || fit == 0 || fit > 3)
        return whole;
    const float nw = natural->width;
    const float nh = natural->height;
    const float sx = box.width / nw;
    const float sy = box.height / nh;
    // Cover, a 100x100 picture in a 200x100 box: s is 2, dh 200, oy -50, so the source starts at
    // 0.25 and is 0.5 high.
    float s = 1.0f;
    if (fit == 1) s = std::isnan(std::min(sx, sy)) ? sx : std::min(sx, sy);
    if (fit == 2) s = std::isnan(std::max(sx, sy)) ? sx : std::max(sx, sy);

    const float dw = nw * s;
    const float dh = nh * s;
    const float ox = box.x + (box.width - dw) * 0.5f;
    const float oy = box.y + (box.height - dh) * 0.5f;
    const float lo_x = std::max(ox, box.x);
    const float lo_y = std::max(oy, box.y);
    const float hi_x = std::min(ox + dw, box.x + box.width);
    const float hi_y = std::min(oy + dh, box.y + box.height);
    // Written as negations so that NaN edges also give none; past here dw and dh are not zero.
    if (!(lo_x < hi_x) || !(lo_y < hi_y)) return std::nullopt;
    return ImagePlacement{
        Rect{lo_x, lo_y, hi_x - lo_x, hi_y - lo_y},
        Rect{(lo_x - ox) / dw, (lo_y - oy) / dh, (hi_x - lo_x) / dw, (hi_y - lo_y) / dh}};
}

}  // namespace vorla
