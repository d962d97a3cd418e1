/*
 * Judges the solver by replaying its answers: a state goes in, and the moves that come back must
 * solve it or, for a scramble, build it from the solved cube. Known sequences, seeded random
 * states, short turn sequences and answers found by several threads all go through that replay.
 * The text interface of TwoPhaseSolver is tested apart, for its replies to bad input and for
 * drawing states from the source passed to it.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "cube-core/solve.hpp"
#include "cube-core/two_phase/random_state.hpp"
#include "cube-core/two_phase/search.hpp"
#include "cube-core/two_phase/solver.hpp"
#include "random_cube.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using testing::after;
constexpr int random_states = 1000;

// Replays the solution instead of comparing it with expected moves, since one state has many
// solutions. An empty solution passes only for a solved cube.
bool solves(const CubieCube& c, const Moves& solution) {
    CubieCube turned = c;
    turned.apply_moves(solution);
    return turned.is_solved();
}

TEST(TwoPhaseSolver, SolvedStateNeedsNoMoves) {
    EXPECT_EQ(solve(CubieCube::solved()).value(), Moves{});
    EXPECT_EQ(scramble_to(CubieCube::solved()).value(), Moves{});
}

TEST(TwoPhaseSolver, SolvesKnownSequences) {
    for (std::string_view moves : {"R", "U2", "D'", "R U R' U'", "F B' L2", "R2 U2 F2 D2 L2 B2",
                                   "L U2 F' R D' B L2 U F2 R' D B2"}) {
        const CubieCube c = after(moves);
        const Moves solution = solve(c).value();
        EXPECT_TRUE(solves(c, solution)) << moves;
        EXPECT_LE(solution.size(), 21u) << moves;
        // scramble_to answers the opposite question from solve: its moves lead from solved to c,
        // so whole states are compared.
        EXPECT_EQ(CubieCube::from_moves(scramble_to(c).value()), c) << moves;
    }
}

TEST(TwoPhaseSolver, SolvesSeededRandomStatesWithinTwentyOneMoves) {
    std::mt19937_64 rng(1104);
    const two_phase::RandomSource random = [&rng] { return rng(); };
    std::size_t moves = 0;
    for (int i = 0; i < random_states; ++i) {
        const CubieCube c = two_phase::random_solvable_state(random);
        const auto solution = solve(c);
        ASSERT_TRUE(solution) << c.to_facelets();
        moves += solution->size();
        EXPECT_LE(solution->size(), 21u) << c.to_facelets();
        EXPECT_TRUE(solves(c, *solution)) << c.to_facelets();
        EXPECT_EQ(CubieCube::from_moves(scramble_to(c).value()), c) << c.to_facelets();
    }
    // The mean catches answers that each fit in 21 moves but are too often that long: 1000 states
    // may use 20600 moves in all. Without the cast, 20999 / 1000 would truncate to 20 and pass.
    EXPECT_LE(static_cast<double>(moves) / random_states, 20.6);
}

// A cube a few turns from its target is asked for those few turns, never a detour: up to
// nine turns the answer is one of the shortest.
TEST(TwoPhaseSolver, NearStatesGetNoLongerAnswerThanTheirTurns) {
    EXPECT_EQ(format_moves(solve(after("D' L")).value()), "L' D");
    // In phase 2 from every axis, where phase 1 alone prunes nothing.
    EXPECT_EQ(solve(after("F' B D2 B' F' U2 L2")).value().size(), 7u);
    std::mt19937_64 rng(1106);
    for (int n = 1; n <= 9; ++n)
        for (int i = 0; i < 125; ++i) {
            const Moves turns = testing::random_turns(rng, n);
            const CubieCube c = CubieCube::from_moves(turns);
            const auto solution = solve(c);
            ASSERT_TRUE(solution) << format_moves(turns);
            // n is only an upper limit, because a sequence of n turns can lead to a state with a
            // shorter solution.
            EXPECT_LE(solution->size(), static_cast<std::size_t>(n)) << format_moves(turns);
            EXPECT_TRUE(solves(c, *solution)) << format_moves(turns);
        }
}

TEST(TwoPhaseSolver, RandomScramblesReproduceTheirState) {
    for (int i = 0; i < 20; ++i) {
        const Scramble s = Scramble::random();
        EXPECT_GE(s.moves.size(), 2u);
        EXPECT_LE(s.moves.size(), 21u);
        EXPECT_EQ(CubieCube::from_moves(s.moves), s.state);
    }
}

TEST(TwoPhaseSolver, ThreadsShareTheTablesLoadedOnFirstUse) {
    std::vector<CubieCube> states{after("R U F"), after("B2 L' D"), after("U R2 F' L"),
                                  after("D B R2")};
    // A byte a thread: vector<bool> would pack the four answers into one shared word.
    std::vector<char> solved(states.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < states.size(); ++i)
        threads.emplace_back([&, i] {
            const auto solution = two_phase::find_solution(states[i], 21);
            solved[i] = solution && solves(states[i], *solution);
        });
    // The joins must come before the results are read, and before states and solved, which the
    // threads hold by reference, go away.
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < states.size(); ++i)
        EXPECT_TRUE(solved[i] != 0) << i;
}

TEST(TwoPhaseSolver, RepliesToWhatItCannotSolve) {
    two_phase::TwoPhaseSolver solver;
    CubieCube flipped = CubieCube::solved();
    // Turns cannot flip one edge alone, yet the facelets are well formed, so this state must get
    // past Error 1 and be refused as Error 2.
    flipped.eo[0] = 1;
    struct Case {
        std::string facelets;
        int max_length;
        std::string reply_start;
    };
    std::string corner_inside_out = CubieCube::solved().to_facelets();
    std::swap(corner_inside_out[8], corner_inside_out[29]);
    const Case cases[] = {
        {"UUU", 21, "Error 1: "},
        {corner_inside_out, 21, "Error 1: "},
        {flipped.to_facelets(), 21, "Error 2: "},
        {after("R").to_facelets(), -1, "Error 3: "},
        {after("R U").to_facelets(), 1, "Error 7: "},
    };
    // Only the start is compared, which leaves the wording after the number free. R U is solvable
    // but not in 1 turn; a limit of 2 gets an answer below.
    for (const Case& c : cases)
        EXPECT_TRUE(solver.solve(c.facelets, c.max_length).starts_with(c.reply_start))
            << c.facelets;
    EXPECT_EQ(solver.solve(after("R U").to_facelets(), 2), "U' R'");
}

TEST(TwoPhaseSolver, RandomStatesComeFromTheInjectedSource) {
    const auto draw = [](std::uint64_t seed) {
        std::mt19937_64 rng(seed);
        // The solver is declared after the generator its source refers to, so it is destroyed
        // first.
        two_phase::TwoPhaseSolver solver([&rng] { return rng(); });
        return solver.random_state();
    };
    EXPECT_EQ(draw(5), draw(5));
    EXPECT_NE(draw(5), draw(6));
    EXPECT_TRUE(CubieCube::from_facelets(draw(5)).value().is_solvable());
}

}  // namespace
}  // namespace tarvolen
