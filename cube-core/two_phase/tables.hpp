#pragma once
// The search tables. The program reads them from the table file that the build generates
// and embeds in the library (see table_file.hpp); `Tables::build` makes the same tables at
// run time, for the generator and for the tests that compare the two.

#include "cube-core/two_phase/move_tables.hpp"
#include "cube-core/two_phase/pruning_tables.hpp"
#include "cube-core/two_phase/sym_coordinates.hpp"

namespace tarvolen::two_phase {

struct Tables {
    MoveTables moves;
    SymmetryTables symmetry;
    PruningTables pruning;
    NearStates near;

    static Tables build();

    // Every part the table file keeps, in the file's order: `visit(name, entries)` for a
    // table, `visit(name, value)` for a value of fixed size. Writing and loading the file
    // both go through this one list.
    template <typename Visit>
    void each_part(Visit&& visit) {
        visit("twist moves", moves.twist);
        visit("flip moves", moves.flip);
        visit("slice moves", moves.slice);
        visit("slice_perm moves", moves.slice_perm);
        visit("corner_comb moves", moves.corner_comb);
        visit("edge_comb moves", moves.edge_comb);
        visit("turn sources", moves.source);
        symmetry.twist.each_part("twist", visit);
        symmetry.flip.each_part("flip", visit);
        symmetry.corner_perm.each_part("corner_perm", visit);
        symmetry.edge_perm.each_part("edge_perm", visit);
        visit("slice conjugates", symmetry.slice_conj);
        visit("flip conjugates", symmetry.flip_conj);
        visit("slice_perm conjugates", symmetry.slice_perm_conj);
        visit("corner_comb conjugates", symmetry.corner_comb_conj);
        visit("edge_comb conjugates", symmetry.edge_comb_conj);
        visit("phase-2 turn conjugates", symmetry.phase2_move_conj);
        visit("phase-1 turn conjugates", symmetry.move_conj);
        visit("symmetry products", symmetry.product);
        visit("symmetry quotients", symmetry.quotient);
        visit("flip class conjugates", symmetry.flip_class_conj);
        pruning.twist_slice.each_part("twist_slice distances", visit);
        pruning.flip_slice.each_part("flip_slice distances", visit);
        pruning.twist_flip.each_part("twist_flip distances", visit);
        pruning.corner_slice.each_part("corner_slice distances", visit);
        pruning.edge_slice.each_part("edge_slice distances", visit);
        pruning.edge_corner.each_part("edge_corner distances", visit);
        pruning.corner_edge.each_part("corner_edge distances", visit);
        near.each_part(visit);
    }
};

// The tables of the embedded table file, loaded and checked on the first call from
// whichever thread makes it; other threads wait.
const Tables& tables();

}  // namespace tarvolen::two_phase
