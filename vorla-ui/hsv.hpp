#pragma once
// Hue, saturation, value and alpha, each 0..1 (a full turn of hue is 1), and the two
// conversions the colour picker lives by. A grey has no hue of its own: the caller says
// which one it keeps.

#include <cstdint>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct Hsv {
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float alpha = 1.0f;

    bool operator==(const Hsv&) const = default;
};

// Which channel of a hue's colour takes the chroma, which the second largest share and which
// none, and that share. Everything HSV to RGB knows of the hue, so that a bitmap of one hue
// works it out once.
struct HuePattern {
    std::uint8_t sector = 0;  // 0..5, the whole part of hue × 6
    float fraction = 0.0f;    // 1 − |(hue × 6 mod 2) − 1|

    static HuePattern of(float hue);
    // The colour of saturation s and value v in this hue, alpha 1. Inline: the field
    // bitmap calls it per pixel.
    Rgba color(float s, float v) const {
        const float c = s * v;
        const float x = c * fraction;
        const float m = v - c;
        switch (sector) {
            case 0: return {c + m, x + m, m, 1.0f};
            case 1: return {x + m, c + m, m, 1.0f};
            case 2: return {m, c + m, x + m, 1.0f};
            case 3: return {m, x + m, c + m, 1.0f};
            case 4: return {x + m, m, c + m, 1.0f};
            default: return {c + m, m, x + m, 1.0f};
        }
    }
};

// max and min ignore a NaN channel; a grey (max − min not above 0) takes `grey_hue`.
Hsv hsv_from_rgb(Rgba color, float grey_hue);
Rgba rgb_from_hsv(const Hsv& hsv);

}  // namespace vorla
