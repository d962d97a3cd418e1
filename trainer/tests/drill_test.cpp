/*
 * Drives whole drills with scripted turns and checks the phase, the times and the result after
 * each step. A drill starts in Guiding, moves to Inspecting once the guide's pending turns are
 * done, to Solving at the next turn, and to Done when the case is solved or the drill is skipped.
 * Followed turns a cube in step with its drill, because the drill is handed the cube's state along
 * with each turn. Recognition runs from reaching the setup to the first turn, execution from the
 * first turn to the last.
 */
#include "trainer/drill.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "analysis/cross_table.hpp"
#include "analysis/rng.hpp"
#include "cube-core/algorithm.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

// Well above the zero instant, so a test can also use times before it, such as t0 - 5s.
const Instant t0 = Instant{} + 1000s;

// A cube followed turn by turn by a drill.
struct Followed {
    // Starts from the same state as the drill and must then get the same turns; otherwise on_turn
    // would be judging a different cube.
    CubieCube cube;
    Drill drill;

    // Drill::create can fail, as the last guide test shows; value() then throws, so a bad setup
    // stops the test here.
    Followed(DrillSetup setup, CubieCube start = CubieCube::solved())
        : cube(start), drill(Drill::create(std::move(setup), start).value()) {}

    std::optional<DrillResult> turn(Move m, std::optional<Instant> at = std::nullopt,
                                    std::optional<std::uint32_t> cube_time = std::nullopt) {
        // The cube turns first: on_turn expects the state after the turn, which is what shows that
        // the setup or the solution is reached.
        cube.apply_move(m);
        return drill.on_turn(m.amount, m.face, cube_time, at, cube);
    }
    // Does the guide's pending turns; the setup is reached at `at`.
    void reach_setup(Instant at) {
        // A copy, since the last of these turns replaces the Guiding phase that holds the list
        // while the loop is still walking it.
        const Moves pending = std::get<Guiding>(drill.phase).guide.pending;
        for (const Move& m : pending)
            ASSERT_FALSE(turn(m, at).has_value());
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(std::holds_alternative<Inspecting>(drill.phase));
    }
};

Move move(std::string_view text) {
    return Move::parse(text).value();
}

Moves book_turns(const Case& c, const Orientation& o) {
    // face_moves gets a copy of the hold, so the caller's orientation stays as it was. The case
    // must have a book algorithm, as the result is dereferenced unchecked.
    Orientation hold = o;
    return c.book_algorithm()->face_moves(hold);
}

TEST(Drill, CrossSolvedByTheFirstTurnEndsAtOnce) {
    // The setup is the single turn R from a solved cube, so R' alone solves the cross and the
    // first solving turn is also the last.
    Followed f(DrillSetup::for_cross(Case::cross(1), Face::D, {move("R")}));
    ASSERT_TRUE(std::holds_alternative<Guiding>(f.drill.phase));
    EXPECT_FALSE(f.drill.cross_solution.has_value());
    EXPECT_FALSE(f.turn(move("R"), t0).has_value());
    ASSERT_TRUE(std::holds_alternative<Inspecting>(f.drill.phase));
    EXPECT_EQ(std::get<Inspecting>(f.drill.phase).inspection_start, t0);
    // The solution was empty while guiding; it is there once the setup is reached.
    EXPECT_EQ(f.drill.cross_solution, (Moves{move("R'")}));

    const auto result = f.turn(move("R'"), t0 + 700ms);
    ASSERT_TRUE(result.has_value());
    // Recognition is the 700 ms since t0. Execution is 0 and the move is stamped 0, because both
    // count from the first turn.
    EXPECT_EQ(*result, (DrillResult{{TimedMove{0, move("R'")}}, 700, 0, Case::cross(1), false}));
    EXPECT_TRUE(std::holds_alternative<Done>(f.drill.phase));
    // A finished drill ignores further turns and gives no second result.
    EXPECT_FALSE(f.turn(move("R"), t0 + 800ms).has_value());
}

