#pragma once
// ColorTarget: one of a cube look's eight colours, by its slot: 0 to 5 the faces U R F D L B,
// 6 the gap (the body between the stickers), 7 the logo. It keys the colour rows of the
// settings page.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "cube-core/move.hpp"

namespace tarvolen {

struct ColorTarget {
    std::uint8_t slot = 0;

    static constexpr ColorTarget face(Face f) { return ColorTarget{f.index}; }
    static const ColorTarget Gap, Logo;

    // "Face(U)" .. "Face(B)", "Gap", "Logo".
    std::string debug_text() const;

    friend constexpr bool operator==(ColorTarget, ColorTarget) = default;
};
inline constexpr ColorTarget ColorTarget::Gap{6}, ColorTarget::Logo{7};

}  // namespace tarvolen

// Keys the settings grid's rows.
template <>
struct std::hash<tarvolen::ColorTarget> {
    std::size_t operator()(tarvolen::ColorTarget target) const noexcept { return target.slot; }
};
