#pragma once
// Exact distances, in turns of one phase, of coordinate pairs from their solved pair: lower
// bounds that cut the search wherever the turns left cannot reach the goal.

#include <cstdint>
#include <vector>

#include "cube-core/two_phase/move_tables.hpp"

namespace tarvolen::two_phase {

struct PruningTables {
    // Phase 1, in all 18 turns: [twist * slice_count + slice] and [flip * slice_count + slice].
    std::vector<std::uint8_t> twist_slice, flip_slice;
    // Phase 2, in its 10 turns: [corner_perm * slice_perm_count + slice_perm] and
    // [edge_perm * slice_perm_count + slice_perm].
    std::vector<std::uint8_t> corner_slice, edge_slice;

    static PruningTables build(const MoveTables& moves);
};

}  // namespace tarvolen::two_phase
