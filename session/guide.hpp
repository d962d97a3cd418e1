#pragma once
// The scramble guide: the turns still to do to bring a cube to a target state, kept up to
// date with every turn the cube reports.

#include <cstddef>
#include <expected>
#include <optional>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/move.hpp"
#include "cube-core/solve.hpp"

namespace tarvolen {

struct Guide {
    Moves scramble;      // what the guide was made for
    Moves path;          // the planned turns from the starting state to the target
    Moves pending;       // still to do, the next first; empty once the target is reached
    CubieCube target{};  // the state to reach

    // Leads from `current` to the scramble's state: the scramble itself from the solved cube,
    // else a solver's sequence. Fails when `current` cannot be solved.
    static std::expected<Guide, SolveError> create(Moves scramble, const CubieCube& current,
                                                   CubeSolver& solver = default_solver());
    // Follows exactly `moves` from `start`; never solves.
    static Guide with_moves(Moves moves, const CubieCube& start);

    // One turn of the cube, with the cube's state after it.
    void on_turn(Move turn, const CubieCube& after);

    // How many turns of the path are done; none when the cube has left the path.
    std::optional<std::size_t> done_count() const;
    bool path_is_scramble() const { return path == scramble; }
};

}  // namespace tarvolen
