/*
 * Tests coordinates and tables against cubes that are really turned or conjugated. The setters and
 * getters are checked first; the later tests then use them to compare move tables, symmetry
 * classes, distances and near sets with actual states. Phase-1 checks start from scrambled states,
 * while phase-2 checks start from solved cubes turned by phase-2 moves, since some of their
 * coordinates mean nothing elsewhere. A move m stands for turn amount m % 3 of face m / 3, but the
 * phase-2 tables are indexed by the position k in phase2_moves.
 */
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/symmetry.hpp"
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
    // Two inversions make an even permutation, whether they come from two swaps or from a cycle of
    // three; the single swap below is odd.
    EXPECT_FALSE(permutation_parity(std::array<std::uint8_t, 4>{1, 0, 3, 2}));
    EXPECT_FALSE(permutation_parity(std::array<std::uint8_t, 4>{1, 2, 0, 3}));
    EXPECT_TRUE(permutation_parity(std::array<std::uint8_t, 3>{1, 0, 2}));
}

TEST(TwoPhaseCoordinates, SettersAndGettersRoundTrip) {
    // Every value must give a solvable cube because the setter chooses the last corner to balance
    // the sum. For v = 1, corner 6 gets 1 and corner 7 gets 2, which adds up to 3.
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
    // The value is twice the rank of the places plus the parity. For v = 1 the places have rank 0,
    // which first gives the identity; its parity is even, so the setter swaps the first two U
    // corners.
    for (int v = 0; v < corner_comb_count; ++v) {
        std::array<std::uint8_t, 8> cp{};
        set_corner_comb(cp, v);
        ASSERT_EQ(corner_comb(cp), v);
    }
    for (int v = 0; v < edge_comb_count; ++v) {
        // Starts from solved, not from zeros, because set_edge_comb writes only places 0 to 7 and
        // the slice_perm check below reads places 8 to 11.
        std::array<std::uint8_t, 12> ep = CubieCube::solved().ep;
        set_edge_comb(ep, v);
        ASSERT_EQ(edge_comb(ep), v);
        ASSERT_EQ(slice_perm(ep), 0);
    }
    const CubieCube solved = CubieCube::solved();
    EXPECT_EQ(slice(solved), 0);
    EXPECT_EQ(corner_perm(solved.cp), 0);
    EXPECT_EQ(edge_perm(solved.ep), 0);
    EXPECT_EQ(slice_perm(solved.ep), 0);
    EXPECT_EQ(corner_comb(solved.cp), 0);
    EXPECT_EQ(edge_comb(solved.ep), 0);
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
        // Phase-2 turns from solved keep the slice edges in the slice, which slice_perm and
        // edge_comb rely on.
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
            ASSERT_EQ(mt.slice_perm[slice_perm(g1.ep) * phase2_move_count + k],
                      slice_perm(turned.ep));
            ASSERT_EQ(mt.corner_comb[corner_comb(g1.cp) * phase2_move_count + k],
                      corner_comb(turned.cp));
            ASSERT_EQ(mt.edge_comb[edge_comb(g1.ep) * phase2_move_count + k], edge_comb(turned.ep));
            // Turning the permutations alone must agree with turning the full cube. Unlike the
            // tables above, mt.source is indexed by the move number and not by k.
            const Permutations p =
                turned_by(Permutations{g1.cp, g1.ep}, mt.source[phase2_moves[k]]);
            ASSERT_EQ(p.cp, turned.cp);
            ASSERT_EQ(p.ep, turned.ep);
        }
    }
}

// Takes the cube by value and returns the copy, so calls can be nested. Move 5, for example, is
// turn amount 2 of face 1.
CubieCube turned(CubieCube c, int move) {
    c.apply_move(TurnAmount{std::uint8_t(move % 3)}, Face{std::uint8_t(move / 3)});
    return c;
}

TEST(TwoPhaseSymmetry, ConjugatesOfTurnsAreTurns) {
    for (int s = 0; s < symmetry_count; ++s) {
        for (int m = 0; m < move_count; ++m) {
            const CubieCube conj = conjugate(turned(CubieCube::solved(), m), s);
            int matches = 0;
            for (int m2 = 0; m2 < move_count; ++m2)
                matches += turned(CubieCube::solved(), m2) == conj;
            // Exactly one match is needed: none would mean that a symmetry leads out of the set of
            // turns, and two that different move numbers make the same turn.
            ASSERT_EQ(matches, 1) << s << " " << m;
        }
    }
    std::mt19937 rng(8);
    for (int i = 0; i < 20; ++i) {
        const CubieCube c = testing::scrambled_state(rng);
        for (int s = 0; s < symmetry_count; ++s) {
            ASSERT_TRUE(conjugate(c, s).is_solvable());
            ASSERT_EQ(conjugate(conjugate(c, s), inverse_symmetry(s)), c);
            // The order of the arguments matters, since symmetries need not commute: s is applied
            // first, then s2.
            for (int s2 = 0; s2 < symmetry_count; ++s2)
                ASSERT_EQ(conjugate(conjugate(c, s), s2), conjugate(c, symmetry_product(s, s2)));
        }
    }
}

