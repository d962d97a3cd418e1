/*
 * Builds the uniform block that takes target pixels to clip space and flags the target's format.
 */
#include "vorla-render/gpu_records.hpp"

#include <algorithm>

namespace vorla {

Screen Screen::for_target(float width, float height, const TargetFormat& format) {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    Screen screen;
    // On an 800x600 target, pixel (600, 150) maps to 600 * 2/800 - 1 = 0.5 and 150 * -2/600 + 1 =
    // 0.5.
    screen.proj[0] = 2.0f / w;
    screen.proj[5] = -2.0f / h;
    screen.proj[10] = 1.0f;
    screen.proj[12] = -1.0f;
    screen.proj[13] = 1.0f;
    screen.proj[15] = 1.0f;
    screen.params = {is_srgb(format.color) ? 1.0f : 0.0f, format.samples >= 2 ? 1.0f : 0.0f, 0.0f,
                     0.0f};
    return screen;
}

}  // namespace vorla
