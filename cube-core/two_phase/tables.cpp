#include "cube-core/two_phase/tables.hpp"

#include <memory>
#include <mutex>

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

const Tables& tables() {
    static std::once_flag once;
    static std::unique_ptr<const Tables> built;
    std::call_once(once, [] { built = std::make_unique<const Tables>(Tables::build()); });
    return *built;
}

}  // namespace tarvolen::two_phase