// Compares each state with one that has the same flips and twists but every piece at home. Equal
// results show that a conjugated flip or twist depends on the old value and the symmetry alone,
// which is what lets flip_conj be indexed by just those two.
TEST(TwoPhaseSymmetry, PhaseOneSymmetriesKeepFlipsApartFromPlaces) {
    std::mt19937 rng(9);
    for (int i = 0; i < 20; ++i) {
        CubieCube c = testing::scrambled_state(rng);
        CubieCube flips_only = CubieCube::solved();
        flips_only.eo = c.eo;
        flips_only.co = c.co;
        for (int s = 0; s < phase1_symmetry_count; ++s) {
            ASSERT_EQ(flip(conjugate(c, s)), flip(conjugate(flips_only, s)));
            ASSERT_EQ(twist(conjugate(c, s)), twist(conjugate(flips_only, s)));
        }
    }
}

TEST(TwoPhaseSymmetry, ClassesNameTheirSmallestMember) {
    const SymmetryTables& st = tables().symmetry;
    EXPECT_EQ(st.twist.count(), 324);
    EXPECT_EQ(st.flip.count(), 336);
    EXPECT_EQ(st.corner_perm.count(), 2768);
    EXPECT_EQ(st.edge_perm.count(), 2768);
    for (int v = 0; v < corner_perm_count; v += 7) {
        CubieCube c = CubieCube::solved();
        set_corner_perm(c.cp, v);
        const int rep = st.corner_perm.representative[st.corner_perm.class_of(v)];
        ASSERT_EQ(corner_perm(conjugate(c, st.corner_perm.symmetry(v)).cp), rep);
        // Together with the line above, this makes the representative a member of the class that
        // no sampled member undercuts.
        ASSERT_LE(rep, v);
    }
    for (int v = 0; v < twist_count; ++v) {
        CubieCube c = CubieCube::solved();
        set_twist(c, v);
        ASSERT_EQ(twist(conjugate(c, st.twist.symmetry(v))),
                  st.twist.representative[st.twist.class_of(v)]);
    }
}

// A permutation by class and symmetry turns as the search turns it: the representative
// by the turn as the symmetry sees it, and the symmetries composed.
TEST(TwoPhaseSymmetry, ClassesOfPermutationsFollowTheTurns) {
    const SymmetryTables& st = tables().symmetry;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(0, phase2_move_count - 1);
    for (int i = 0; i < 50; ++i) {
        CubieCube g1 = CubieCube::solved();
        for (int j = 0; j < 30; ++j)
            g1 = turned(g1, phase2_moves[pick(rng)]);
        for (int k = 0; k < phase2_move_count; ++k) {
            const CubieCube after = turned(g1, phase2_moves[k]);
            for (const auto& [classes, value, value_after] :
                 {std::tuple{&st.corner_perm, corner_perm(g1.cp), corner_perm(after.cp)},
                  std::tuple{&st.edge_perm, edge_perm(g1.ep), edge_perm(after.ep)}}) {
                const int s = classes->symmetry(value);
                // Since s takes the value to its representative, turning the value by k is the
                // same as turning the representative by the conjugate of k under s.
                const int step = classes->moves[classes->class_of(value) * phase2_move_count +
                                                st.phase2_move_conj[s][k]];
                // An entry packs the class above the low four bits and a symmetry in them: 37
                // means class 2, symmetry 5. That symmetry comes after s, hence the order in the
                // product.
                const int cls = step >> 4, sym = st.product[s][step & 15];
                ASSERT_EQ(cls, classes->class_of(value_after));
                // The composed symmetry is judged by where it leads and not against
                // symmetry(value_after), because a permutation that is itself symmetric has
                // several symmetries leading to the representative.
                const CubieCube seen = conjugate(after, sym);
                ASSERT_EQ(classes == &st.corner_perm ? corner_perm(seen.cp) : edge_perm(seen.ep),
                          classes->representative[cls]);
            }
        }
    }
}

// A distance table is exact when the goal alone has 0 and every other entry has a
// neighbour one less and none two less.
void expect_exact(const DistanceTable& dist, const PairSpace& space, int step) {
    ASSERT_EQ(dist.size(), space.size());
    ASSERT_EQ(dist.distance(space, 0), 0);
    // Entry 0 is checked apart because least + 1 can never be 0. For the others one equation is
    // enough: a neighbour one less gives a way down to the goal, and no neighbour two less rules
    // out a shortcut. Only every step-th entry is tested, but its neighbours may lie anywhere in
    // the table.
    for (std::size_t i = 1; i < dist.size(); i += step) {
        int least = 255;
        for (int turn = 0; turn < space.turns; ++turn)
            least = std::min(least, dist.distance(space, space.next(i, turn)));
        ASSERT_EQ(least + 1, dist.distance(space, i)) << i;
    }
}

