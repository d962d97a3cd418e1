#pragma once
// Moves, algorithms and cube states from move text that tests know to be valid.

#include <string_view>

#include "cube-core/algorithm.hpp"
#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"

namespace tarvolen::testing {

inline Moves moves(std::string_view text) {
    return parse_moves(text).value();
}

inline Algorithm alg(std::string_view text) {
    return Algorithm::parse(text).value();
}

// The solved cube after the moves.
inline CubieCube after(std::string_view text) {
    return CubieCube::from_moves(moves(text));
}

}  // namespace tarvolen::testing