TEST(Drill, CrossInAnotherHoldEndsWhenItsOptimalSolutionIsDone) {
    Rng rng{5};
    for (Face face : {Face::F, Face::U, Face::L}) {
        // Starting from a scrambled cube makes the guide lead from there to the setup, not from
        // solved.
        const CubieCube start = CubieCube::from_moves(parse_moves("B2 L U' R2 F").value());
        Followed f(drill_setup(rng, Case::cross(4), face, start), start);
        f.reach_setup(t0);
        const Moves solution = f.drill.cross_solution.value();
        ASSERT_EQ(solution.size(), 4u);
        const Orientation& o = f.drill.setup.orientation;
        for (std::size_t i = 0; i < solution.size(); ++i) {
            // The solution is written for the cube as held, while turns name the cube's own faces,
            // so each face is mapped through the hold first.
            const Move m{solution[i].amount, o.rotate_face(solution[i].face)};
            // Four turns at 500, 750, 1000 and 1250 ms: recognition is 500 and execution 1250 -
            // 500 = 750. A result may come only with the fourth.
            const auto result = f.turn(m, t0 + std::chrono::milliseconds(500 + 250 * i));
            ASSERT_EQ(result.has_value(), i + 1 == solution.size()) << face.format() << i;
            if (result) {
                EXPECT_EQ(result->recognition_ms, 500u);
                EXPECT_EQ(result->execution_ms, 750u);
                EXPECT_EQ(result->moves.size(), 4u);
            }
        }
    }
}

TEST(Drill, LastLayerDrillsEndWithTheBookAlgorithm) {
    struct Example {
        Case c;
        Face cross_face;
    };
    for (const Example& e : {Example{Case::pll("T"), Face::D}, Example{Case::oll(45), Face::U},
                             Example{Case::pll("Gb"), Face::B}, Example{Case::oll(1), Face::R}}) {
        const DrillSetup setup = DrillSetup::for_last_layer(e.c, e.cross_face, 0, std::nullopt);
        const Orientation o = setup.orientation;
        Followed f(setup);
        // From a solved cube the guide's path is the setup scramble itself.
        EXPECT_TRUE(std::get<Guiding>(f.drill.phase).guide.path_is_scramble());
        f.reach_setup(t0);
        EXPECT_FALSE(f.drill.cross_solution.has_value());
        const Moves turns = book_turns(e.c, o);
        std::optional<DrillResult> result;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            ASSERT_FALSE(result.has_value()) << e.c.format() << " ended early";
            result = f.turn(turns[i], t0 + 800ms + std::chrono::milliseconds(100 * i));
        }
        ASSERT_TRUE(result.has_value()) << e.c.format();
        EXPECT_EQ(result->recognition_ms, 800u);
        // The turns are 100 ms apart, so n turns span n - 1 gaps; ten turns would give 900.
        EXPECT_EQ(result->execution_ms, 100 * (turns.size() - 1));
        // Unlike a cross, a last-layer case counts recognition in its total.
        EXPECT_EQ(result->total_ms(), 800 + 100 * (turns.size() - 1));
        EXPECT_EQ(result->move_count(), e.c.book_move_count());
        EXPECT_EQ(result->drill_case, e.c);
        EXPECT_FALSE(result->skipped);
    }
}