TEST(TwoPhasePruningTables, HoldExactDistances) {
    const Tables& t = tables();
    const auto spaces = PruningTables::spaces(t.moves, t.symmetry);
    const auto all = t.pruning.all();
    for (int i = 0; i < PruningTables::table_count; ++i)
        expect_exact(*all[i], spaces[i], 7);
}

// Each table read through the coordinates of real states, phase-1 ones from any state and
// phase-2 ones from states inside phase 2: conjugate states read the same distance, and a
// turn leads one closer.
TEST(TwoPhasePruningTables, GiveTheSameDistanceToConjugateStates) {
    const Tables& t = tables();
    const auto spaces = PruningTables::spaces(t.moves, t.symmetry);
    const auto all = t.pruning.all();
    // The case numbers are positions in spaces and all, so a change in the order of the tables has
    // to be repeated here and in the table < 3 test below.
    const auto entry = [&](int table, const CubieCube& c) {
        switch (table) {
            case 0:
                return spaces[0].index(twist(c), slice(c));
            case 1:
                return spaces[1].index(flip(c), slice(c));
            case 2:
                return spaces[2].index(twist(c), flip(c));
            case 3:
                return spaces[3].index(corner_perm(c.cp), slice_perm(c.ep));
            case 4:
                return spaces[4].index(edge_perm(c.ep), slice_perm(c.ep));
            case 5:
                return spaces[5].index(edge_perm(c.ep), corner_comb(c.cp));
            default:
                return spaces[6].index(corner_perm(c.cp), edge_comb(c.ep));
        }
    };
    const auto read = [&](int table, const CubieCube& c) {
        return all[table]->distance(spaces[table], entry(table, c));
    };
    std::mt19937 rng(10);
    std::uniform_int_distribution<int> pick(0, phase2_move_count - 1);
    for (int i = 0; i < 30; ++i) {
        CubieCube g1 = CubieCube::solved();
        for (int j = 0; j < 25; ++j)
            g1 = turned(g1, phase2_moves[pick(rng)]);
        const CubieCube any = testing::scrambled_state(rng);
        for (int table = 0; table < PruningTables::table_count; ++table) {
            const bool phase1 = table < 3;
            const CubieCube& c = phase1 ? any : g1;
            const int d = read(table, c);
            // Phase-1 tables are tried only with the phase-1 symmetries, the ones for which flip
            // and twist conjugate without regard to places.
            for (int s = 0; s < (phase1 ? phase1_symmetry_count : symmetry_count); ++s)
                ASSERT_EQ(read(table, conjugate(c, s)), d) << table << " " << s;
            int least = 255;
            for (int k = 0; k < (phase1 ? move_count : phase2_move_count); ++k)
                least = std::min(least, read(table, turned(c, phase1 ? k : phase2_moves[k])));
            // Needs d to be at least 1, so a drawn state must not already be at the goal of any
            // table; keep this in mind when changing the seed or the number of turns.
            ASSERT_EQ(least + 1, d) << table;
        }
    }
}

// A state a few turns from phase 2, in any of its symmetric forms, is in the near sets of
// every number of turns from there on; states far from phase 2 mostly are not.
TEST(TwoPhaseNearStates, HoldEveryStateNearPhaseTwo) {
    const Tables& t = tables();
    const SymClasses& twists = t.symmetry.twist;
    // Builds the key as seen through the symmetry s that takes the twist to its representative;
    // flip and slice must go through the same s. Where several symmetries would do for a twist,
    // conjugate states can end up with different keys, so the test below tries each phase-1 form
    // of a state.
    const auto key_of = [&](const CubieCube& c) {
        const int tw = twist(c), s = twists.symmetry(tw);
        return NearStates::key(twists.class_of(tw),
                               t.symmetry.flip_conj[flip(c) * phase1_symmetry_count + s],
                               t.symmetry.slice_conj[slice(c) * phase1_symmetry_count + s]);
    };
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick2(0, phase2_move_count - 1), pick(0, move_count - 1);
    for (int length = 0; length <= NearStates::depth; ++length)
        for (int i = 0; i < 40; ++i) {
            CubieCube c = CubieCube::solved();
            for (int j = 0; j < 20; ++j)
                c = turned(c, phase2_moves[pick2(rng)]);
            // Undoing these turns leads back into phase 2, so the state is at most length turns
            // away, and perhaps fewer.
            for (int j = 0; j < length; ++j)
                c = turned(c, pick(rng));
            for (int s = 0; s < phase1_symmetry_count; ++s)
                for (int turns = length; turns <= NearStates::depth + 1; ++turns)
                    ASSERT_TRUE(t.near.may_be_within(key_of(conjugate(c, s)), turns))
                        << length << " " << s << " " << turns;
        }
    int near = 0;
    for (int i = 0; i < 200; ++i)
        near += t.near.may_be_within(key_of(testing::scrambled_state(rng)), NearStates::depth);
    // A yes for a far state is allowed, since the sets only say what may be near, but too many
    // would make them useless for pruning. The limit is below 60 of 200 states, or 30 percent.
    EXPECT_LT(near, 60);
}

}  // namespace
}  // namespace tarvolen::two_phase
