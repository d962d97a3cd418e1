// Caret geometry over hand-made rows: positions inside and on the edges of runs of either
// direction, the stops of a row and of a wrapped line's later row, and the nearest stop.

#include <gtest/gtest.h>

#include <vector>

#include "vorla-ui/tests/row_fixture.hpp"
#include "vorla-ui/ui/bidi.hpp"

namespace vorla {
namespace {

using testing::test_run;

text::LayoutRun row(std::string_view text, std::span<const text::VisualRun> runs,
                    std::size_t line = 0) {
    return testing::test_row(line, text, runs);
}

TEST(RunCaretX, InterpolatesByClusterCountInEitherDirection) {
    struct Case {
        std::uint8_t level;
        std::uint64_t offset;
        float x;
    };
    for (const Case& c : {Case{0, 1, 20}, Case{0, 3, 40}, Case{0, 0, 10}, Case{1, 1, 30},
                          Case{1, 0, 40}, Case{1, 3, 10}}) {
        const text::VisualRun runs[] = {test_run(0, 3, 10, 30, c.level)};
        EXPECT_EQ(run_caret_x(row("abc", runs), c.offset), c.x)
            << "level " << int(c.level) << " offset " << c.offset;
    }
}

TEST(RunCaretX, CountsClustersNotBytes) {
    // é as e + combining acute is one cluster of three bytes: the run holds two clusters.
    const text::VisualRun runs[] = {test_run(0, 4, 0, 20, 0)};
    EXPECT_EQ(run_caret_x(row("e\xCC\x81x", runs), 3), 10);
}

TEST(RunCaretX, EdgeBetweenRunsBelongsToTheLowerLevelElseToTheStartingRun) {
    const text::VisualRun mixed[] = {test_run(0, 5, 0, 50, 0), test_run(5, 10, 50, 50, 1)};
    EXPECT_EQ(run_caret_x(row("abcdefghij", mixed), 5), 50);  // level 0's end edge
    const text::VisualRun raised[] = {test_run(0, 5, 0, 50, 2), test_run(5, 10, 50, 50, 1)};
    EXPECT_EQ(run_caret_x(row("abcdefghij", raised), 5), 100);  // level 1's start edge
    // Two right-to-left runs, the later one drawn to the left: the one starting at 5.
    const text::VisualRun both[] = {test_run(5, 10, 0, 50, 1), test_run(0, 5, 50, 50, 1)};
    EXPECT_EQ(run_caret_x(row("abcdefghij", both), 5), 50);
}

TEST(RunCaretX, OutsideEveryRunIsNoneAndAnEmptyRowIsZero) {
    const text::VisualRun runs[] = {test_run(0, 3, 0, 30, 0)};
    EXPECT_EQ(run_caret_x(row("abcdef", runs), 5), std::nullopt);
    EXPECT_EQ(run_caret_x(row("", {}), 7), 0);
    EXPECT_EQ(caret_stops(row("", {}), {}), (std::vector<CaretStop>{{0, 0}}));
}

TEST(CaretStops, CoverClusterStartsAndEndsInOffsetOrder) {
    // Right-to-left run 3..6 drawn left of the left-to-right run 0..3.
    const text::VisualRun runs[] = {test_run(3, 6, 0, 30, 1), test_run(0, 3, 30, 30, 0)};
    const std::vector<CaretStop> expected = {{30, 0}, {40, 1}, {50, 2}, {60, 3},
                                             {20, 4}, {10, 5}, {0, 6}};
    EXPECT_EQ(caret_stops(row("abcdef", runs), {}), expected);
}

TEST(CaretStops, AWrapPointBelongsToTheRowThatEndsThere) {
    const text::VisualRun first_runs[] = {test_run(0, 4, 0, 40, 0)};
    const text::VisualRun second_runs[] = {test_run(4, 7, 0, 30, 0)};
    const text::LayoutRun rows[] = {row("abc defg", first_runs), row("abc defg", second_runs)};
    const std::vector<CaretStop> expected = {{10, 5}, {20, 6}, {30, 7}};
    EXPECT_EQ(caret_stops(rows[1], std::span(rows, 1)), expected);
}

TEST(CaretStopsDeathTest, ARunSplittingACharacterStops) {
    const text::VisualRun runs[] = {test_run(0, 2, 0, 10, 0)};
    EXPECT_DEATH(caret_stops(row("a\xC3\xA9", runs), {}),
                 "caret_stops: 0..2 is not a range of characters in 3 bytes");
}

TEST(NearestStop, TiesGoToTheGreaterX) {
    const std::vector<CaretStop> stops = {{0, 0}, {10, 1}, {20, 2}};
    EXPECT_EQ(nearest_stop(stops, stops.front(), 15), 2u);
    EXPECT_EQ(nearest_stop(stops, stops.front(), 14), 1u);
    EXPECT_EQ(nearest_stop(stops, stops.front(), -5), 0u);
}

}  // namespace
}  // namespace vorla
