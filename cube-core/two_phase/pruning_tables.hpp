#pragma once
// Exact distances, in turns of one phase, of coordinate pairs from their solved pair: lower
// bounds that cut the search wherever the turns left cannot reach the goal. The first
// coordinate of each pair goes by its symmetry class, which makes the tables small enough
// to build quickly and to combine twist with flip.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cube-core/two_phase/entries.hpp"
#include "cube-core/two_phase/move_tables.hpp"
#include "cube-core/two_phase/sym_coordinates.hpp"

namespace tarvolen::two_phase {

struct Steps;

struct PairSpace;

// Distances in one of two packings. Exact ones, of at most 15, go two to a byte. Residues,
// the distance modulo 3, go four to a byte, half the bytes, for a search that knows the
// distance where it comes from: a turn changes it by at most one, so the residue of the
// entry it leads to tells which. A residue of 3 marks an entry that no turns reach.
class DistanceTable {
  public:
    enum class Packing { exact, residue };

    explicit DistanceTable(Packing packing = Packing::exact) : packing_(packing) {}
    DistanceTable(const std::vector<std::uint8_t>& distances, Packing packing);

    // Exact packing: the distance of entry i.
    int operator[](std::size_t i) const { return packed_[i >> 1] >> ((i & 1) << 2) & 15; }
    // Residue packing: the distance of entry i modulo 3, or 3.
    int residue(std::size_t i) const { return packed_[i >> 2] >> ((i & 3) << 1) & 3; }
    // [residue]: the distance of an entry that a turn leads to from an entry at `from`.
    using Next = std::array<std::uint8_t, 4>;
    static constexpr Next next_distances(int from) { return next_of[from]; }
    static int next_distance(int from, int residue) { return next_of[from][residue]; }
    // The exact distance of entry i in either packing; for residues, by walking down to
    // the goal one turn at a time.
    int distance(const PairSpace& space, std::size_t i) const;

    Packing packing() const { return packing_; }
    std::size_t size() const { return size_; }
    std::size_t bytes() const { return packed_.size(); }
    // The mean distance over the entries, known to tables built here and not to loaded ones.
    double mean() const { return mean_; }

    static constexpr int unreachable = 15;

    // The parts of the table file that hold this table.
    template <typename Visit>
    void each_part(const std::string& name, Visit&& visit) {
        visit(name, packed_);
        visit(name + " size", size_);
    }

  private:
    static constexpr std::array<Next, unreachable + 1> next_of = [] {
        std::array<Next, unreachable + 1> out{};
        for (int from = 0; from <= unreachable; ++from)
            for (int r = 0; r < 4; ++r) {
                // A residue one more is one turn further, one less one closer.
                const int d = r == 3 ? unreachable : from + (r - from % 3 + 4) % 3 - 1;
                out[from][r] = static_cast<std::uint8_t>(std::clamp(d, 0, int{unreachable}));
            }
        return out;
    }();

    Entries<std::uint8_t> packed_;
    std::size_t size_ = 0;
    Packing packing_ = Packing::exact;
    double mean_ = 0;
};

// Pairs (a, b) with a by class, at entry class(a) * b_count + b conjugated by a's symmetry.
struct PairSpace {
    const SymClasses& a;                    // with its moves in `turns` turns
    const Entries<std::uint16_t>& b_moves;  // [b * turns + turn]
    const Entries<std::uint16_t>& b_conj;   // [b * symmetries + s]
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

// The whole phase-1 states (twist, flip, slice) within 5, 6 and 7 turns of phase 2, where
// the three pair tables above are furthest from the truth. A state goes by its twist's
// class: key(class, flip, slice) with flip and slice conjugated by the twist's symmetry,
// and each state of a class whose representative has symmetries is there in every form.
// Each set is a bit per hash of the key: a state that is near always finds its bit set,
// and a few that are further do too, which only makes the bound weaker.
class NearStates {
  public:
    static constexpr int depth = 7;

    static constexpr std::uint32_t key(int twist_class, int flip, int slice) {
        return (static_cast<std::uint32_t>(twist_class) * flip_count + flip) * slice_count + slice;
    }
    // False when the state of `key` is surely more than `turns` turns from phase 2.
    bool may_be_within(std::uint32_t key, int turns) const {
        if (turns > depth) return true;
        const int i = std::max(turns, depth - set_count + 1) - (depth - set_count + 1);
        const std::uint32_t h = hash(i, key);
        return within_[i][h >> 6] >> (h & 63) & 1;
    }
    std::size_t bytes() const;
    // The states within depth - 1 turns, in all their forms.
    std::size_t size() const { return count_; }

    static NearStates build(const MoveTables& moves, const SymmetryTables& symmetry,
                            const Steps& steps);

    // The parts of the table file that hold the sets.
    template <typename Visit>
    void each_part(Visit&& visit) {
        for (int i = 0; i < set_count; ++i)
            visit("states within " + std::to_string(depth - set_count + 1 + i), within_[i]);
        visit("near state count", count_);
    }

  private:
    static constexpr int set_count = 3;
    // [i]: the states within depth - set_count + 1 + i turns, hashed to 2^set_bits[i] bits,
    // about 1, 6 and 5 bits per state: a smaller set misses the caches less, which pays
    // for the states further out that it lets through.
    static constexpr std::array<int, set_count> set_bits{14, 20, 23};
    static std::uint32_t hash(int i, std::uint32_t key) {
        return (key * 0x9e3779b1u) >> (32 - set_bits[i]);
    }

    std::array<Entries<std::uint64_t>, set_count> within_;
    std::size_t count_ = 0;
};

struct PruningTables {
    // Phase 1, in all 18 turns: [twist class * slice_count + slice],
    // [flip class * slice_count + slice] and [twist class * flip_count + flip].
    // The search follows their distances from the start, so they keep residues.
    DistanceTable twist_slice{DistanceTable::Packing::residue},
        flip_slice{DistanceTable::Packing::residue}, twist_flip{DistanceTable::Packing::residue};
    // Phase 2, in its 10 turns: [corner_perm class * slice_perm_count + slice_perm],
    // [edge_perm class * slice_perm_count + slice_perm] and
    // [edge_perm class * corner_comb_count + corner_comb] and
    // [corner_perm class * edge_comb_count + edge_comb]. The two small ones stay exact and
    // decide most phase-2 starts alone; the two large ones keep residues, and a start that
    // passes the small ones walks them down once for its exact distances.
    DistanceTable corner_slice, edge_slice, edge_corner{DistanceTable::Packing::residue},
        corner_edge{DistanceTable::Packing::residue};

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
