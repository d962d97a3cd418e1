#pragma once
// Exact distances, in turns of one phase, of coordinate pairs from their solved pair: lower
// bounds that cut the search wherever the turns left cannot reach the goal. The first
// coordinate of each pair goes by its symmetry class, which makes the tables small enough
// to build quickly and to combine twist with flip.

#include <array>
#include <cstdint>
#include <vector>

#include "cube-core/two_phase/move_tables.hpp"
#include "cube-core/two_phase/sym_coordinates.hpp"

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

// Pairs (a, b) with a by class, at entry class(a) * b_count + b conjugated by a's symmetry.
struct PairSpace {
    const SymClasses& a;                        // with its moves in `turns` turns
    const std::vector<std::uint16_t>& b_moves;  // [b * turns + turn]
    const std::vector<std::uint16_t>& b_conj;   // [b * symmetries + s]
    int b_count, turns, symmetries;

    std::size_t size() const { return static_cast<std::size_t>(a.count()) * b_count; }
    std::size_t index(int a_value, int b_value) const {
        return static_cast<std::size_t>(a.class_of(a_value)) * b_count +
               b_conj[b_value * symmetries + a.symmetry(a_value)];
    }
    // The entry that `turn` leads to from `entry`.
    std::size_t next(std::size_t entry, int turn) const {
        const int a_step = a.moves[entry / b_count * turns + turn];
        const int b_value = b_moves[entry % b_count * turns + turn];
        return static_cast<std::size_t>(a_step >> 4) * b_count +
               b_conj[b_value * symmetries + (a_step & 15)];
    }
};

struct PruningTables {
    // Phase 1, in all 18 turns: [twist class * slice_count + slice],
    // [flip class * slice_count + slice] and [twist class * flip_count + flip].
    DistanceTable twist_slice, flip_slice, twist_flip;
    // Phase 2, in its 10 turns: [corner_perm class * slice_perm_count + slice_perm],
    // [edge_perm class * slice_perm_count + slice_perm] and
    // [edge_perm class * corner_comb_count + corner_comb] and
    // [corner_perm class * edge_comb_count + edge_comb].
    DistanceTable corner_slice, edge_slice, edge_corner, corner_edge;

    static constexpr int table_count = 7;
    // The tables above, in that order, and the pairs they are about.
    std::array<const DistanceTable*, table_count> all() const {
        return {&twist_slice, &flip_slice,  &twist_flip, &corner_slice,
                &edge_slice,  &edge_corner, &corner_edge};
    }
    static std::array<PairSpace, table_count> spaces(const MoveTables& moves,
                                                     const SymmetryTables& symmetry);

    static PruningTables build(const MoveTables& moves, const SymmetryTables& symmetry);
};

}  // namespace tarvolen::two_phase
