/*
 * Drives a KeyTimer with made-up instants and checks the state and the finished solve after each
 * event, so no test has to wait. The key is simulated by press and release calls at offsets from
 * t0, and a solve comes back from the press or stop that ends it. Where inspection is on, it is
 * measured from the release that leaves Armed to the release that starts the solve. Later tests
 * start from timer_in and depend on its fixed instants.
 */
#include <gtest/gtest.h>

#include "session/key_timer.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;
using State = KeyTimer::State;

const Instant t0{1000s};
using testing::moves;

TEST(KeyTimer, WithoutInspectionAHoldOf300MsStartsTheSolve) {
    KeyTimer timer(moves("R U"), false);
    EXPECT_FALSE(timer.press(t0));
    EXPECT_EQ(timer.state(), State::Holding);
    EXPECT_FALSE(timer.is_ready(t0 + 299ms));
    // One millisecond short of the required hold, so the release must fall back to Idle without
    // starting a solve.
    timer.release(t0 + 299ms);
    EXPECT_EQ(timer.state(), State::Idle);

    timer.press(t0 + 1s);
    EXPECT_TRUE(timer.is_ready(t0 + 1300ms));
    EXPECT_EQ(timer.inspection_elapsed(t0 + 1300ms), std::nullopt);
    timer.release(t0 + 1300ms);
    EXPECT_EQ(timer.state(), State::Running);
    EXPECT_FALSE(timer.is_ready(t0 + 1400ms));
    EXPECT_EQ(timer.running_elapsed(t0 + 2300ms), 1s);

    // The solve began with the release at 1.3 s, so 12.345678999 s have passed and 12,345 ms are
    // expected, cut off. Comparing the whole Solve also checks that moves, inspection and penalty
    // keep their defaults.
    const auto solve = timer.press(t0 + 13'645'678'999ns);
    ASSERT_TRUE(solve);
    EXPECT_EQ(*solve, (Solve{.scramble = moves("R U"), .time_ms = 12'345}));
    EXPECT_EQ(timer.state(), State::Stopped);
    EXPECT_EQ(timer.running_elapsed(t0 + 14s), std::nullopt);
    // The press that stopped the solve still holds the key down. Its release only leads back to
    // Idle, and it takes a new press to begin the next hold.
    timer.release(t0 + 14s);
    EXPECT_EQ(timer.state(), State::Idle);
    timer.press(t0 + 15s);
    EXPECT_EQ(timer.state(), State::Holding);
}

TEST(KeyTimer, WithInspectionAShortHoldGoesBackToInspecting) {
    KeyTimer timer({}, true);
    timer.press(t0);
    EXPECT_EQ(timer.state(), State::Armed);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 1s), std::nullopt);
    timer.release(t0 + 1s);  // inspection starts here
    EXPECT_EQ(timer.state(), State::Inspecting);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 3s), 2s);

    timer.press(t0 + 5s);
    EXPECT_EQ(timer.state(), State::Holding);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 5100ms), 4100ms);
    // A hold of 200 ms is too short to start, and it neither pauses nor restarts the inspection:
    // counted from 1 s, the check at 6 s still reads 5 s.
    timer.release(t0 + 5200ms);
    EXPECT_EQ(timer.state(), State::Inspecting);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 6s), 5s);

    timer.press(t0 + 8s);
    timer.release(t0 + 8400ms);
    EXPECT_EQ(timer.state(), State::Running);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 8400ms), std::nullopt);
    const auto solve = timer.press(t0 + 18400ms);
    ASSERT_TRUE(solve);
    // From 1 s to the release at 8.4 s, so the final hold of 400 ms is included; the solve then
    // runs from 8.4 s to 18.4 s.
    EXPECT_EQ(solve->inspection_ms, 7400u);
    EXPECT_EQ(solve->penalty, Penalty::None);
    EXPECT_EQ(solve->time_ms, 10'000u);

    // The next solve arms a fresh inspection.
    timer.release(t0 + 19s);
    timer.press(t0 + 20s);
    EXPECT_EQ(timer.state(), State::Armed);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 20s), std::nullopt);
}

TEST(KeyTimer, InspectionRunsToTheReleaseThatStartsTheSolve) {
    struct Case {
        Duration inspection;
        Penalty penalty;
    };
    for (const Case& c :
         {Case{15s, Penalty::None}, {15500ms, Penalty::PlusTwo}, {17200ms, Penalty::Dnf}}) {
        KeyTimer timer({}, true);
        timer.press(t0);
        timer.release(t0 + 1s);
        // In the 15.5 s case the key goes down 13.5 s into the inspection, when no penalty would
        // be due, and comes up at 15.5 s. Expecting +2 shows that the release decides, not the
        // press.
        timer.press(t0 + 1s + c.inspection - 2s);  // a long final hold still counts
        timer.release(t0 + 1s + c.inspection);
        const auto solve = timer.stop(t0 + 1s + c.inspection + 9s);
        ASSERT_TRUE(solve);
        EXPECT_EQ(solve->inspection_ms, duration_to_ms(c.inspection));
        EXPECT_EQ(solve->penalty, c.penalty) << c.inspection.count();
        EXPECT_EQ(solve->time_ms, 9000u);
        EXPECT_TRUE(solve->moves.empty());
        EXPECT_FALSE(solve->moves_lost);
    }
}

// Brings a timer with inspection into `state` from t0; the key went down last at t0 + 10 s.
KeyTimer timer_in(State state) {
    // Each state is passed on the way to the next, so the early returns must keep the order of the
    // events. Inspection starts at 1 s and the solve at 11 s, and callers work out their expected
    // times from these. Stopped is returned with the key still down.
    KeyTimer timer({}, true);
    if (state == State::Idle) return timer;
    timer.press(t0);
    if (state == State::Armed) return timer;
    timer.release(t0 + 1s);
    if (state == State::Inspecting) return timer;
    timer.press(t0 + 10s);
    if (state == State::Holding) return timer;
    timer.release(t0 + 11s);
    if (state == State::Running) return timer;
    timer.press(t0 + 20s);
    return timer;
}

