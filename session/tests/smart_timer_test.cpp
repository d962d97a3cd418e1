/*
 * Drives a timer through Scrambling, Inspecting, Solving and Finished by feeding it turns, then
 * checks the phase, the recorded moves and the returned Solve. TimedCube turns its own cube state
 * along with the timer, which is handed the state after each turn. The fixture builds timers on a
 * fake solver and a clock set by hand, so the expected times are exact. A turn may carry a cube
 * time, a host instant, both or neither, and much of the file is about which of them counts.
 */
#include <gtest/gtest.h>

#include "session/smart_timer.hpp"
#include "session/tests/fake_solver.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

const Instant clock_start{500s};
// Shared by the whole file: a test that changes it must set it back to clock_start at its end, or
// later tests start from a shifted clock.
Instant clock_reading = clock_start;
Instant fake_clock() {
    return clock_reading;
}

using testing::moves;
// Takes the first move of the parsed text; at() throws if the text gives none.
Move move(std::string_view text) {
    return moves(text).at(0);
}

// A smart cube that reports each turn to a timer with the state after it.
struct TimedCube {
    // A reference, so the timer must outlive the cube; tests read the phase from the timer itself.
    SmartTimer& timer;
    // Must equal the state the timer was created with. A test that starts elsewhere passes its own
    // state, as CubeAlreadyAtTheScrambleMustComeBackToIt does.
    CubieCube state = CubieCube::solved();

    std::optional<Solve> turn(std::string_view text, std::optional<std::uint32_t> cube_time,
                              std::optional<Instant> instant) {
        // Applied first, because on_turn expects the state with this turn already done.
        state.apply_move(move(text));
        return timer.on_turn(move(text), cube_time, instant, state);
    }
    // Turns of a scramble or a guide, without times.
    void turns(std::string_view text) {
        // Each turn must return no solve, so the finishing turn of a solve has to go through
        // turn() instead. All carry clock_start, so a scramble completed here starts its
        // inspection at clock_start.
        for (Move m : moves(text)) {
            state.apply_move(m);
            EXPECT_FALSE(timer.on_turn(m, std::nullopt, clock_start, state));
        }
    }
};

// True if the timer is in phase P; unlike std::get it does not throw when the phase is another
// one.
template <class P>
bool in(const SmartTimer& timer) {
    return std::holds_alternative<P>(timer.phase());
}

struct SmartTimerTest : ::testing::Test {
    // A fixture member, so it outlasts the timers that a test body makes with it.
    FakeSolver solver{"Error not expected"};
    SmartTimer make(std::string_view scramble, bool inspection,
                    const CubieCube& current = CubieCube::solved()) {
        // Unwraps the result at once, so a test that expects creation to fail calls create itself.
        return SmartTimer::create(moves(scramble), current, inspection, solver, &fake_clock)
            .value();
    }
};

