/*
 * Converts colours between RGB and HSV, with hue measured in turns. On the way back to RGB the hue
 * is first reduced to a sector and a fraction, from which the channels are filled. Alpha passes
 * through both ways.
 */
#include "vorla-ui/hsv.hpp"

#include <cmath>

namespace vorla {

namespace {

// x mod 1 moved into 0..1; NaN gives 0.
float unit_turn(float x) {
    float turn = std::fmod(x, 1.0f);
    if (turn < 0.0f) turn += 1.0f;
    // Adding 1 to a tiny negative remainder can round to exactly 1, so the upper bound is tested
    // as well.
    return turn >= 0.0f && turn < 1.0f ? turn : 0.0f;
}

}  // namespace

HuePattern HuePattern::of(float hue) {
    const float h6 = unit_turn(hue) * 6.0f;
    const float whole = std::floor(h6);
    HuePattern pattern;
    pattern.sector = whole >= 5.0f ? 5 : static_cast<std::uint8_t>(whole);
    // Hue 0.25 gives h6 1.5, so sector 1 and fraction 1 − |1.5 − 1| = 0.5.
    pattern.fraction = 1.0f - std::abs(std::fmod(h6, 2.0f) - 1.0f);
    return pattern;
}

Hsv hsv_from_rgb(Rgba color, float grey_hue) {
    const float max = std::fmax(std::fmax(color.r, color.g), color.b);
    const float min = std::fmin(std::fmin(color.r, color.g), color.b);
    const float delta = max - min;
    Hsv hsv;
    if (delta <= 0.0f) {
        hsv.hue = grey_hue;
    } else {
        float turn;
        if (color.r == max)
            turn = std::fmod((color.g - color.b) / delta, 6.0f) / 6.0f;
        else if (color.g == max)
            turn = ((color.b - color.r) / delta + 2.0f) / 6.0f;
        else
            turn = ((color.r - color.g) / delta + 4.0f) / 6.0f;
        // A red maximum with more blue than green gives a negative turn: (1, 0, 0.5) yields
        // −0.083, wrapped to 0.917.
        turn = std::fmod(turn, 1.0f);
        hsv.hue = turn < 0.0f ? turn + 1.0f : turn;
    }
    hsv.saturation = max <= 0.0f ? 0.0f : delta / max;
    hsv.value = max;
    hsv.alpha = color.a;
    return hsv;
}

Rgba rgb_from_hsv(const Hsv& hsv) {
    Rgba color = HuePattern::of(hsv.hue).color(hsv.saturation, hsv.value);
    color.a = hsv.alpha;
    return color;
}

}  // namespace vorla
