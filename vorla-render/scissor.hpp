#pragma once
// A rectangle in whole pixels of a target, origin top-left: a batch's scissor, a frame's
// damage, a part of a frame to show.

#include <cstdint>

namespace vorla {

struct Scissor {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const Scissor&) const = default;
};

}  // namespace vorla
