#pragma once
// ColorScheme: which of six fixed sticker colours each face wears. The program uses only
// the standard scheme (U white, R red, F green, D yellow, L orange, B blue); the indices
// are kept so that a look can be told apart from its scheme.

#include <array>
#include <cstdint>

#include "vorla-ui/palette.hpp"

namespace tarvolen {

struct ColorScheme {
    std::array<std::uint8_t, 6> indices{0, 1, 2, 3, 4, 5};  // palette index per face, U R F D L B

    static constexpr ColorScheme standard() { return {}; }

    // The six face colours in face order, alpha 1.
    std::array<vorla::Rgba, 6> colors() const;
};

}  // namespace tarvolen
