#pragma once
// The number of face turns that solve the D cross from every placement of its four edges,
// found once by breadth-first search, and an optimal cross solution of any state.

#include <array>
#include <cstdint>
#include <vector>

#include "cube-core/move.hpp"

namespace tarvolen {

struct CubieCube;

// Where the cross edges DR, DF, DL, DB are: for each, position × 2 + flip (0..23).
struct CrossPlacement {
    std::array<std::uint8_t, 4> states{};

    // s0 × 24³ + s1 × 24² + s2 × 24 + s3.
    std::uint32_t index() const {
        return ((states[0] * 24u + states[1]) * 24u + states[2]) * 24u + states[3];
    }
    // s0 in the lowest byte, s3 in the highest.
    std::uint32_t packed() const {
        return states[0] | states[1] << 8 | states[2] << 16 | std::uint32_t{states[3]} << 24;
    }
    static CrossPlacement unpack(std::uint32_t packed) {
        return {{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                 static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)}};
    }

    friend bool operator==(const CrossPlacement&, const CrossPlacement&) = default;
};

struct CrossTable {
    static constexpr std::uint32_t size = 24 * 24 * 24 * 24;
    static constexpr std::uint8_t unreached = 0xFF;

    // Indexed by CrossPlacement::index: the least number of face turns, or `unreached`.
    std::vector<std::uint8_t> table;
    std::array<std::uint8_t, 4> edges{};  // the cross edge numbers
    // For each turn, the new state of an edge in each state.
    std::array<std::array<std::uint8_t, 24>, 18> edge_move_tables{};
    // U U2 U' R R2 R' F F2 F' D D2 D' L L2 L' B B2 B'.
    std::array<Move, 18> moves{};

    static CrossTable build();
    // The process-wide table, built on first use.
    static const CrossTable& shared();
    static std::array<std::uint8_t, 24> edge_move_table(Move turn);

    static CrossPlacement placement(const CubieCube& cube);
    // Face turns that solve the D cross (0..8).
    static std::uint8_t distance(const CubieCube& cube);
    // An optimal solution of the D cross; at each step the first turn in table order that
    // brings the cross closer. Empty when the cross is solved.
    static Moves solve(const CubieCube& cube);

    // The placement after turn number `turn` (table order).
    CrossPlacement after(const CrossPlacement& p, int turn) const {
        const auto& t = edge_move_tables[turn];
        return {{t[p.states[0]], t[p.states[1]], t[p.states[2]], t[p.states[3]]}};
    }
    std::uint8_t distance_of(const CrossPlacement& p) const { return table[p.index()]; }
};

}  // namespace tarvolen