TEST(Drill, CubeClockWrapsAndTimesNeverDecrease) {
    Followed f(DrillSetup::for_last_layer(Case::pll("Ua"), Face::D, 0, std::nullopt));
    f.reach_setup(t0);
    // This reading is 2^32 - 100, so the 32-bit counter wraps 100 ms later and the next reading,
    // 400, is 100 + 400 = 500 ms after it. By instants that turn would be at 8000.
    EXPECT_FALSE(f.turn(move("R"), t0 + 1s, 4'294'967'196u).has_value());
    EXPECT_FALSE(f.turn(move("L"), t0 + 9s, 400u).has_value());     // the cube's clock wins
    EXPECT_FALSE(f.turn(move("L'"), t0 + 9s, 300u).has_value());    // earlier: kept at 500
    // Counted from the first turn's instant, t0 + 1s, not from the start of inspection.
    EXPECT_FALSE(f.turn(move("F"), t0 + 1s + 2345ms).has_value());  // no cube time: instants
    EXPECT_FALSE(f.turn(move("F'")).has_value());                   // neither: the last time
    // L L' and F F' cancel out, which leaves the cube one R away from the setup, so the drill is
    // still solving.
    const auto& solving = std::get<Solving>(f.drill.phase);
    std::vector<std::uint32_t> ms;
    for (const TimedMove& m : solving.moves)
        ms.push_back(m.ms);
    EXPECT_EQ(ms, (std::vector<std::uint32_t>{0, 500, 500, 2345, 2345}));
    EXPECT_EQ(solving.first_cube_time, 4'294'967'196u);
}

TEST(Drill, SolveStartIsNeverBeforeTheInspectionStart) {
    Followed f(DrillSetup::for_last_layer(Case::pll("Z"), Face::D, 0, std::nullopt));
    f.reach_setup(t0);
    // The first turn carries an instant five seconds before the setup was reached; the solve start
    // is raised to t0, which makes recognition 0 instead of negative.
    f.turn(move("R"), t0 - 5s);
    // Refers into the phase, so it is read before skip() replaces that phase.
    const auto& solving = std::get<Solving>(f.drill.phase);
    EXPECT_EQ(solving.solve_start, t0);
    EXPECT_EQ(solving.inspection_start, t0);
    const auto skipped = f.drill.skip();
    ASSERT_TRUE(skipped.has_value());
    EXPECT_EQ(skipped->recognition_ms, 0u);
}

TEST(Drill, TurnsWithoutInstantsUseTheClock) {
    const Instant before = monotonic_now();
    Followed f(DrillSetup::for_cross(Case::cross(1), Face::D, {move("F")}));
    // With no instant given the drill reads the clock itself, so the start can only be bounded
    // from both sides.
    f.turn(move("F"));
    const Instant start = std::get<Inspecting>(f.drill.phase).inspection_start;
    EXPECT_GE(start, before);
    EXPECT_LE(start, monotonic_now());
}

TEST(Drill, Skipping) {
    const DrillSetup setup = DrillSetup::for_last_layer(Case::oll(27), Face::D, 0, std::nullopt);

    Followed guiding(setup);
    // Skipping before the setup is reached ends the drill without a result, as nothing was
    // attempted yet.
    EXPECT_FALSE(guiding.drill.skip().has_value());
    EXPECT_TRUE(std::holds_alternative<Done>(guiding.drill.phase));

    Followed inspecting(setup);
    inspecting.reach_setup(t0);
    // Without a first turn there is neither recognition nor execution time, but the skipped case
    // is still reported.
    EXPECT_EQ(inspecting.drill.skip(),
              (DrillResult{{}, std::nullopt, std::nullopt, Case::oll(27), true}));
    EXPECT_TRUE(std::holds_alternative<Done>(inspecting.drill.phase));

    Followed solving(setup);
    solving.reach_setup(t0);
    solving.turn(move("R"), t0 + 1200ms);
    solving.turn(move("U"), t0 + 1500ms);
    // The first turn fixed recognition at 1200, and the second is stamped 1500 - 1200 = 300.
    // Execution stays empty because the case was not solved.
    EXPECT_EQ(solving.drill.skip(),
              (DrillResult{{TimedMove{0, move("R")}, TimedMove{300, move("U")}},
                           1200,
                           std::nullopt,
                           Case::oll(27),
                           true}));
    EXPECT_FALSE(solving.drill.skip().has_value());
}

TEST(Drill, GuidesFromAnyStateThroughTheSolver) {
    const CubieCube start = CubieCube::from_moves(parse_moves("R U F' D2").value());
    const DrillSetup setup = DrillSetup::for_last_layer(Case::pll("Aa"), Face::D, 2, std::nullopt);
    Followed f(setup, start);
    const Guide& guide = std::get<Guiding>(f.drill.phase).guide;
    // The target depends on the setup's moves alone, applied to a solved cube; the start only
    // changes the way there.
    EXPECT_EQ(guide.target, CubieCube::from_moves(setup.moves));
    f.reach_setup(t0);
    EXPECT_EQ(f.cube, CubieCube::from_moves(setup.moves));

    // Turns keep the number of flipped edges even, so a single flip makes create return an error
    // instead of a guide.
    CubieCube broken = CubieCube::solved();
    broken.eo[0] = 1;  // one flipped edge cannot be reached by turning
    const auto failed = Drill::create(setup, broken);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, SolveError::Kind::Unsolvable);
}

TEST(DrillDeathTest, OnlyARunningDrillFinishes) {
    Followed f(DrillSetup::for_cross(Case::cross(1), Face::D, {move("R")}));
    // The drill is still guiding here, and finish aborts the process in that phase; EXPECT_DEATH
    // runs the call in a child process.
    EXPECT_DEATH(f.drill.finish(CubieCube::solved()), "only a running drill finishes");
}

}  // namespace
}  // namespace tarvolen
