#pragma once
// TabInput: what a text input does with the tabs of inserted text. Unset, a multi-line input
// and a password field keep them and any other single-line input turns each into a space.

#include <cstdint>

namespace vorla {

enum class TabInput : std::uint8_t { Keep = 0, Space = 1, Drop = 2 };

}  // namespace vorla