TEST_F(SmartTimerTest, GuidesThenInspectsThenTimesUntilSolved) {
    SmartTimer timer = make("R U", false);
    TimedCube cube{timer};
    ASSERT_TRUE(in<SmartTimer::Scrambling>(timer));
    cube.turns("R");
    // The finished R has left the pending list; what remains is the rest of the scramble.
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(timer.phase()).guide.pending, moves("U"));
    EXPECT_FALSE(cube.turn("U", 7000, clock_start + 1s));
    ASSERT_TRUE(in<SmartTimer::Inspecting>(timer));
    // Inspection starts at the instant of the turn that completed the scramble; its cube time of
    // 7000 plays no part in the solve.
    EXPECT_EQ(std::get<SmartTimer::Inspecting>(timer.phase()).start, clock_start + 1s);
    EXPECT_EQ(timer.inspection_elapsed(clock_start + 3s), std::nullopt);  // inspection is off
    EXPECT_EQ(timer.solving_elapsed(clock_start + 3s), std::nullopt);

    // The first turn after the scramble starts the solve and is its zero point: cube time 9000,
    // instant 4 s.
    EXPECT_FALSE(cube.turn("U'", 9000, clock_start + 4s));
    ASSERT_TRUE(in<SmartTimer::Solving>(timer));
    // The running display counts host instants: 5500 - 4000 = 1500 ms.
    EXPECT_EQ(timer.solving_elapsed(clock_start + 5500ms), 1500ms);
    // The cube times give 10'234 - 9000 = 1234 ms, though the instants lie 5 s apart.
    const auto solve = cube.turn("R'", 10'234, clock_start + 9s);  // the cube's clock wins
    ASSERT_TRUE(solve);
    EXPECT_EQ(*solve, (Solve{.scramble = moves("R U"),
                             .moves = {{0, move("U'")}, {1234, move("R'")}},
                             .time_ms = 1234}));
    ASSERT_TRUE(in<SmartTimer::Finished>(timer));
    EXPECT_EQ(timer.solving_elapsed(clock_start + 10s), std::nullopt);

    // Turns after the finish are ignored.
    EXPECT_FALSE(cube.turn("R", 11'000, clock_start + 10s));
    // This brings the cube back to solved, yet gives no second solve.
    EXPECT_FALSE(cube.turn("R'", 11'500, clock_start + 11s));
    EXPECT_TRUE(in<SmartTimer::Finished>(timer));
}

TEST_F(SmartTimerTest, FirstTurnThatSolvesGivesZero) {
    SmartTimer timer = make("R", true);
    TimedCube cube{timer};
    cube.turns("R");
    // One turn both starts and ends the solve, so its time is 0, while inspection still counts the
    // 3 s since the scramble was done.
    const auto solve = cube.turn("R'", 42, clock_start + 3s);
    ASSERT_TRUE(solve);
    EXPECT_EQ(solve->moves, (std::vector<TimedMove>{{0, move("R'")}}));
    EXPECT_EQ(solve->time_ms, 0u);
    EXPECT_EQ(solve->inspection_ms, 3000u);
}

TEST_F(SmartTimerTest, InspectionRunsFromTheScrambleToTheFirstTurn) {
    for (bool inspection : {true, false}) {
        SmartTimer timer = make("F", inspection);
        TimedCube cube{timer};
        cube.turn("F", std::nullopt, clock_start);
        EXPECT_EQ(timer.inspection_elapsed(clock_start + 10s),
                  inspection ? std::optional<Duration>(10s) : std::nullopt);
        // F, F and F2 make a full circle, so the next turn solves the cube. Inspection lasted 16
        // s, over the 15 s limit, hence +2; time_ms stays the bare 17 s - 16 s = 1000 and the
        // penalty is kept apart.
        cube.turn("F", std::nullopt, clock_start + 16s);
        const auto solve = cube.turn("F2", std::nullopt, clock_start + 17s);
        ASSERT_TRUE(solve);
        EXPECT_EQ(solve->time_ms, 1000u);
        if (inspection) {
            EXPECT_EQ(solve->inspection_ms, 16'000u);
            EXPECT_EQ(solve->penalty, Penalty::PlusTwo);
        } else {
            EXPECT_EQ(solve->inspection_ms, std::nullopt);
            EXPECT_EQ(solve->penalty, Penalty::None);
        }
    }
}

TEST_F(SmartTimerTest, TurnTimes) {
    struct Turn {
        std::optional<std::uint32_t> cube_time;
        std::optional<Instant> instant;
        // The expected time of this turn, counted from the first turn of the solve.
        std::uint32_t ms;
    };
    struct Case {
        const char* what;
        std::vector<Turn> turns;  // the first turn of the solve first
    };
    const std::optional<std::uint32_t> no_time;
    const std::optional<Instant> no_instant;
    for (const Case& c : {
             // 4'294'967'196 is 100 below the 32-bit wrap, so reaching 400 means 100 + 400 = 500
             // ms, whatever the 9 s between the instants say. In the next case the step back from
             // 1600 to 1200 is not taken for a wrap: the time stays at 600. Instants are held the
             // same way, at 750.
             Case{"the cube's clock wraps", {{4'294'967'196u, clock_start, 0}, {400u, clock_start + 9s, 500}}},
             {"times never decrease", {{1000u, clock_start, 0}, {1600u, clock_start, 600}, {1200u, clock_start, 600}}},
             {"host instants without cube times",
              {{no_time, clock_start, 0}, {no_time, clock_start + 750ms, 750}, {no_time, clock_start - 1s, 750}}},
             {"a first turn without cube time uses instants",
              {{no_time, clock_start, 0}, {5000u, clock_start + 2s, 2000}}},
             {"neither gives the previous time",
              {{1000u, clock_start, 0}, {1300u, clock_start, 300}, {no_time, no_instant, 300}}},
             {"no cube time later falls back to instants",
              {{1000u, clock_start, 0}, {no_time, clock_start + 4s, 4000}}},
         }) {
        // Only D turns follow this scramble, so no case can reach solved and the phase stays
        // Solving, where the moves can be read.
        SmartTimer timer = make("R U R'", false);
        TimedCube cube{timer};
        cube.turns("R U R'");
        std::vector<TimedMove> expected;
        for (const Turn& t : c.turns) {
            cube.turn("D", t.cube_time, t.instant);  // never solves
            expected.push_back({t.ms, move("D")});
        }
        const auto& solving = std::get<SmartTimer::Solving>(timer.phase());
        EXPECT_EQ(solving.moves, expected) << c.what;
    }
}

TEST_F(SmartTimerTest, TurnsWithoutInstantsAtPhaseChangesReadTheClock) {
    SmartTimer timer = make("U", true);
    TimedCube cube{timer};
    // With no instant on the turn, the start of a phase comes from the clock function, so the
    // reading is set before each turn.
    clock_reading = clock_start + 2s;
    cube.turn("U", std::nullopt, std::nullopt);
    EXPECT_EQ(std::get<SmartTimer::Inspecting>(timer.phase()).start, clock_start + 2s);
    clock_reading = clock_start + 7s;
    cube.turn("U", std::nullopt, std::nullopt);
    const auto& solving = std::get<SmartTimer::Solving>(timer.phase());
    EXPECT_EQ(solving.start, clock_start + 7s);
    // From one phase change to the next: 7 s - 2 s.
    EXPECT_EQ(solving.inspection, 5s);
    clock_reading = clock_start;
}

TEST_F(SmartTimerTest, OnlyReachingTheScrambleStartsInspection) {
    SmartTimer timer = make("R U", true);
    TimedCube cube{timer};
    cube.turns("R F U");  // a wrong F in between
    EXPECT_TRUE(in<SmartTimer::Scrambling>(timer));
    // The way back undoes the U and the wrong F, then does U again.
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(timer.phase()).guide.pending, moves("U' F' U"));
    cube.turns("U' F'");
    // The cube is back at the state after R, which is on the path but not its end.
    EXPECT_TRUE(in<SmartTimer::Scrambling>(timer));
    cube.turns("U");
    EXPECT_TRUE(in<SmartTimer::Inspecting>(timer));
}

TEST_F(SmartTimerTest, CubeAlreadyAtTheScrambleMustComeBackToIt) {
    FakeSolver nothing_to_do("");
    const CubieCube scrambled = CubieCube::from_moves(moves("R U"));
    SmartTimer timer =
        SmartTimer::create(moves("R U"), scrambled, true, nothing_to_do, &fake_clock).value();
    // Nothing is left to turn, yet the timer stays in Scrambling: only a turn that arrives at the
    // scramble moves it on.
    EXPECT_TRUE(std::get<SmartTimer::Scrambling>(timer.phase()).guide.pending.empty());
    TimedCube cube{timer, scrambled};
    cube.turns("L");
    EXPECT_EQ(std::get<SmartTimer::Scrambling>(timer.phase()).guide.pending, moves("L'"));
    cube.turns("L'");
    EXPECT_TRUE(in<SmartTimer::Inspecting>(timer));
}

TEST_F(SmartTimerTest, LostMovesKeepTheTimeButNotTheTurns) {
    SmartTimer timer = make("R U", false);
    TimedCube cube{timer};
    timer.mark_moves_lost();  // scrambling: nothing happens
    cube.turns("R U");
    timer.mark_moves_lost();  // inspecting: nothing happens
    cube.turn("U'", 100, clock_start);
    // The two earlier calls left no mark behind; only a loss during the solve counts.
    EXPECT_FALSE(std::get<SmartTimer::Solving>(timer.phase()).moves_lost);
    timer.mark_moves_lost();
    // The first and last cube times are enough for the time: 2100 - 100 = 2000 ms. The move list
    // would have gaps, so it comes back empty with moves_lost set.
    const auto solve = cube.turn("R'", 2100, clock_start + 5s);
    ASSERT_TRUE(solve);
    EXPECT_TRUE(solve->moves.empty());
    EXPECT_TRUE(solve->moves_lost);
    EXPECT_EQ(solve->time_ms, 2000u);
    EXPECT_EQ(solve->scramble, moves("R U"));
    timer.mark_moves_lost();  // finished: nothing happens
    EXPECT_TRUE(in<SmartTimer::Finished>(timer));
}

TEST_F(SmartTimerTest, SwitchingInspectionKeepsThePhase) {
    SmartTimer timer = make("R", false);
    TimedCube cube{timer};
    cube.turn("R", std::nullopt, clock_start);
    EXPECT_EQ(timer.inspection_elapsed(clock_start + 4s), std::nullopt);
    // The start was kept while inspection was off, so 4 s have already passed when it is switched
    // on.
    timer.set_inspection(true);  // the countdown runs from the end of the scramble
    ASSERT_TRUE(in<SmartTimer::Inspecting>(timer));
    EXPECT_EQ(timer.inspection_elapsed(clock_start + 4s), 4s);
    timer.set_inspection(false);
    EXPECT_EQ(timer.inspection_elapsed(clock_start + 5s), std::nullopt);
    timer.set_inspection(true);
    cube.turn("U", std::nullopt, clock_start + 16s);
    // The 16 s were measured at the first turn, so switching off now removes neither them nor the
    // +2.
    timer.set_inspection(false);  // the solve keeps what it measured
    // U' cancels the U, leaving only R' to solve the scramble R.
    cube.turn("U'", std::nullopt, clock_start + 17s);
    const auto solve = cube.turn("R'", std::nullopt, clock_start + 18s);
    ASSERT_TRUE(solve);
    EXPECT_EQ(solve->inspection_ms, 16'000u);
    EXPECT_EQ(solve->penalty, Penalty::PlusTwo);
}

TEST_F(SmartTimerTest, CreateFailsWithTheGuidesError) {
    CubieCube twisted = CubieCube::solved();
    // Changing this one entry gives a state that no sequence of turns produces.
    twisted.co[3] = 2;
    const auto failed = SmartTimer::create(moves("R"), twisted, false, solver, &fake_clock);
    ASSERT_FALSE(failed);
    // The prefix stands on both sides; what is compared is the text from format().
    EXPECT_EQ("cannot lead to the scramble: " + failed.error().format(),
              "cannot lead to the scramble: the cube state cannot be reached by turning");
}

}  // namespace
}  // namespace tarvolen
