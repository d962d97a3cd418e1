#pragma once
// The cube state as cubies: which corner and edge sits at each position, and its twist or
// flip. The centres never move; whole-cube rotations are an Orientation.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "cube-core/facelets.hpp"
#include "cube-core/move.hpp"

namespace tarvolen {

struct Orientation;

struct CubieCube {
    std::array<std::uint8_t, 8> cp;   // corner cubie at each corner position
    std::array<std::uint8_t, 8> co;   // its twist, 0..2
    std::array<std::uint8_t, 12> ep;  // edge cubie at each edge position
    std::array<std::uint8_t, 12> eo;  // its flip, 0..1

    static constexpr CubieCube solved() {
        return CubieCube{{0, 1, 2, 3, 4, 5, 6, 7}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}};
    }
    bool is_solved() const { return *this == solved(); }

    void apply_move(TurnAmount amount, Face face);
    void apply_move(Move move) { apply_move(move.amount, move.face); }
    void apply_moves(std::span<const Move> moves);
    static CubieCube from_moves(std::span<const Move> moves);

    // Doing first what leads to `a`, then what leads to `b`.
    static CubieCube compose(const CubieCube& a, const CubieCube& b);
    // The state v with compose(c, v) and compose(v, c) solved.
    CubieCube inverse() const;

    // Facelet strings: 54 face letters, 9 per face in the order U R F D L B.
    std::string to_facelets() const;
    std::string format() const { return to_facelets(); }
    static std::expected<CubieCube, FaceletError> from_facelets(std::string_view text);

    // Each cubie once, twists at most 2, flips at most 1.
    bool permutations_valid() const;
    // Stops the program unless every cp entry is 0 to 7 and every ep entry 0 to 11: the
    // cube's own tables are indexed by them.
    void ensure_positions() const;
    // Valid, twists sum to 0 mod 3, flips to 0 mod 2, and equal permutation parities.
    bool is_solvable() const;

    // The same cube described as the frame of `orientation` sees it.
    CubieCube facelets_in(const Orientation& orientation) const;

    friend bool operator==(const CubieCube&, const CubieCube&) = default;
};

}  // namespace tarvolen
