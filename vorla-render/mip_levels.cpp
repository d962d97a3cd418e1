/*
 * Shrinks an sRGB image level by level and writes each level to a texture. Colour bytes go through
 * a lookup table into linear light, are averaged there and are encoded back, while alpha is
 * averaged as it is. upload_levels drives the chain, making each level from the one before it and
 * alternating between two scratch buffers so that a level is never overwritten while it is being
 * read.
 */
#include "vorla-render/mip_levels.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "vorla-render/texture_device.hpp"

namespace vorla {

namespace {

// Made once, on first use; C++ makes that thread-safe.
const std::array<float, 256>& srgb_to_linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (std::size_t c = 0; c < t.size(); ++c) {
            const float s = static_cast<float>(c) / 255.0f;
            t[c] = s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

std::uint8_t to_byte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
}

// Black and white average to 0.5 in linear light, which encodes to 188; averaging their bytes
// would give the darker 128.
std::uint8_t linear_to_srgb_byte(float v) {
    const float s = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return to_byte(255.0f * s);
}

}  // namespace

std::uint32_t full_mip_chain(std::uint32_t width, std::uint32_t height) {
    // A side of 300 has a bit width of 9, for the sides 300, 150, 75, 37, 18, 9, 4, 2 and 1.
    return static_cast<std::uint32_t>(std::bit_width(std::max({width, height, 1u})));
}

// Both sides must be at least 1, so that each block has a pixel to divide by. The output vector
// must not be the storage behind the input, because it is resized before the input is read.
void next_mip_level(std::span<const std::uint8_t> pixels, std::uint32_t width, std::uint32_t height,
                    std::vector<std::uint8_t>& next) {
    const auto& lin = srgb_to_linear();
    const std::uint32_t nw = std::max(1u, width / 2);
    const std::uint32_t nh = std::max(1u, height / 2);
    next.resize(std::size_t{nw} * nh * 4);
    for (std::uint32_t y = 0; y < nh; ++y) {
        for (std::uint32_t x = 0; x < nw; ++x) {
            const std::uint8_t* source[4];
            int n = 0;
            for (std::uint32_t dy = 0; dy < 2; ++dy)
                for (std::uint32_t dx = 0; dx < 2; ++dx) {
                    const std::uint32_t sx = 2 * x + dx;
                    const std::uint32_t sy = 2 * y + dy;
                    // Fails only where a side is 1 and has no second row or column; n is then 1 or
                    // 2 instead of 4.
                    if (sx < width && sy < height)
                        source[n++] = &pixels[(std::size_t{sy} * width + sx) * 4];
                }
            float alpha_sum = 0.0f;
            bool equal_alphas = true;
            for (int i = 0; i < n; ++i) {
                alpha_sum += source[i][3] / 255.0f;
                equal_alphas = equal_alphas && source[i][3] == source[0][3];
            }
            std::uint8_t* out = &next[(std::size_t{y} * nw + x) * 4];
            for (int c = 0; c < 3; ++c) {
                float v = 0.0f;
                // This also takes the case where all alphas are 0, in which the weighted branch
                // would divide by zero. Once alphas differ, at least one is above 0. One opaque
                // red pixel among three transparent ones stays full red, with an alpha of 255 / 4,
                // rounded to 64.
                if (equal_alphas) {
                    for (int i = 0; i < n; ++i)
                        v += lin[source[i][c]];
                    v /= static_cast<float>(n);
                } else {
                    for (int i = 0; i < n; ++i)
                        v += source[i][3] / 255.0f * lin[source[i][c]];
                    v /= alpha_sum;
                }
                out[c] = linear_to_srgb_byte(v);
            }
            out[3] = to_byte(255.0f * alpha_sum / static_cast<float>(n));
        }
    }
}

void upload_levels(const Texture& texture, std::span<const std::uint8_t> pixels,
                   std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                   std::vector<std::uint8_t>& scratch_a, std::vector<std::uint8_t>& scratch_b) {
    std::span<const std::uint8_t> level = pixels;
    std::vector<std::uint8_t>* next = &scratch_a;
    std::vector<std::uint8_t>* spare = &scratch_b;
    for (std::uint32_t i = 0; i < levels; ++i) {
        texture.write({.mip_level = i, .width = width, .height = height}, level);
        // Leaves before computing a level that would not be written.
        if (i + 1 == levels) break;
        next_mip_level(level, width, height, *next);
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        level = *next;
        // The level just made is the next source, so the following one goes into the other buffer.
        std::swap(next, spare);
    }
}

}  // namespace vorla
