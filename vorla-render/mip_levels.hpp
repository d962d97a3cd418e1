#pragma once
// Mip levels of RGBA images, made on the CPU (the GPU never generates them): each level
// halves the one above (at least 1 pixel a side), averaging up to four sRGB pixels in
// linear light, weighted by alpha so that transparent pixels lend no colour.

#include <cstdint>
#include <span>
#include <vector>

namespace vorla {

class Texture;

// floor(log2(max(width, height, 1))) + 1.
std::uint32_t full_mip_chain(std::uint32_t width, std::uint32_t height);

// The level below a width x height RGBA level, into `next` (resized to fit).
void next_mip_level(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                    std::vector<std::uint8_t>& next);

// Writes level 0 and makes and writes the levels below it, `levels` in all. The two scratch
// buffers keep their room between calls.
void upload_levels(const Texture& texture, std::span<const std::uint8_t> pixels,
                   std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                   std::vector<std::uint8_t>& scratch_a, std::vector<std::uint8_t>& scratch_b);

}  // namespace vorla
