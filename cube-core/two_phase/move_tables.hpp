#pragma once
// What each face turn does to each coordinate value, looked up instead of computed.

#include <array>
#include <cstdint>

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/entries.hpp"

namespace tarvolen::two_phase {

// Face turns are numbered 3 * face + amount, faces in the order U R F D L B.
inline constexpr int move_count = 18;
inline constexpr int face_of(int move) {
    return move / 3;
}

// The turns that keep a cube in phase 2: U and D turns and half turns of the side faces.
inline constexpr int phase2_move_count = 10;
inline constexpr std::array<std::uint8_t, phase2_move_count> phase2_moves{0, 1,  2,  4,  7,
                                                                          9, 10, 11, 13, 16};

struct MoveTables {
    // Indexed [coordinate * move_count + move].
    Entries<std::uint16_t> twist, flip, slice;
    // Indexed [coordinate * phase2_move_count + position in phase2_moves].
    // The corner and U-D edge permutations go by symmetry class: see SymClasses::moves.
    Entries<std::uint16_t> slice_perm, corner_comb, edge_comb;
    // Each turn as the positions its cubies come from: after it, position i holds what
    // position source.cp[i] (source.ep[i]) held before.
    std::array<Permutations, move_count> source;

    static MoveTables build();
};

// Turns the permutations of `p` by `source`.
inline Permutations turned_by(const Permutations& p, const Permutations& source) {
    Permutations out;
    for (int i = 0; i < 8; ++i)
        out.cp[i] = p.cp[source.cp[i]];
    for (int i = 0; i < 12; ++i)
        out.ep[i] = p.ep[source.ep[i]];
    return out;
}

}  // namespace tarvolen::two_phase
