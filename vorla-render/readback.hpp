#pragma once
// Reading a frame's pixels back to the CPU, top row first (GL reads bottom row first).

#include <array>
#include <cstdint>
#include <vector>

namespace vorla {

class Framebuffer;

struct ReadbackImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // RGBA8, rows top first, tightly packed.
    std::vector<std::uint8_t> rgba;

    std::array<std::uint8_t, 4> at(std::uint32_t x, std::uint32_t y) const;
};

// The stored bytes of a single-sample frame; an sRGB frame reads back encoded. A
// multisampled frame is resolved first (Framebuffer::resolve_into).
ReadbackImage read_back(const Framebuffer& frame);

}  // namespace vorla
