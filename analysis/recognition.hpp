#pragma once
// Names the OLL case met after F2L and the PLL case met after OLL, whatever the U-layer
// adjustment before and after the case. States are held with the cross on D, so the last
// layer is U: corner positions 0..3 (URF UFL ULB UBR) and edge positions 0..3 (UR UF UL UB).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cube-core/cubie_cube.hpp"

namespace tarvolen {

// The solved state after `quarter_turns` clockwise quarter turns of U, counted modulo 4.
const CubieCube& u_turned(int quarter_turns);

// Corners 4..7 and edges 4..11 at home, untwisted and unflipped.
bool f2l_solved(const CubieCube& cube);
// The four U-layer corner twists and edge flips all 0.
bool last_layer_oriented(const CubieCube& cube);

// The orientation pattern of the last layer, canonical under U turns after the case: the
// least rotation of (corner twists 0..3 | edge flips 0..3), compared byte by byte.
struct OllKey {
    std::array<std::uint8_t, 8> bytes{};

    static OllKey of(const CubieCube& cube);

    friend bool operator==(const OllKey&, const OllKey&) = default;
    friend auto operator<=>(const OllKey&, const OllKey&) = default;
};

struct OllCase {
    std::uint8_t number = 0;  // 1..57; 0 is the skip

    static constexpr OllCase skip() { return OllCase{0}; }
    constexpr bool is_skip() const { return number == 0; }

    // None when F2L is not solved; skip when the last layer is oriented.
    static std::optional<OllCase> recognise(const CubieCube& cube);
    // "OLL skip" or "OLL 7".
    std::string format() const;

    friend bool operator==(const OllCase&, const OllCase&) = default;
};

struct PllCase {
    std::string_view name{};  // the table's own text; empty is the skip

    static constexpr PllCase skip() { return PllCase{}; }
    constexpr bool is_skip() const { return name.empty(); }

    // None when F2L is not solved or the last layer is not oriented; skip when the cube is
    // solved up to a U turn.
    static std::optional<PllCase> recognise(const CubieCube& cube);
    // "PLL skip" or "T perm".
    std::string format() const;

    friend bool operator==(const PllCase&, const PllCase&) = default;
};

}  // namespace tarvolen
