#pragma once
// Colours as hex digit texts: "#RRGGBB" or "#RRGGBBAA" in upper case when written, and
// leniently when read (blanks around, any number of "#", three, six or eight digits in
// either case). The colour picker's hex input, the property grid's colour editors and the
// app's settings file all go through these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct Color {
    // None when the text is no colour; the caller words the failure.
    static std::optional<Rgba> from_hex(std::string_view text);
    // "#" and four pairs of upper-case hex digits, R, G, B, A; each channel clamped to 0..1
    // (NaN counts as 0) and taken to the nearest of 0..255, halves away from zero.
    static std::string to_hex(Rgba color);
    // to_hex without the last pair when it is FF.
    static std::string hex_text(Rgba color);
    // The byte a channel is written as: clamped to 0..1 (NaN counts as 0), times 255 in
    // single precision, rounded half away from zero. Inline: bitmaps call it per pixel.
    static std::uint8_t channel_byte(float channel) {
        if (!(channel > 0.0f)) return 0;  // also NaN
        if (channel >= 1.0f) return 255;
        const float scaled = channel * 255.0f;
        const int whole = static_cast<int>(scaled);
        // The fraction of a float below 256 is exact, so this is std::round without a call.
        return static_cast<std::uint8_t>(whole + (scaled - static_cast<float>(whole) >= 0.5f));
    }
};

}  // namespace vorla
