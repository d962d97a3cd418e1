#include "cube-core/two_phase/tables.hpp"

namespace tarvolen::two_phase {

Tables Tables::build() {
    Tables t;
    t.moves = MoveTables::build();
    t.symmetry = SymmetryTables::build(t.moves);
    t.pruning = PruningTables::build(t.moves, t.symmetry);
    t.steps = Steps::build(t.moves, t.symmetry);
    t.near = NearStates::build(t.moves, t.symmetry, t.steps);
    return t;
}

}  // namespace tarvolen::two_phase
