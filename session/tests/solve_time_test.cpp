/*
 * Pins down the edges of the solve time functions: cutting to centiseconds, the order of times and
 * DNFs, penalties, durations turned into milliseconds, and the move figures of a solve. Many cases
 * sit at the largest 32-bit value or the largest duration, where plain arithmetic would overflow
 * and the result must stop at the limit instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "session/solve_time.hpp"
#include "cube-core/tests/move_text.hpp"

namespace tarvolen {
namespace {

using namespace std::chrono_literals;

TEST(FormatMillis, CutsCentisecondsAndAddsMinutes) {
    struct Case {
        std::uint32_t ms;
        const char* text;
    };
    // Digits past the centisecond are cut, not rounded: 999 gives 0.99. Minutes never turn into
    // hours, so the largest value is 71582 minutes and 47.295 s, printed as 71582:47.29.
    for (const Case& c : {Case{0, "0.00"},
                          {9, "0.00"},
                          {10, "0.01"},
                          {999, "0.99"},
                          {1000, "1.00"},
                          {59'999, "59.99"},
                          {60'000, "1:00.00"},
                          {61'234, "1:01.23"},
                          {62'034, "1:02.03"},
                          {3'599'999, "59:59.99"},
                          {3'600'000, "60:00.00"},
                          {4'294'967'295, "71582:47.29"}}) {
        EXPECT_EQ(format_millis(c.ms), c.text) << c.ms;
    }
}

TEST(SolveTime, DnfPrintsDnfWhateverItsMs) {
    EXPECT_EQ((SolveTime{1, 12'345}.format()), "DNF");
    EXPECT_EQ(SolveTime::not_finished().format(), "DNF");
    EXPECT_EQ(SolveTime::time(12'345).format(), "12.34");
}

TEST(SolveTime, TimesBeforeDnfAndDnfsEqual) {
    EXPECT_LT(SolveTime::time(9000), SolveTime::time(10'000));
    EXPECT_LT(SolveTime::time(10'000), SolveTime::not_finished());
    // Even the longest time sorts before a DNF whose ms is 0, so the DNF mark is compared before
    // the ms.
    EXPECT_LT(SolveTime::time(4'294'967'295), (SolveTime{1, 0}));
    EXPECT_EQ((SolveTime{1, 5}), (SolveTime{1, 7}));
    // Of equal values the first one wins.
    const std::vector<SolveTime> times{{1, 5}, {1, 3}};
    // The two DNFs count as equal despite 5 and 3, so min_element keeps the first.
    EXPECT_EQ(std::min_element(times.begin(), times.end())->ms, 5u);
}

TEST(SolveResult, PenaltyChangesTheResult) {
    EXPECT_EQ(solve_result(12'345, Penalty::None), SolveTime::time(12'345));
    EXPECT_EQ(solve_result(12'345, Penalty::PlusTwo), SolveTime::time(14'345));
    EXPECT_TRUE(solve_result(12'345, Penalty::Dnf).is_dnf());
    // Adding 2000 would pass the 32-bit limit, so the result stops at the largest value.
    EXPECT_EQ(solve_result(4'294'967'000, Penalty::PlusTwo), SolveTime::time(4'294'967'295));
}

TEST(InspectionPenalty, ComparesTheFullDuration) {
    struct Case {
        Duration d;
        Penalty penalty;
    };
    // 15 s and 17 s still belong to the milder side. One nanosecond more tips the result, which a
    // comparison in whole milliseconds would miss.
    for (const Case& c : {Case{0s, Penalty::None},
                          {15s, Penalty::None},
                          {15s + 1ns, Penalty::PlusTwo},
                          {17s, Penalty::PlusTwo},
                          {17s + 1ns, Penalty::Dnf},
                          {Duration::max(), Penalty::Dnf}}) {
        EXPECT_EQ(inspection_penalty(c.d), c.penalty) << c.d.count();
    }
}

TEST(DurationToMs, CutsOffAndSaturates) {
    // 1999.9999 ms is cut to 1999, not rounded to 2000.
    EXPECT_EQ(duration_to_ms(1999999900ns), 1999u);
    EXPECT_EQ(duration_to_ms(0ns), 0u);
    EXPECT_EQ(duration_to_ms(-5s), 0u);
    EXPECT_EQ(duration_to_ms(Duration::min()), 0u);
    EXPECT_EQ(duration_to_ms(4'294'967'295ms), 4'294'967'295u);
    EXPECT_EQ(duration_to_ms(4'294'967'296ms), 4'294'967'295u);
    EXPECT_EQ(duration_to_ms(Duration::max()), 4'294'967'295u);
}

TEST(Elapsed, NeverNegative) {
    const Instant t0{10s};
    EXPECT_EQ(elapsed(t0, t0 + 250ms), 250ms);
    EXPECT_EQ(elapsed(t0 + 250ms, t0), 0ns);
    // The true difference does not fit a Duration, so it stops at the maximum.
    EXPECT_EQ(elapsed(Instant::min(), Instant::max()), Duration::max());
}

using testing::moves;
// Gives the moves times of 100, 200, 300 ms and so on, so the first one is not at 0.
std::vector<TimedMove> timed(std::string_view text) {
    std::vector<TimedMove> out;
    std::uint32_t ms = 0;
    for (Move m : moves(text))
        out.push_back({ms += 100, m});
    return out;
}

TEST(SolveFigures, SimplifiedMovesCountAndTurnsPerSecond) {
    // Without recorded moves the figures are absent, which is not the same as zero.
    Solve keyboard{.time_ms = 10'000};
    EXPECT_EQ(keyboard.simplified_moves(), std::nullopt);
    EXPECT_EQ(keyboard.move_count(), std::nullopt);
    EXPECT_EQ(keyboard.turns_per_second(), std::nullopt);

    // Moves were recorded but cancel out, so the count is a real 0 and the rate 0.0.
    Solve cancelled{.moves = timed("R R'"), .time_ms = 500};
    EXPECT_EQ(cancelled.simplified_moves(), Moves{});
    EXPECT_EQ(cancelled.move_count(), 0u);
    EXPECT_EQ(cancelled.turns_per_second(), 0.0);

    // R R joins into R2, leaving 3 moves in 2 s, or 1.5 per second; the DNF does not take the
    // figures away.
    Solve smart{.moves = timed("R R U F'"), .time_ms = 2000, .penalty = Penalty::Dnf};
    EXPECT_EQ(smart.simplified_moves(), moves("R2 U F'"));
    EXPECT_EQ(smart.move_count(), 3u);
    EXPECT_EQ(smart.turns_per_second(), 1.5);

    // A rate over zero time has no value, but the count still does.
    smart.time_ms = 0;
    EXPECT_EQ(smart.move_count(), 3u);
    EXPECT_EQ(smart.turns_per_second(), std::nullopt);
}

}  // namespace
}  // namespace tarvolen
