#pragma once
// The plain 20-byte commands written to a generation-4 cube (before encryption).

#include <array>
#include <cstdint>

namespace tarvolen {

using CubeCommand = std::array<std::uint8_t, 20>;

// d1 04 start 00 count: the cube sends the moves of serials start, start - 1, ... again.
CubeCommand history_request(std::uint8_t start, std::uint8_t count);
// dd 04 00 ed: the cube reports its state.
CubeCommand state_request();

}  // namespace tarvolen
