#pragma once
// The search tables, built once on first use and read-only afterwards.

#include "cube-core/two_phase/move_tables.hpp"
#include "cube-core/two_phase/pruning_tables.hpp"
#include "cube-core/two_phase/steps.hpp"
#include "cube-core/two_phase/sym_coordinates.hpp"

namespace tarvolen::two_phase {

struct Tables {
    MoveTables moves;
    SymmetryTables symmetry;
    PruningTables pruning;
    Steps steps;
    NearStates near;

    static Tables build();
};

// Builds the tables on the first call, from whichever thread makes it; other threads wait.
const Tables& tables();

}  // namespace tarvolen::two_phase
