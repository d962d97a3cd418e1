// The guide and the smart-cube timer with the program's own solver.
#include <gtest/gtest.h>

#include "session/guide.hpp"
#include "session/smart_timer.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

using testing::moves;
// The scramble differs on every run, so the checks must hold for whichever one is drawn.
TEST(GuideWithSolver, LeadsFromAnyStateToTheScramble) {
    for (const char* from : {"F2 L' B", "R U R' U' D2 B L2 F'", "U"}) {
        const Scramble scramble = Scramble::random();
        CubieCube cube = CubieCube::from_moves(moves(from));
        auto guide = Guide::create(scramble.moves, cube).value();
        EXPECT_EQ(guide.target, scramble.state);
        EXPECT_LE(guide.path.size(), 21u);
        EXPECT_FALSE(guide.path_is_scramble());
        // Doing the next pending turn each time reaches the target along the path.
        std::size_t turns = 0;
        // The limit of 30 ends the loop if the guide never finishes, and the check after it then
        // fails. turns goes up before the body runs, so inside it counts the turn being done.
        while (!guide.pending.empty() && turns++ < 30) {
            // Copied before on_turn, which changes the pending list.
            const Move next = guide.pending.front();
            cube.apply_move(next);
            guide.on_turn(next, cube);
            if (!guide.pending.empty()) {
                EXPECT_EQ(guide.done_count(), turns);
            }
        }
        EXPECT_TRUE(guide.pending.empty()) << from;
        EXPECT_EQ(cube, scramble.state) << from;
    }
}

TEST(SmartTimerWithSolver, ScrambledCubeToSolvedSolve) {
    const Scramble scramble = Scramble::random();
    CubieCube cube = CubieCube::from_moves(moves("B2 D"));
    SmartTimer timer = SmartTimer::create(scramble.moves, cube, true).value();
    const Instant t0{100s};
    // The phase is fetched anew on each pass, since on_turn may replace it; the loop ends once the
    // scramble is reached.
    while (const auto* s = std::get_if<SmartTimer::Scrambling>(&timer.phase())) {
        const Move next = s->guide.pending.front();
        cube.apply_move(next);
        ASSERT_FALSE(timer.on_turn(next, std::nullopt, t0, cube));
    }
    ASSERT_TRUE(std::holds_alternative<SmartTimer::Inspecting>(timer.phase()));
    const Moves solution = solve(cube).value();
    std::optional<Solve> result;
    // 296 below the wrap: with 150 added per turn, the third turn reads 4.
    std::uint32_t cube_time = 4'294'967'000u;  // wraps during the solve
    for (Move m : solution) {
        // No turn before the last may finish the solve.
        ASSERT_FALSE(result);
        cube.apply_move(m);
        // Every turn has the same instant, so the solve time can come only from the cube times.
        result = timer.on_turn(m, cube_time, t0 + 12s, cube);
        cube_time += 150;
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scramble, scramble.moves);
    ASSERT_EQ(result->moves.size(), solution.size());
    // The first turn is at 0, so n turns span n - 1 gaps: 20 turns would give 2850 ms.
    EXPECT_EQ(result->time_ms, 150 * (solution.size() - 1));
    EXPECT_EQ(result->inspection_ms, 12'000u);
    EXPECT_EQ(result->penalty, Penalty::None);
}

}  // namespace
}  // namespace tarvolen
