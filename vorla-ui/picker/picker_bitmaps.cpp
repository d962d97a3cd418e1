/*
 * Computes the colour picker's pixels on the CPU, into buffers whose exact size is checked before
 * the first write. The field takes two passes: paint_field writes every pixel, then
 * paint_field_marker overwrites just the ring, so the marker needs a painted field, and moving it
 * needs a copy without the old ring. The strips are painted together with their marker in a single
 * pass. Gradients and markers share the scale of last_position, which keeps a marker on the colour
 * it stands for.
 */
#include "vorla-ui/picker/picker_bitmaps.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/color/color.hpp"
#include "vorla-ui/hsv.hpp"

namespace vorla {

namespace {

constexpr float last_position = static_cast<float>(picker_side - 1);
constexpr std::uint8_t marker_edge = 20;

// The marker's pixel along 176 pixels for a position in 0..1.
int marker_at(float position) {
    // Position 0.5 gives 87.5 and so pixel 87. The limits are tested before the cast, since
    // converting a float that does not fit an int is undefined.
    const float pixel = std::trunc(position * last_position);
    if (!(pixel > 0.0f)) return 0;  // also NaN
    return pixel >= last_position ? static_cast<int>(picker_side - 1) : static_cast<int>(pixel);
}

// Writes an opaque pixel; the colour's own alpha is ignored.
void put(std::uint8_t* pixel, Rgba color) {
    pixel[0] = Color::channel_byte(color.r);
    pixel[1] = Color::channel_byte(color.g);
    pixel[2] = Color::channel_byte(color.b);
    pixel[3] = 255;
}

void put_grey(std::uint8_t* pixel, std::uint8_t level) {
    pixel[0] = pixel[1] = pixel[2] = level;
    pixel[3] = 255;
}

}  // namespace

void paint_field(float hue, std::span<std::uint8_t> field) {
    ensure(field.size() == field_bytes, "the picker's field bitmap is 176 x 176 RGBA8");
    // The hue is the same for the whole field, so its pattern is made once, outside the loops.
    const HuePattern pattern = HuePattern::of(hue);
    std::uint8_t* pixel = field.data();
    for (std::uint32_t i = 0; i < picker_side; ++i) {
        const float v = 1.0f - static_cast<float>(i) / last_position;
        for (std::uint32_t j = 0; j < picker_side; ++j, pixel += 4)
            put(pixel, pattern.color(static_cast<float>(j) / last_position, v));
    }
}

void paint_field_marker(std::span<std::uint8_t> field, float saturation, float value) {
    ensure(field.size() == field_bytes, "the picker's field bitmap is 176 x 176 RGBA8");
    const int cx = marker_at(saturation);
    const int cy = marker_at(1.0f - value);
    const int last = static_cast<int>(picker_side - 1);
    // The ring reaches 4 + 1.6 = 5.6 px from its centre, so a box of 6 px each way holds it.
    // Clamping the box cuts the ring off at an edge instead of writing outside the buffer.
    for (int y = std::max(cy - 6, 0); y <= std::min(cy + 6, last); ++y) {
        for (int x = std::max(cx - 6, 0); x <= std::min(cx + 6, last); ++x) {
            const float dx = static_cast<float>(x - cx);
            const float dy = static_cast<float>(y - cy);
            // Distance from the circle itself: (3, 3) lies 4.24 from the centre, off 0.24, and
            // turns white; (5, 0) is off by 1 and turns dark; the centre is off by 4 and keeps the
            // field's colour.
            const float off = std::abs(std::sqrt(dx * dx + dy * dy) - 4.0f);
            std::uint8_t* pixel = field.data() + (static_cast<std::size_t>(y) * picker_side + x) * 4;
            if (off <= 0.8f)
                put_grey(pixel, 255);
            else if (off <= 1.6f)
                put_grey(pixel, marker_edge);
        }
    }
}

void paint_hue_strip(float hue, std::span<std::uint8_t> strip) {
    ensure(strip.size() == strip_bytes, "the picker's hue strip is 16 x 176 RGBA8");
    const int marker = marker_at(hue);
    std::uint8_t* pixel = strip.data();
    for (std::uint32_t i = 0; i < picker_side; ++i) {
        // With the marker on row 0, marker - 1 is -1, which no row equals, so the upper dark line
        // is left out.
        const int row = static_cast<int>(i);
        std::uint8_t rgba[4];
        if (row == marker)
            put_grey(rgba, 255);
        else if (row == marker - 1 || row == marker + 1)
            put_grey(rgba, marker_edge);
        else
            put(rgba, HuePattern::of(static_cast<float>(i) / last_position).color(1.0f, 1.0f));
        for (std::uint32_t j = 0; j < picker_strip; ++j, pixel += 4) std::copy_n(rgba, 4, pixel);
    }
}

void paint_alpha_strip(Rgba color, float alpha, std::span<std::uint8_t> strip) {
    ensure(strip.size() == strip_bytes, "the picker's alpha strip is 176 x 16 RGBA8");
    const int marker = marker_at(alpha);
    std::uint8_t* pixel = strip.data();
    for (std::uint32_t i = 0; i < picker_strip; ++i) {
        for (std::uint32_t j = 0; j < picker_side; ++j, pixel += 4) {
            const int column = static_cast<int>(j);
            if (column == marker) {
                put_grey(pixel, 255);
            } else if (column == marker - 1 || column == marker + 1) {
                put_grey(pixel, marker_edge);
            } else {
                const float t = static_cast<float>(j) / last_position;
                // Squares of 6 px: column 7 in row 0 gives 1 + 0, odd, hence the darker grey. The
                // blend below runs from bare checkerboard at column 0 to the full colour at column
                // 175.
                const float grey = (j / 6 + i / 6) % 2 == 0 ? 0.55f : 0.4f;
                put(pixel, Rgba{color.r * t + grey * (1.0f - t), color.g * t + grey * (1.0f - t),
                                color.b * t + grey * (1.0f - t), 1.0f});
            }
        }
    }
}

}  // namespace vorla
