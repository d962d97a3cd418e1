#include <gtest/gtest.h>

#include "session/guide.hpp"
#include "session/tests/fake_solver.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::moves;
// A cube that follows the turns it is given and reports them to a guide.
struct GuidedCube {
    Guide& guide;
    CubieCube state;
    void turn(std::string_view text) {
        for (Move m : moves(text)) {
            state.apply_move(m);
            guide.on_turn(m, state);
        }
    }
};

TEST(Guide, FromSolvedFollowsTheScramble) {
    FakeSolver solver("Error never asked");
    auto guide = Guide::create(moves("R U"), CubieCube::solved(), solver).value();
    EXPECT_EQ(guide.path, moves("R U"));
    EXPECT_EQ(guide.pending, moves("R U"));
    EXPECT_EQ(guide.target, CubieCube::from_moves(moves("R U")));
    EXPECT_TRUE(guide.path_is_scramble());
    EXPECT_EQ(guide.done_count(), 0u);
    GuidedCube cube{guide, CubieCube::solved()};
    cube.turn("R");
    EXPECT_EQ(guide.pending, moves("U"));
    EXPECT_EQ(guide.done_count(), 1u);
    cube.turn("U");
    EXPECT_TRUE(guide.pending.empty());
    EXPECT_EQ(guide.done_count(), 2u);
    EXPECT_TRUE(solver.asked.empty());
}

TEST(Guide, TurnsShortenExtendOrUndoThePendingList) {
    struct Case {
        const char* path;
        const char* turns;
        const char* pending;
        std::optional<std::size_t> done;
    };
    const std::optional<std::size_t> off_path;
    for (const Case& c : {
             Case{"R2", "R", "R", 0},  // partly done
             {"R2", "R'", "R'", 0},
             {"R2", "R R", "", 1},
             {"R", "R'", "R2", 0},  // the wrong direction leaves a half turn
             {"U D F", "D", "U F", off_path},
             {"U D F", "D U", "F", 2},
             {"U R", "R", "R' U R", off_path},  // wrong: its undoing goes in front
             {"U R", "R R'", "U R", 0},
             {"U R", "R F", "F' R' U R", off_path},
             {"U R", "R F F' R'", "U R", 0},
             {"U R", "U", "R", 1},
             {"R U", "R U", "", 2},
         }) {
        Guide guide = Guide::with_moves(moves(c.path), CubieCube::solved());
        GuidedCube{guide, CubieCube::solved()}.turn(c.turns);
        EXPECT_EQ(format_moves(guide.pending), c.pending) << c.path << " after " << c.turns;
        EXPECT_EQ(guide.done_count(), c.done) << c.path << " after " << c.turns;
    }
}

TEST(Guide, ReachingTheTargetByAnyRouteFinishes) {
    Guide guide = Guide::with_moves(moves("R U R'"), CubieCube::solved());
    guide.on_turn(moves("F")[0], guide.target);
    EXPECT_TRUE(guide.pending.empty());
    EXPECT_EQ(guide.done_count(), 3u);

    // A turn after the target was reached is undone like any wrong turn.
    GuidedCube cube{guide, guide.target};
    cube.turn("B");
    EXPECT_EQ(guide.pending, moves("B'"));
    EXPECT_EQ(guide.done_count(), std::nullopt);
    cube.turn("B'");
    EXPECT_TRUE(guide.pending.empty());
}

TEST(Guide, MissedTurnKeepsAskingForTurns) {
    Guide guide = Guide::with_moves(moves("R"), CubieCube::solved());
    // The cube reports R but its state never changed: the target is not reached.
    guide.on_turn(moves("R")[0], CubieCube::solved());
    EXPECT_TRUE(guide.pending.empty());
    // An empty list with the cube off target still records what undoes each turn.
    guide.on_turn(moves("U")[0], CubieCube::from_moves(moves("U")));
    EXPECT_EQ(guide.pending, moves("U'"));
}

TEST(Guide, WithMovesNeverSolves) {
    const CubieCube start = CubieCube::from_moves(moves("F"));
    Guide guide = Guide::with_moves(moves("R R"), start);
    EXPECT_EQ(guide.path, moves("R R"));
    EXPECT_EQ(guide.scramble, moves("R R"));
    EXPECT_TRUE(guide.path_is_scramble());
    EXPECT_EQ(guide.target, CubieCube::from_moves(moves("F R2")));
}

TEST(Guide, FromAnotherStateAsksTheSolverForTheWay) {
    // From R to the state of U the cube needs R' U; a solver solves that with U' R.
    FakeSolver solver("U' R");
    const CubieCube current = CubieCube::from_moves(moves("R"));
    auto guide = Guide::create(moves("U"), current, solver).value();
    ASSERT_EQ(solver.asked.size(), 1u);
    EXPECT_EQ(solver.asked[0], CubieCube::from_moves(moves("R' U")).to_facelets());
    EXPECT_EQ(guide.scramble, moves("U"));
    EXPECT_EQ(guide.path, moves("R' U"));
    EXPECT_EQ(guide.pending, guide.path);
    EXPECT_FALSE(guide.path_is_scramble());
    GuidedCube cube{guide, current};
    cube.turn("R' U");
    EXPECT_TRUE(guide.pending.empty());
}

TEST(Guide, CreateFailsWithTheSolveError) {
    FakeSolver solver("Error 8: probe limit");
    const auto refused = Guide::create(moves("U"), CubieCube::from_moves(moves("R")), solver);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().format(), "the solver failed: Error 8: probe limit");

    CubieCube twisted = CubieCube::solved();
    twisted.co[0] = 1;
    EXPECT_EQ(Guide::create(moves("U"), twisted, solver).error().kind,
              SolveError::Kind::Unsolvable);
    // A state that is no cube at all is bad input, not a stop.
    CubieCube garbage = CubieCube::solved();
    garbage.cp[0] = 200;
    EXPECT_EQ(Guide::create(moves("U"), garbage, solver).error().kind,
              SolveError::Kind::Unsolvable);
    EXPECT_EQ(solver.asked.size(), 1u);
}

}  // namespace
}  // namespace tarvolen
