/*
 * Checks the distance table for the four cross edges and the solver that goes with it. An index
 * packs four base-24 digits, one per edge, each twice the edge's position plus its flip, which
 * gives 24^4 = 331,776 entries. The whole table is compared with known counts and with a second
 * decoding of each index; then short scrambles fix exact answers, and longer ones are solved and
 * checked.
 */
#include "analysis/cross_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "cube-core/cubie_cube.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::after;
TEST(CrossTable, BreadthFirstSearchReachesEveryPlacementAtItsDepth) {
    const CrossTable& t = CrossTable::shared();
    ASSERT_EQ(t.table.size(), 331'776u);
    std::array<std::size_t, 9> per_depth{};
    std::size_t unreached = 0;
    for (std::uint8_t d : t.table) {
        if (d == CrossTable::unreached) {
            ++unreached;
        } else {
            ASSERT_LE(d, 8);
            ++per_depth[d];
        }
    }
    EXPECT_EQ(per_depth,
              (std::array<std::size_t, 9>{1, 15, 158, 1394, 9809, 46381, 97254, 34966, 102}));
    // Four edges in different places, each flipped or not, give 12·11·10·9·16 = 190,080
    // placements, the sum of the counts above; 331,776 less that is 141,696.
    EXPECT_EQ(unreached, 141'696u);
    EXPECT_EQ(t.edges, (std::array<std::uint8_t, 4>{4, 5, 6, 7}));
    // The solved cross: 8·13824 + 10·576 + 12·24 + 14 = 116,654.
    EXPECT_EQ(t.table[116'654], 0);
}

TEST(CrossTable, PlacementsSharingAPositionAreUnreached) {
    const CrossTable& t = CrossTable::shared();
    const CrossPlacement twice_at_0{{0, 0, 2, 4}};
    EXPECT_EQ(t.table[twice_at_0.index()], CrossTable::unreached);
    for (std::uint32_t i = 0; i < CrossTable::size; ++i) {
        // Halving each digit drops the flip and leaves the position; 116,654 gives 4, 5, 6, 7.
        const std::array<std::uint32_t, 4> p{i / 13824 / 2, i / 576 % 24 / 2, i / 24 % 24 / 2,
                                             i % 24 / 2};
        const bool shared = p[0] == p[1] || p[0] == p[2] || p[0] == p[3] || p[1] == p[2] ||
                            p[1] == p[3] || p[2] == p[3];
        ASSERT_EQ(t.table[i] == CrossTable::unreached, shared) << i;
    }
}

TEST(CrossTable, DistancesAndFirstOptimalSolutions) {
    struct Example {
        std::string_view scramble;
        int distance;
        std::string_view solution;
    };
    // In R U F the U moves no cross edge, so two turns undo the scramble. F2 and B2 commute, so
    // the last row fixes which of two equally short answers is returned.
    for (const Example& e : {
             Example{"", 0, ""},
             Example{"U", 0, ""},
             Example{"U2", 0, ""},
             Example{"U'", 0, ""},
             Example{"R", 1, "R'"},
             Example{"D", 1, "D'"},
             Example{"R U F", 2, "F' R'"},
             Example{"F R", 2, "R' F'"},
             Example{"F2 B2", 2, "F2 B2"},
         }) {
        const CubieCube c = after(e.scramble);
        EXPECT_EQ(CrossTable::distance(c), e.distance) << e.scramble;
        EXPECT_EQ(format_moves(CrossTable::solve(c)), e.solution) << e.scramble;
    }
}

TEST(CrossTable, SolutionsSolveTheCrossInTheirLength) {
    const CrossPlacement home{{8, 10, 12, 14}};
    for (std::string_view scramble : {"R U F' L2 D B", "D2 F' R B2 L' U2 F D'",
                                      "L F2 D' R' B U L2 F' D R2 B'", "B' D L' F2 U' R"}) {
        CubieCube c = after(scramble);
        const Moves solution = CrossTable::solve(c);
        EXPECT_EQ(solution.size(), CrossTable::distance(c)) << scramble;
        c.apply_moves(solution);
        EXPECT_EQ(CrossTable::placement(c), home) << scramble;
    }
}

}  // namespace
}  // namespace tarvolen
