/*
 * Checks the averages, singles, window figures and new records on short lists whose results can be
 * worked out by hand. Two outcomes must be kept apart throughout: none means there are too few
 * solves for a value, DNF means the window is full but has too many DNFs to give a time. Records
 * build on the other figures, comparing the newest single and averages with the earlier ones of
 * the session and with the best values of other sessions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "session/statistics.hpp"

namespace tarvolen {

// GoogleTest finds PrintTo through the namespace of the argument's type, so both overloads stand
// in tarvolen, outside the unnamed namespace; inside it they would not be found and failures would
// print less readably.
void PrintTo(const SolveTime& t, std::ostream* os) {
    *os << t.format();
}
void PrintTo(const NewRecord& r, std::ostream* os) {
    *os << "{" << r.size << ", " << r.latest.format() << ", " << r.previous.format() << ", "
        << (r.overall ? "overall" : "session") << "}";
}

namespace {

using Times = std::vector<SolveTime>;
using Maybe = std::optional<SolveTime>;
constexpr SolveTime T(std::uint32_t ms) {
    return SolveTime::time(ms);
}
const SolveTime DNF = SolveTime::not_finished();
const Maybe none;

// `count` times of 10 s each, then the given ones.
Times tens_then(std::size_t count, const Times& tail = {}) {
    // The result has count + tail.size() entries, so the sizes below add up to the window, such as
    // 17 + 4 = 21.
    Times out(count, T(10'000));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(TrimmedAverage, DropsEachEndAndRoundsHalfUp) {
    // Dropping 1 and 99'999 leaves nine times 10'000 and one 10'005: 100'005 / 10 = 10'000.5,
    // which rounds up to 10'001.
    Times ao12{T(1),      T(10'000), T(10'000), T(10'000), T(10'000), T(10'000),
               T(10'000), T(10'000), T(10'000), T(10'000), T(10'005), T(99'999)};
    Times ao12_down = ao12;
    // Replaces the 10'005, so the mean is 10'000.4 and rounds down.
    ao12_down[10] = T(10'004);
    Times ao21 = tens_then(17, {T(1), T(2), DNF, DNF});  // drops two each side
    // Two DNFs are dropped with the slow end; the third stays in and makes the average DNF.
    Times ao21_three_dnf = tens_then(18, {DNF, DNF, DNF});
    Times ao100 = tens_then(90, {T(1), T(1), T(1), T(1), T(1), DNF, DNF, DNF, DNF, DNF});
    Times ao100_six_dnf = tens_then(94, {DNF, DNF, DNF, DNF, DNF, DNF});
    // Three go from each end: the three 5s, then both 90'000s and the DNF. Dropping only two would
    // leave a 5 and a 90'000 in the mean.
    Times ao50 = tens_then(44, {T(5), T(5), T(5), T(90'000), T(90'000), DNF});
    struct Case {
        const char* what;
        Times window;
        Maybe result;
    };
    for (const Case& c : {
             Case{"ao5 with one DNF", {T(9000), T(10'000), T(11'000), T(12'000), DNF}, T(11'000)},
             {"ao5 with two DNFs", {T(9000), DNF, T(11'000), T(12'000), DNF}, DNF},
             {"two values", {T(1000), T(2000)}, none},
             {"three values give the middle", {T(9000), T(20'000), T(10'000)}, T(10'000)},
             {"ao12 rounding half up", ao12, T(10'001)},
             {"ao12 rounding down", ao12_down, T(10'000)},
             {"21 values drop two", ao21, T(10'000)},
             {"21 values with three DNFs", ao21_three_dnf, DNF},
             {"ao50 drops three", ao50, T(10'000)},
             {"ao100 drops five", ao100, T(10'000)},
             {"ao100 with six DNFs", ao100_six_dnf, DNF},
         }) {
        // The number dropped per side goes 1, 1, 2, 3, 5 for 5, 12, 21, 50 and 100 values, as a
        // twentieth rounded up gives. The first case loses 9000 and the DNF, and the mean of the
        // other three is 11'000.
        EXPECT_EQ(trimmed_average(c.window), c.result) << c.what;
    }
    // Large sums do not overflow.
    EXPECT_EQ(trimmed_average(Times(100, T(4'294'967'295))), T(4'294'967'295));
}

TEST(RollingAverages, MeanOfThreeAndIncompleteWindows) {
    // There is one entry per solve, none until the window is full. A mean of three drops nothing:
    // 3001 / 3 = 1000.33 gives 1000, and below, 3002 / 3 = 1000.67 gives 1001, while a single DNF
    // makes the window DNF.
    EXPECT_EQ(rolling_averages(Times{T(1000), T(1000), T(1001)}, 3),
              (std::vector<Maybe>{none, none, T(1000)}));
    EXPECT_EQ(rolling_averages(Times{T(1000), T(1001), T(1001), DNF}, 3),
              (std::vector<Maybe>{none, none, T(1001), DNF}));
    const Times four{T(5000), T(4000), T(3000), T(2000)};
    EXPECT_EQ(rolling_averages(four, 5), std::vector<Maybe>(4, none));
    Times five = four;
    five.push_back(T(1000));
    // 5000 and 1000 are dropped, and 4000, 3000 and 2000 average 3000.
    EXPECT_EQ(rolling_averages(five, 5), (std::vector<Maybe>{none, none, none, none, T(3000)}));
    EXPECT_EQ(
        rolling_averages(Times{T(4'294'967'295), T(4'294'967'295), T(4'294'967'295)}, 3).back(),
        T(4'294'967'295));
}

TEST(Averages, CurrentAndBest) {
    const Times times{T(9000), T(8000), T(7000), T(9000), T(9000), DNF, DNF};
    // The last five hold two DNFs, and only one can be dropped.
    EXPECT_EQ(current_average(times, 5), DNF);
    // Drops 7000 and one 9000: (9000 + 8000 + 9000) / 3 = 8666.67, rounded to 8667.
    EXPECT_EQ(current_average(Times(times.begin(), times.begin() + 5), 5), T(8667));
    EXPECT_EQ(current_average(Times(times.begin(), times.begin() + 4), 5), none);
    // The current mo3 is a mean like every mo3, not the middle value.
    EXPECT_EQ(current_average(Times{T(1000), T(1000), T(1300)}, 3), T(1100));
    EXPECT_EQ(current_average(times, 12), none);
    EXPECT_EQ(best_average(times, 5), T(8667));
    EXPECT_EQ(best_average(times, 12), none);
    // Both windows of three contain a DNF, so the best is DNF and not none.
    EXPECT_EQ(best_average(Times{DNF, DNF, T(1), T(2)}, 3), DNF);
}

TEST(Singles, BestMeanAndDeviation) {
    EXPECT_EQ(best_single(Times{}), none);
    // DNFs alone still give a best single; only an empty list gives none.
    EXPECT_EQ(best_single(Times{DNF, DNF}), DNF);
    EXPECT_EQ(best_single(Times{DNF, T(9000), T(8000), T(8000)}), T(8000));

    // 1000.5 rounds up. In the next line the DNF is left out of both sum and count: 3001 / 3 gives
    // 1000.
    EXPECT_EQ(mean_time(Times{T(1000), T(1001)}), 1001u);
    EXPECT_EQ(mean_time(Times{T(1000), DNF, T(1000), T(1001)}), 1000u);
    EXPECT_EQ(mean_time(Times{DNF, DNF}), std::nullopt);
    EXPECT_EQ(mean_time(Times{}), std::nullopt);
    EXPECT_EQ(mean_time(Times(3, T(4'294'967'295))), 4'294'967'295u);

    // Each time lies 1000 from the mean of 2000, and the squares are divided by the number of
    // times, 2; dividing by one less would give about 1414.
    EXPECT_EQ(standard_deviation(Times{T(1000), T(3000)}), 1000.0);
    EXPECT_EQ(standard_deviation(Times{T(1000), DNF, T(3000)}), 1000.0);
    // DNFs do not count, so one time is left, too few for a deviation.
    EXPECT_EQ(standard_deviation(Times{T(1000), DNF}), std::nullopt);
}

TEST(WindowStats, SixSizesInOrder) {
    const auto empty = window_stats(Times{});
    ASSERT_EQ(empty.size(), 6u);
    const char* labels[] = {"single", "mo3", "ao5", "ao12", "ao50", "ao100"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(empty[i], (WindowStats{window_sizes[i], none, none}));
        EXPECT_EQ(empty[i].label(), labels[i]);
    }
    // A size that is not among the six still gets a label.
    EXPECT_EQ(window_label(7), "ao7");

    const auto four = window_stats(Times{T(3000), T(1000), T(2000), DNF});
    EXPECT_EQ(four[0], (WindowStats{1, DNF, T(1000)}));
    // The current window 1000, 2000, DNF is DNF; the best is the one before it, 6000 / 3 = 2000.
    EXPECT_EQ(four[1], (WindowStats{3, DNF, T(2000)}));
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_EQ(four[i], (WindowStats{window_sizes[i], none, none}));

    const auto full = window_stats(tens_then(99, {T(4000)}));
    // The 4000 is among the five fastest dropped, so it does not move the average. The ao5 drops
    // it too.
    EXPECT_EQ(full[5], (WindowStats{100, T(10'000), T(10'000)}));
    EXPECT_EQ(full[2], (WindowStats{5, T(10'000), T(10'000)}));
}

using Others = std::array<Maybe, 6>;
const Others no_others{};

TEST(NewRecords, Singles) {
    struct Case {
        const char* what;
        Times times;
        // The best single of the other sessions, or none if they have no value.
        Maybe other_single;
        std::vector<NewRecord> records;
    };
    for (const Case& c : {
             // Only the newest solve can set a record, and it must be strictly faster: a tie gives
             // nothing. With earlier solves it must beat the session best; the first solve has
             // none, so it needs a slower value elsewhere to beat. The last field is true if the
             // other sessions are beaten too, or have no value. When both are beaten, the previous
             // value is the better of the two, as 8000 rather than 9000 in "beats both".
             Case{"no solves", {}, none, {}},
             {"first solve of the first session", {T(9000)}, none, {}},
             {"first solve beats the other sessions",
              {T(9000)},
              T(9500),
              {{1, T(9000), T(9500), true}}},
             {"first solve behind the other sessions", {T(9000)}, T(8000), {}},
             {"equal to the session best", {T(9000), T(9000)}, none, {}},
             {"beats the session only",
              {T(9000), T(8500)},
              T(8000),
              {{1, T(8500), T(9000), false}}},
             {"equal to the other sessions",
              {T(9000), T(8000)},
              T(8000),
              {{1, T(8000), T(9000), false}}},
             {"beats both", {T(9000), T(7000)}, T(8000), {{1, T(7000), T(8000), true}}},
             {"no other sessions", {T(9000), T(8999)}, none, {{1, T(8999), T(9000), true}}},
             {"beats only DNFs", {DNF, DNF, T(20'000)}, none, {{1, T(20'000), DNF, true}}},
             {"beats DNFs here, not elsewhere",
              {DNF, T(20'000)},
              T(10'000),
              {{1, T(20'000), DNF, false}}},
             {"a DNF sets nothing", {DNF, DNF}, none, {}},
             {"a DNF is no record over DNF elsewhere", {DNF}, DNF, {}},
             {"a time over DNF elsewhere", {T(30'000)}, DNF, {{1, T(30'000), DNF, true}}},
         }) {
        Others others = no_others;
        // The slots follow the window order: 0 is the single, 1 the mo3, 2 the ao5.
        others[0] = c.other_single;
        EXPECT_EQ(new_records(c.times, others), c.records) << c.what;
    }
}

TEST(NewRecords, AveragesInWindowOrder) {
    // Every earlier ao5 was DNF; the newest is a time.
    const Times times{DNF, DNF, T(9000), T(9000), T(9000), T(8000)};
    // The newest mo3 is 26'000 / 3, rounded to 8667, against 9000 before. The newest ao5 drops
    // 8000 and the one DNF left in its window, giving 9000; the window before it still held two
    // DNFs.
    EXPECT_EQ(new_records(times, no_others), (std::vector<NewRecord>{{1, T(8000), T(9000), true},
                                                                     {3, T(8667), T(9000), true},
                                                                     {5, T(9000), DNF, true}}));
    Others others = no_others;
    others[2] = T(8000);
    // Equal to the newest mo3, so that record holds for the session only.
    others[1] = T(8667);
    EXPECT_EQ(new_records(times, others), (std::vector<NewRecord>{{1, T(8000), T(9000), true},
                                                                  {3, T(8667), T(9000), false},
                                                                  {5, T(9000), DNF, false}}));
    // A window that only now completes has no session best; it needs another session to beat.
    EXPECT_EQ(new_records(Times{T(3000), T(2000), T(1000)}, no_others),
              (std::vector<NewRecord>{{1, T(1000), T(2000), true}}));
    others = no_others;
    others[1] = T(2500);
    // The mo3 of 2000 is the first of this session, but it beats the 2500 elsewhere and so counts
    // as overall.
    EXPECT_EQ(new_records(Times{T(3000), T(2000), T(1000)}, others),
              (std::vector<NewRecord>{{1, T(1000), T(2000), true}, {3, T(2000), T(2500), true}}));
}

}  // namespace
}  // namespace tarvolen
