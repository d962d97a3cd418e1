/*
 * Checks solving and scrambling against a mocked solver, so that replies, errors and random states
 * can be chosen freely. The mock's replies are plain text, as from a real solver, and pass through
 * the parsing in solve. Since the replies are not checked against the state there, a test can pair
 * a state with whatever answer it needs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cube-core/solve.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using ::testing::_;
using ::testing::Return;

// The tests set both methods' results with EXPECT_CALL; no solver tables are involved.
class FakeSolver : public CubeSolver {
  public:
    MOCK_METHOD(std::string, solve, (std::string_view facelets, int max_length), (override));
    MOCK_METHOD(std::string, random_state, (), (override));
};

using testing::after;
TEST(Solve, TwistedCornerIsUnsolvableWithoutAskingTheSolver) {
    ::testing::StrictMock<FakeSolver> solver;
    // StrictMock fails the test on a call without an expectation, which proves that the solver is
    // not asked. A single twisted corner cannot be reached by turning.
    CubieCube c = CubieCube::solved();
    c.co[0] = 1;
    const auto result = solve(c, solver);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SolveError::Kind::Unsolvable);
    EXPECT_EQ(result.error().format(), "the cube state cannot be reached by turning");
    EXPECT_FALSE(scramble_to(c, solver));
}

TEST(Solve, AsksForTheFaceletsWithinTwentyOneMoves) {
    FakeSolver solver;
    const CubieCube c = after("R U");
    // The 21 is written out so that a change of max_solution_length shows up here.
    EXPECT_CALL(solver, solve(c.to_facelets(), 21)).WillOnce(Return("U' R'"));
    EXPECT_EQ(solve(c, solver).value(), parse_moves("U' R'").value());
}

TEST(Solve, SolverRepliesThatAreNoSolution) {
    struct Case {
        std::string reply, text;
    };
    // The bare word Error is already enough to count as a solver error. Err is too short for that,
    // so it is parsed as moves and fails at its first letter.
    const Case cases[] = {
        {"Error 8", "the solver failed: Error 8"},
        {"Error", "the solver failed: Error"},
        {"R X", "the solver failed: unreadable solution R X: invalid move at 2 in R X"},
        {"Err", "the solver failed: unreadable solution Err: invalid move at 0 in Err"},
    };
    for (const Case& c : cases) {
        FakeSolver solver;
        // Repeated replies are needed because solve and scramble_to each ask the solver once.
        EXPECT_CALL(solver, solve(_, _)).WillRepeatedly(Return(c.reply));
        const auto solved = solve(after("F"), solver);
        ASSERT_FALSE(solved) << c.reply;
        EXPECT_EQ(solved.error().kind, SolveError::Kind::Solver);
        EXPECT_EQ(solved.error().format(), c.text);
        EXPECT_EQ(scramble_to(after("F"), solver).error(), solved.error());
    }
}

TEST(Solve, ScrambleToReversesAndInvertsTheSolution) {
    FakeSolver solver;
    // The reply alone determines the result: reversed and inverted, R U2 F' gives F U2 R'.
    EXPECT_CALL(solver, solve(_, _)).WillOnce(Return("R U2 F'"));
    EXPECT_EQ(scramble_to(after("F U2 R'"), solver).value(), parse_moves("F U2 R'").value());
}

TEST(Scramble, DrawsAgainUntilTheScrambleHasTwoMoves) {
    FakeSolver solver;
    const CubieCube one = after("R"), two = after("R U");
    // The three states have solutions of 0, 1 and 2 moves, so the first two are rejected and the
    // third is kept. WillOnce actions are used up in the order given.
    EXPECT_CALL(solver, random_state())
        .WillOnce(Return(CubieCube::solved().to_facelets()))
        .WillOnce(Return(one.to_facelets()))
        .WillOnce(Return(two.to_facelets()));
    EXPECT_CALL(solver, solve(CubieCube::solved().to_facelets(), 21)).WillOnce(Return(""));
    EXPECT_CALL(solver, solve(one.to_facelets(), 21)).WillOnce(Return("R'"));
    EXPECT_CALL(solver, solve(two.to_facelets(), 21)).WillOnce(Return("U' R'"));
    const Scramble s = Scramble::random(solver);
    // The solution U' R' backwards is R U, and the state returned is the one drawn last.
    EXPECT_EQ(s.moves, parse_moves("R U").value());
    EXPECT_EQ(s.state, two);
}

TEST(ScrambleDeathTest, BrokenSolverStopsTheProgram) {
    // The mock is built inside the statement because a death test runs it in a child process.
    // Error 4 is no facelet string, so reading the drawn state fails before solve is called.
    EXPECT_DEATH(
        {
            FakeSolver solver;
            EXPECT_CALL(solver, random_state()).WillRepeatedly(Return("Error 4"));
            Scramble::random(solver);
        },
        "the solver's random states are facelet strings");
    // Here the drawn state is readable and solvable, so the stop comes from the solver's error
    // reply.
    EXPECT_DEATH(
        {
            FakeSolver solver;
            EXPECT_CALL(solver, random_state()).WillRepeatedly(Return(after("R U").to_facelets()));
            EXPECT_CALL(solver, solve(_, _)).WillRepeatedly(Return("Error 7"));
            Scramble::random(solver);
        },
        "random states are solvable");
}

}  // namespace
}  // namespace tarvolen
