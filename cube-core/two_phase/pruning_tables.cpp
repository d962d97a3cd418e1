#include "cube-core/two_phase/pruning_tables.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cube-core/two_phase/symmetry.hpp"

namespace tarvolen::two_phase {
namespace {

constexpr std::uint8_t unknown = 0xff;

// Breadth-first distances of all entries from entry 0, the solved pair. A row holds every
// b of one class, so each step of the search stays within two rows. Early levels spread
// from the entries just reached; once most entries are reached, each entry still unknown
// looks for a neighbour on the last level instead.
//
// A turn from the state of one entry reaches the state of the next entry only up to a
// symmetry that keeps the next class's representative: entries that such symmetries pair
// are equally far, and spreading fills them together.
// `dist` is scratch space that the tables share, which spares the memory of each.
void distances(const PairSpace& p, std::vector<std::uint8_t>& dist) {
    const std::size_t total = p.size();
    const std::size_t row_size = static_cast<std::size_t>(p.b_count);
    dist.assign(total, unknown);
    dist[0] = 0;
    std::size_t reached = 1;
    std::vector<int> list;
    list.reserve(p.b_count);
    for (std::uint8_t depth = 0; reached < total; ++depth) {
        const std::size_t reached_before = reached;
        const bool backwards = reached > total / 3;
        const std::uint8_t wanted = backwards ? unknown : depth;
        for (int cls = 0; cls < p.a.count(); ++cls) {
            std::uint8_t* row = &dist[cls * row_size];
            list.clear();
            const std::uint8_t* end = row + row_size;
            for (const std::uint8_t* at = row;
                 (at = static_cast<const std::uint8_t*>(std::memchr(at, wanted, end - at))); ++at)
                list.push_back(static_cast<int>(at - row));
            if (list.empty()) continue;
            for (int turn = 0; turn < p.turns; ++turn) {
                const int a_step = p.a.moves[cls * p.turns + turn];
                std::uint8_t* next = &dist[(a_step >> 4) * row_size];
                const std::uint16_t* conj = &p.b_conj[a_step & 15];
                if (backwards) {
                    std::size_t kept = 0;
                    for (int b : list) {
                        if (next[conj[p.b_moves[b * p.turns + turn] * p.symmetries]] == depth) {
                            row[b] = static_cast<std::uint8_t>(depth + 1);
                            ++reached;
                        } else {
                            list[kept++] = b;
                        }
                    }
                    list.resize(kept);
                    if (list.empty()) break;
                } else {
                    const unsigned stabilizer = p.a.stabilizer[a_step >> 4] & ~1u;
                    for (int b : list) {
                        const int b2 = conj[p.b_moves[b * p.turns + turn] * p.symmetries];
                        if (next[b2] != unknown) continue;
                        next[b2] = static_cast<std::uint8_t>(depth + 1);
                        ++reached;
                        for (unsigned rest = stabilizer; rest != 0; rest &= rest - 1) {
                            const int s = std::countr_zero(rest);
                            std::uint8_t& d = next[p.b_conj[b2 * p.symmetries + s]];
                            if (d == unknown) {
                                d = static_cast<std::uint8_t>(depth + 1);
                                ++reached;
                            }
                        }
                    }
                }
            }
        }
        if (reached == reached_before) break;  // the rest cannot be reached
    }
}

}  // namespace

DistanceTable::DistanceTable(const std::vector<std::uint8_t>& distances)
    : packed_((distances.size() + 1) / 2), size_(distances.size()) {
    for (std::size_t i = 0; i < distances.size(); ++i)
        packed_[i >> 1] |=
            static_cast<std::uint8_t>(std::min<int>(distances[i], 15) << ((i & 1) << 2));
}

std::array<PairSpace, PruningTables::table_count> PruningTables::spaces(const MoveTables& m,
                                                                        const SymmetryTables& s) {
    constexpr int p1 = phase1_symmetry_count, p2 = symmetry_count;
    return {{
        {s.twist, m.slice, s.slice_conj, slice_count, move_count, p1},
        {s.flip, m.slice, s.slice_conj, slice_count, move_count, p1},
        {s.twist, m.flip, s.flip_conj, flip_count, move_count, p1},
        {s.corner_perm, m.slice_perm, s.slice_perm_conj, slice_perm_count, phase2_move_count, p2},
        {s.edge_perm, m.slice_perm, s.slice_perm_conj, slice_perm_count, phase2_move_count, p2},
        {s.edge_perm, m.corner_comb, s.corner_comb_conj, corner_comb_count, phase2_move_count, p2},
        {s.corner_perm, m.edge_comb, s.edge_comb_conj, edge_comb_count, phase2_move_count, p2},
    }};
}

PruningTables PruningTables::build(const MoveTables& moves, const SymmetryTables& symmetry) {
    const auto s = spaces(moves, symmetry);
    PruningTables t;
    DistanceTable* tables[] = {&t.twist_slice, &t.flip_slice,  &t.twist_flip, &t.corner_slice,
                               &t.edge_slice,  &t.edge_corner, &t.corner_edge};
    std::vector<std::uint8_t> dist;
    dist.reserve(s[2].size());
    for (int i = 0; i < table_count; ++i) {
        distances(s[i], dist);
        *tables[i] = DistanceTable(dist);
    }
    return t;
}

}  // namespace tarvolen::two_phase
