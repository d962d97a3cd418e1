#pragma once
// Seeded random cube states for tests.

#include <algorithm>
#include <random>

#include "cube-core/cubie_cube.hpp"

namespace tarvolen::testing {

// A state reached by 40 random face turns.
inline CubieCube scrambled_state(std::mt19937& rng) {
    std::uniform_int_distribution<int> face(0, 5), amount(0, 2);
    CubieCube c = CubieCube::solved();
    for (int i = 0; i < 40; ++i)
        c.apply_move(TurnAmount{std::uint8_t(amount(rng))}, Face{std::uint8_t(face(rng))});
    return c;
}

// `n` random face turns, never one face twice in a row, so that merging keeps all `n`.
inline Moves random_turns(std::mt19937_64& rng, int n) {
    Moves moves;
    while (static_cast<int>(moves.size()) < n) {
        const Face face{static_cast<std::uint8_t>(rng() % 6)};
        if (!moves.empty() && moves.back().face == face) continue;
        moves.push_back(Move{TurnAmount{static_cast<std::uint8_t>(rng() % 3)}, face});
    }
    return moves;
}

// Any valid set of pieces, solvable or not.
inline CubieCube random_pieces(std::mt19937& rng) {
    CubieCube c = CubieCube::solved();
    std::shuffle(c.cp.begin(), c.cp.end(), rng);
    std::shuffle(c.ep.begin(), c.ep.end(), rng);
    for (auto& t : c.co) t = rng() % 3;
    for (auto& f : c.eo) f = rng() % 2;
    return c;
}

}  // namespace tarvolen::testing