TEST(KeyTimer, CallsThatDoNotFitTheStateChangeNothing) {
    for (State s : {State::Idle, State::Armed, State::Inspecting, State::Holding, State::Running,
                    State::Stopped}) {
        KeyTimer timer = timer_in(s);
        ASSERT_EQ(timer.state(), s);
        // The three blocks cover the calls that a state has to ignore: stop when nothing runs,
        // press while the key is already down, and release while it is up.
        if (s != State::Running) {
            EXPECT_FALSE(timer.stop(t0 + 30s));
            EXPECT_EQ(timer.state(), s);
        }
        if (s == State::Armed || s == State::Holding || s == State::Stopped) {
            EXPECT_FALSE(timer.press(t0 + 30s));
            EXPECT_EQ(timer.state(), s);
        }
        if (s == State::Idle || s == State::Inspecting || s == State::Running) {
            timer.release(t0 + 30s);
            EXPECT_EQ(timer.state(), s);
        }
    }
    // The hold keeps its start through an ignored press.
    KeyTimer holding = timer_in(State::Holding);
    // If this press restarted the hold, the timer would be ready only at 10.5 s. Being ready at
    // 10.3 s shows that the hold still counts from 10 s.
    holding.press(t0 + 10200ms);
    EXPECT_FALSE(holding.is_ready(t0 + 10299ms));
    EXPECT_TRUE(holding.is_ready(t0 + 10300ms));
}

TEST(KeyTimer, StopEndsARunningSolveInIdle) {
    KeyTimer timer = timer_in(State::Running);
    // Running since 11 s gives 3 s, and inspection from 1 s to 11 s gives 10 s. No key is down
    // after stop, so the state goes straight to Idle instead of Stopped, and the later release has
    // no effect.
    const auto solve = timer.stop(t0 + 14s);
    ASSERT_TRUE(solve);
    EXPECT_EQ(solve->time_ms, 3000u);
    EXPECT_EQ(solve->inspection_ms, 10'000u);
    EXPECT_EQ(timer.state(), State::Idle);
    timer.release(t0 + 15s);
    EXPECT_EQ(timer.state(), State::Idle);
}

TEST(KeyTimer, ResetDropsTheRunningSolve) {
    KeyTimer timer = timer_in(State::Running);
    timer.reset();
    EXPECT_EQ(timer.state(), State::Idle);
    // Had the solve survived the reset, this press would end it and return a Solve.
    EXPECT_FALSE(timer.press(t0 + 20s));
    EXPECT_EQ(timer.state(), State::Armed);
}

TEST(KeyTimer, NewScrambleDuringInspectionGoesWithTheSolve) {
    KeyTimer timer = timer_in(State::Inspecting);
    timer.set_scramble(moves("F2 D"));
    timer.press(t0 + 5s);
    timer.release(t0 + 6s);
    EXPECT_EQ(timer.press(t0 + 7s)->scramble, moves("F2 D"));
}

TEST(KeyTimer, SwitchingInspectionKeepsTheAttempt) {
    // Off while inspecting: the attempt goes on and keeps its measured inspection.
    KeyTimer timer = timer_in(State::Inspecting);
    timer.set_inspection(false);
    EXPECT_EQ(timer.state(), State::Inspecting);
    EXPECT_EQ(timer.inspection_elapsed(t0 + 5s), 4s);
    // The press comes 15 s into the inspection and the release 16 s into it, which makes the solve
    // a +2 even though inspection was switched off meanwhile.
    timer.press(t0 + 16s);
    timer.release(t0 + 17s);
    const auto solve = timer.press(t0 + 20s);
    ASSERT_TRUE(solve);
    EXPECT_EQ(solve->inspection_ms, 16'000u);
    EXPECT_EQ(solve->penalty, Penalty::PlusTwo);
    // The next attempt follows the switch.
    timer.release(t0 + 21s);
    timer.press(t0 + 22s);
    EXPECT_EQ(timer.state(), State::Holding);
    // Switching in the middle of a hold leaves the state alone. The hold then ends after 100 ms
    // without a solve, and only the next press goes to Armed.
    timer.set_inspection(true);
    EXPECT_EQ(timer.state(), State::Holding);
    timer.release(t0 + 22100ms);
    timer.press(t0 + 23s);
    EXPECT_EQ(timer.state(), State::Armed);
    EXPECT_TRUE(timer.inspection());
}

TEST(KeyTimer, LongSolvesSaturateAndBackwardClocksGiveZero) {
    KeyTimer timer({}, false);
    timer.press(t0);
    timer.release(t0 + 1s);
    // Fifty days are 4,320,000,000 ms, more than 32 bits can hold, so the largest value is
    // expected and not a wrapped one.
    EXPECT_EQ(timer.press(t0 + 1s + 24h * 50)->time_ms, 4'294'967'295u);

    KeyTimer backwards({}, false);
    backwards.press(t0);
    backwards.release(t0 - 5s);  // held for no time at all
    EXPECT_EQ(backwards.state(), State::Idle);
    backwards.press(t0);
    backwards.release(t0 + 1s);
    // Here the clock reads 1 s before the solve's start. Both the running display and the finished
    // time must give zero, not a negative or wrapped value.
    EXPECT_EQ(backwards.running_elapsed(t0), 0ns);
    EXPECT_EQ(backwards.press(t0)->time_ms, 0u);
}

}  // namespace
}  // namespace tarvolen
