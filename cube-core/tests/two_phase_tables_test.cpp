#include <gtest/gtest.h>

#include <random>

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/tables.hpp"
#include "random_cube.hpp"

namespace tarvolen::two_phase {
namespace {

TEST(TwoPhaseCoordinates, PermutationRanksRoundTrip) {
    for (int rank = 0; rank < corner_perm_count; ++rank) {
        const auto p = permutation_of_rank<8>(rank);
        ASSERT_EQ(permutation_rank(p), rank);
    }
    EXPECT_EQ(permutation_of_rank<4>(0), (std::array<std::uint8_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(permutation_of_rank<4>(23), (std::array<std::uint8_t, 4>{3, 2, 1, 0}));
    EXPECT_FALSE(permutation_parity(std::array<std::uint8_t, 4>{1, 0, 3, 2}));
    EXPECT_FALSE(permutation_parity(std::array<std::uint8_t, 4>{1, 2, 0, 3}));
    EXPECT_TRUE(permutation_parity(std::array<std::uint8_t, 3>{1, 0, 2}));
}

TEST(TwoPhaseCoordinates, SettersAndGettersRoundTrip) {
    for (int v = 0; v < twist_count; ++v) {
        CubieCube c = CubieCube::solved();
        set_twist(c, v);
        ASSERT_EQ(twist(c), v);
        ASSERT_TRUE(c.is_solvable());
    }
    for (int v = 0; v < flip_count; ++v) {
        CubieCube c = CubieCube::solved();
        set_flip(c, v);
        ASSERT_EQ(flip(c), v);
        ASSERT_TRUE(c.is_solvable());
    }
    for (int v = 0; v < slice_count; ++v) {
        std::array<std::uint8_t, 12> ep{};
        set_slice(ep, v);
        ASSERT_EQ(slice(ep), v);
    }
    const CubieCube solved = CubieCube::solved();
    EXPECT_EQ(slice(solved), 0);
    EXPECT_EQ(corner_perm(solved.cp), 0);
    EXPECT_EQ(edge_perm(solved.ep), 0);
    EXPECT_EQ(slice_perm(solved.ep), 0);
}

// The tables against turning real cubes: phase-1 coordinates from any state, phase-2 ones
// from states inside phase 2.
TEST(TwoPhaseMoveTables, AgreeWithTurningTheCube) {
    const MoveTables& mt = tables().moves;
    std::mt19937 rng(3);
    for (int i = 0; i < 50; ++i) {
        const CubieCube c = testing::scrambled_state(rng);
        for (int m = 0; m < move_count; ++m) {
            CubieCube turned = c;
            turned.apply_move(TurnAmount{std::uint8_t(m % 3)}, Face{std::uint8_t(m / 3)});
            ASSERT_EQ(mt.twist[twist(c) * move_count + m], twist(turned));
            ASSERT_EQ(mt.flip[flip(c) * move_count + m], flip(turned));
            ASSERT_EQ(mt.slice[slice(c) * move_count + m], slice(turned));
        }
        CubieCube g1 = CubieCube::solved();
        std::uniform_int_distribution<int> pick(0, phase2_move_count - 1);
        for (int j = 0; j < 30; ++j) {
            const int m = phase2_moves[pick(rng)];
            g1.apply_move(TurnAmount{std::uint8_t(m % 3)}, Face{std::uint8_t(m / 3)});
        }
        for (int k = 0; k < phase2_move_count; ++k) {
            CubieCube turned = g1;
            turned.apply_move(TurnAmount{std::uint8_t(phase2_moves[k] % 3)},
                              Face{std::uint8_t(phase2_moves[k] / 3)});
            ASSERT_EQ(mt.corner_perm[corner_perm(g1.cp) * phase2_move_count + k],
                      corner_perm(turned.cp));
            ASSERT_EQ(mt.edge_perm[edge_perm(g1.ep) * phase2_move_count + k], edge_perm(turned.ep));
            ASSERT_EQ(mt.slice_perm[slice_perm(g1.ep) * phase2_move_count + k],
                      slice_perm(turned.ep));
            const Permutations p =
                turned_by(Permutations{g1.cp, g1.ep}, mt.source[phase2_moves[k]]);
            ASSERT_EQ(p.cp, turned.cp);
            ASSERT_EQ(p.ep, turned.ep);
        }
    }
}

// A distance table is exact when the goal alone has 0 and every other entry has a
// neighbour one less and none two less.
void expect_exact(const DistanceTable& dist, int b_count, const std::vector<std::uint16_t>& a_moves,
                  const std::vector<std::uint16_t>& b_moves, int stride, int step) {
    const int a_count = static_cast<int>(dist.size()) / b_count;
    for (std::size_t i = 0; i < dist.size(); i += step) {
        const int a = static_cast<int>(i) / b_count, b = static_cast<int>(i) % b_count;
        ASSERT_LT(a, a_count);
        int least = 255;
        for (int m = 0; m < stride; ++m)
            least = std::min<int>(
                least, dist[a_moves[a * stride + m] * b_count + b_moves[b * stride + m]]);
        if (i == 0) {
            ASSERT_EQ(dist[i], 0);
        } else {
            ASSERT_EQ(least + 1, dist[i]) << i;
        }
    }
}

TEST(TwoPhasePruningTables, HoldExactDistances) {
    const Tables& t = tables();
    expect_exact(t.pruning.twist_slice, slice_count, t.moves.twist, t.moves.slice, move_count, 7);
    expect_exact(t.pruning.flip_slice, slice_count, t.moves.flip, t.moves.slice, move_count, 7);
    expect_exact(t.pruning.corner_slice, slice_perm_count, t.moves.corner_perm, t.moves.slice_perm,
                 phase2_move_count, 7);
    expect_exact(t.pruning.edge_slice, slice_perm_count, t.moves.edge_perm, t.moves.slice_perm,
                 phase2_move_count, 7);
}

}  // namespace
}  // namespace tarvolen::two_phase
