#pragma once
// Exact distances, in turns of one phase, of coordinate pairs from their solved pair: lower
// bounds that cut the search wherever the turns left cannot reach the goal.

#include <cstdint>
#include <vector>

#include "cube-core/two_phase/move_tables.hpp"

namespace tarvolen::two_phase {

// Distances of at most 15, two to a byte so that more of them stay in the caches.
class DistanceTable {
  public:
    DistanceTable() = default;
    explicit DistanceTable(const std::vector<std::uint8_t>& distances);

    int operator[](std::size_t i) const { return packed_[i >> 1] >> ((i & 1) << 2) & 15; }
    std::size_t size() const { return size_; }
    std::size_t bytes() const { return packed_.size(); }

  private:
    std::vector<std::uint8_t> packed_;
    std::size_t size_ = 0;
};

struct PruningTables {
    // Phase 1, in all 18 turns: [twist * slice_count + slice] and [flip * slice_count + slice].
    DistanceTable twist_slice, flip_slice;
    // Phase 2, in its 10 turns: [corner_perm * slice_perm_count + slice_perm] and
    // [edge_perm * slice_perm_count + slice_perm].
    DistanceTable corner_slice, edge_slice;

    static PruningTables build(const MoveTables& moves);
};

}  // namespace tarvolen::two_phase
