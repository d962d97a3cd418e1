#include "cube-core/two_phase/pruning_tables.hpp"

#include <algorithm>
#include <span>

namespace tarvolen::two_phase {
namespace {

constexpr std::uint8_t unknown = 0xff;

// One coordinate of a pair with its move table, [value * stride + turn].
struct Axis {
    int count;
    const std::vector<std::uint16_t>& moves;
    int stride;
};

// Breadth-first distances of all pairs (a, b), stored at a * b.count + b, from (0, 0) under
// `turns`. A row holds every b of one a, so each step of the search stays within two rows.
// Early levels spread from the pairs just reached; once most pairs are reached, each pair
// still unknown looks for a neighbour on the last level instead.
std::vector<std::uint8_t> distances(const Axis& a, const Axis& b, std::span<const int> turns) {
    const std::size_t total = static_cast<std::size_t>(a.count) * b.count;
    std::vector<std::uint8_t> dist(total, unknown);
    dist[0] = 0;
    std::size_t reached = 1;
    std::vector<int> list;
    list.reserve(b.count);
    for (std::uint8_t depth = 0; reached < total; ++depth) {
        const std::size_t reached_before = reached;
        const bool backwards = reached > total / 2;
        for (int va = 0; va < a.count; ++va) {
            std::uint8_t* row = &dist[static_cast<std::size_t>(va) * b.count];
            const std::uint8_t wanted = backwards ? unknown : depth;
            list.clear();
            for (int vb = 0; vb < b.count; ++vb)
                if (row[vb] == wanted) list.push_back(vb);
            if (list.empty()) continue;
            for (int turn : turns) {
                std::uint8_t* next =
                    &dist[static_cast<std::size_t>(a.moves[va * a.stride + turn]) * b.count];
                if (backwards) {
                    std::size_t kept = 0;
                    for (int vb : list) {
                        if (next[b.moves[vb * b.stride + turn]] == depth) {
                            row[vb] = static_cast<std::uint8_t>(depth + 1);
                            ++reached;
                        } else {
                            list[kept++] = vb;
                        }
                    }
                    list.resize(kept);
                    if (list.empty()) break;
                } else {
                    for (int vb : list) {
                        std::uint8_t& d = next[b.moves[vb * b.stride + turn]];
                        if (d == unknown) {
                            d = static_cast<std::uint8_t>(depth + 1);
                            ++reached;
                        }
                    }
                }
            }
        }
        if (reached == reached_before) break;  // the rest cannot be reached
    }
    return dist;
}

}  // namespace

DistanceTable::DistanceTable(const std::vector<std::uint8_t>& distances)
    : packed_((distances.size() + 1) / 2), size_(distances.size()) {
    for (std::size_t i = 0; i < distances.size(); ++i)
        packed_[i >> 1] |=
            static_cast<std::uint8_t>(std::min<int>(distances[i], 15) << ((i & 1) << 2));
}

PruningTables PruningTables::build(const MoveTables& moves) {
    static constexpr int all_turns[] = {0, 1,  2,  3,  4,  5,  6,  7,  8,
                                        9, 10, 11, 12, 13, 14, 15, 16, 17};
    static constexpr int phase2_turns[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Axis slice{slice_count, moves.slice, move_count};
    const Axis slice_perm{slice_perm_count, moves.slice_perm, phase2_move_count};
    PruningTables t;
    t.twist_slice =
        DistanceTable(distances({twist_count, moves.twist, move_count}, slice, all_turns));
    t.flip_slice = DistanceTable(distances({flip_count, moves.flip, move_count}, slice, all_turns));
    t.corner_slice = DistanceTable(distances(
        {corner_perm_count, moves.corner_perm, phase2_move_count}, slice_perm, phase2_turns));
    t.edge_slice = DistanceTable(
        distances({edge_perm_count, moves.edge_perm, phase2_move_count}, slice_perm, phase2_turns));
    return t;
}

}  // namespace tarvolen::two_phase
