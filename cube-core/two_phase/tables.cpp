#include "cube-core/two_phase/tables.hpp"

#include "cube-core/two_phase/steps.hpp"

namespace tarvolen::two_phase {

Tables Tables::build() {
    Tables t;
    t.moves = MoveTables::build();
    t.symmetry = SymmetryTables::build(t.moves);
    t.pruning = PruningTables::build(t.moves, t.symmetry);
    // The steps serve building the near states only, so the table file does not keep them.
    t.near = NearStates::build(t.moves, t.symmetry, Steps::build(t.moves, t.symmetry));
    return t;
}

}  // namespace tarvolen::two_phase
