/*
 * Checks the arithmetic of cube states: turns, composition, inverses and the stop on entries out
 * of range. The properties are tested against each other, for instance a half turn against two
 * quarter turns, so no table of expected states is needed.
 */
#include <gtest/gtest.h>

#include "cube-core/cubie_cube.hpp"
#include "random_cube.hpp"

namespace tarvolen {
namespace {

TEST(CubieCube, SexyMoveHasOrderSix) {
    const Moves sexy = parse_moves("R U R' U'").value();
    CubieCube c = CubieCube::solved();
    int n = 0;
    do {
        c.apply_moves(sexy);
        // The limit of 100 ends the loop if the state never comes back to solved.
        ++n;
    } while (!c.is_solved() && n < 100);
    EXPECT_EQ(n, 6);
}

TEST(CubieCube, EmptyMoveListIsSolved) { EXPECT_TRUE(CubieCube::from_moves({}).is_solved()); }

// Amount a stands for a + 1 clockwise quarter turns, so quarters gains one turn per step before
// the comparison. A fourth turn must bring back the solved cube.
TEST(CubieCube, TurnsRepeatTheQuarterTurn) {
    for (std::uint8_t f = 0; f < 6; ++f) {
        CubieCube quarters = CubieCube::solved();
        for (std::uint8_t a = 0; a < 3; ++a) {
            quarters.apply_move(TurnAmount::Clockwise, Face{f});
            CubieCube direct = CubieCube::solved();
            direct.apply_move(TurnAmount{a}, Face{f});
            EXPECT_EQ(direct, quarters) << int(f) << " " << int(a);
        }
        quarters.apply_move(TurnAmount::Clockwise, Face{f});
        EXPECT_TRUE(quarters.is_solved());
    }
}

TEST(CubieCube, ComposeAndInverse) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const CubieCube c = testing::random_pieces(rng);
        // The inverse has to work on both sides, also for piece sets that turning cannot reach.
        EXPECT_TRUE(CubieCube::compose(c, c.inverse()).is_solved());
        EXPECT_TRUE(CubieCube::compose(c.inverse(), c).is_solved());
    }
    // Applying a move is composing with that move's state.
    const CubieCube c = testing::scrambled_state(rng);
    const Moves turns = parse_moves("U R F D L B U2 R' F2 B'").value();
    for (const Move m : turns) {
        CubieCube turned = c;
        turned.apply_move(m);
        // The move's state is the second argument; composition is not commutative, so the order
        // matters.
        EXPECT_EQ(turned, CubieCube::compose(c, CubieCube::from_moves(std::array{m})));
    }
}

TEST(CubieCubeDeathTest, OutOfRangeEntriesStop) {
    CubieCube c = CubieCube::solved();
    // Both bad entries lie beyond the last valid number, 7 for corners and 11 for edges.
    c.cp[3] = 9;
    EXPECT_DEATH(c.inverse(), "cube states hold corner positions 0 to 7");
    CubieCube e = CubieCube::solved();
    e.ep[0] = 12;
    EXPECT_DEATH(CubieCube::compose(e, e), "cube states hold edge positions 0 to 11");
}

}  // namespace
}  // namespace tarvolen
