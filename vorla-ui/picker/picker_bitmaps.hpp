#pragma once
// The colour picker's three bitmaps, painted into buffers the caller keeps: the
// saturation-value field of one hue (176 × 176, saturation growing to the right, value
// falling downwards), its ring marker, the hue strip (16 × 176) and the alpha strip over a
// checkerboard (176 × 16). RGBA8, rows from the top; a position along 176 pixels is
// position / 175. Markers stand at the truncated position (NaN at 0).

#include <cstddef>
#include <cstdint>
#include <span>

#include "vorla-ui/palette.hpp"

namespace vorla {

inline constexpr std::uint32_t picker_side = 176;
inline constexpr std::uint32_t picker_strip = 16;
inline constexpr std::size_t field_bytes = std::size_t{picker_side} * picker_side * 4;
inline constexpr std::size_t strip_bytes = std::size_t{picker_side} * picker_strip * 4;

// Each takes a buffer of exactly its bitmap's size.
void paint_field(float hue, std::span<std::uint8_t> field);
// A ring of radius 4 px around (saturation, 1 − value): white where the distance is within
// 0.8 of 4, dark grey (20, 20, 20) within 1.6.
void paint_field_marker(std::span<std::uint8_t> field, float saturation, float value);
void paint_hue_strip(float hue, std::span<std::uint8_t> strip);
void paint_alpha_strip(Rgba color, float alpha, std::span<std::uint8_t> strip);

}  // namespace vorla
