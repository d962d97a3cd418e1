/*
 * Computes the distance to a solved D cross for every placement that turns can reach, then reads
 * optimal solutions off that table. A placement packs the position and flip of the four cross
 * edges, so the other pieces play no part. build first derives how each turn moves a single edge
 * and uses that in a breadth-first search from the solved placement. distance and solve translate
 * a cube into a placement and consult the shared table.
 */
#include "analysis/cross_table.hpp"

#include <algorithm>
#include <utility>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/facelets.hpp"
#include "cube-core/invariant.hpp"

namespace tarvolen {
namespace {

// Positions 4, 5, 6 and 7 with flip 0, each as position × 2. The order must agree with
// find_cross_edges, which collects the edges by rising number.
constexpr CrossPlacement solved_placement{{8, 10, 12, 14}};

std::array<std::uint8_t, 4> find_cross_edges() {
    std::array<std::uint8_t, 4> edges{};
    std::size_t found = 0;
    for (std::uint8_t e = 0; e < 12 && found < 4; ++e) {
        const auto faces = edge_faces(e);
        if (faces[0] == Face::D || faces[1] == Face::D) edges[found++] = e;
    }
    ensure(found == 4, "four edges touch a face");
    return edges;
}

}  // namespace

// Turns a solved cube once and looks up where the edge from each position went. If that edge goes
// from position 4 to position 0 and gains flip 1, state 9 (position 4, flip 1) becomes 0 × 2 + (1
// + 1) % 2 = 0.
std::array<std::uint8_t, 24> CrossTable::edge_move_table(Move turn) {
    CubieCube c = CubieCube::solved();
    c.apply_move(turn);
    std::array<std::uint8_t, 24> table{};
    for (std::uint8_t s = 0; s < 24; ++s) {
        const std::uint8_t p = s / 2, f = s % 2;
        const auto w = std::find(c.ep.begin(), c.ep.end(), p);
        ensure(w != c.ep.end(), "a turn moves every edge somewhere");
        const auto pos = static_cast<std::uint8_t>(w - c.ep.begin());
        table[s] = static_cast<std::uint8_t>(pos * 2 + (f + c.eo[pos]) % 2);
    }
    return table;
}

CrossTable CrossTable::build() {
    CrossTable t;
    t.edges = find_cross_edges();
    for (std::uint8_t i = 0; i < 18; ++i) {
        // Three amounts per face: turn 5 has face 5 / 3 = 1 and amount 5 % 3 = 2, which is R'.
        t.moves[i] = Move{TurnAmount{static_cast<std::uint8_t>(i % 3)},
                          Face{static_cast<std::uint8_t>(i / 3)}};
        t.edge_move_tables[i] = edge_move_table(t.moves[i]);
    }
    // Indices that put two edges at one position can't occur on a cube and keep this value for
    // good.
    t.table.assign(size, unreached);
    t.table[solved_placement.index()] = 0;

    std::vector<std::uint32_t> frontier{solved_placement.packed()};
    std::vector<std::uint32_t> next;
    std::uint8_t depth = 0;
    while (!frontier.empty()) {
        ++depth;
        next.clear();
        next.reserve(frontier.size() * 6);
        for (std::uint32_t packed : frontier) {
            const CrossPlacement p = CrossPlacement::unpack(packed);
            for (int turn = 0; turn < 18; ++turn) {
                const CrossPlacement q = t.after(p, turn);
                std::uint8_t& entry = t.table[q.index()];
                // All placements of one depth are expanded before the next, so the first visit
                // gives the least number of turns and later visits must not overwrite it.
                if (entry == unreached) {
                    entry = depth;
                    next.push_back(q.packed());
                }
            }
        }
        std::swap(frontier, next);
    }
    return t;
}

const CrossTable& CrossTable::shared() {
    static const CrossTable table = build();
    return table;
}

CrossPlacement CrossTable::placement(const CubieCube& cube) {
    static const std::array<std::uint8_t, 4> cross_edges = find_cross_edges();
    CrossPlacement p;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto w = std::find(cube.ep.begin(), cube.ep.end(), cross_edges[i]);
        ensure(w != cube.ep.end(), "a cube has every edge");
        const auto pos = static_cast<std::uint8_t>(w - cube.ep.begin());
        p.states[i] = static_cast<std::uint8_t>(pos * 2 + cube.eo[pos]);
    }
    return p;
}

std::uint8_t CrossTable::distance(const CubieCube& cube) {
    return shared().distance_of(placement(cube));
}

Moves CrossTable::solve(const CubieCube& cube) {
    const CrossTable& t = shared();
    CrossPlacement p = placement(cube);
    std::uint8_t d = t.distance_of(p);
    Moves solution;
    while (d > 0) {
        int chosen = -1;
        // From distance d some turn leads to d - 1, as the search reached the placement from there
        // and every turn has its inverse among the 18. Following such turns down to 0 therefore
        // takes exactly d moves.
        for (int turn = 0; turn < 18 && chosen < 0; ++turn)
            if (t.distance_of(t.after(p, turn)) == d - 1) chosen = turn;
        if (chosen < 0)
            broken_invariant("a placement above level 0 has a turn that brings it closer");
        solution.push_back(t.moves[chosen]);
        p = t.after(p, chosen);
        --d;
    }
    return solution;
}

}  // namespace tarvolen
