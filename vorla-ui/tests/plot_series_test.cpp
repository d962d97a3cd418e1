/*
 * Tests the data a chart is built from: a Series with its shared lists, and the BoxSummary of a
 * box plot. Copying a Series shares its lists instead of duplicating them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using testing::nan;
using testing::inf;

TEST(Series, MakesSharedListsWithDefaults) {
    const Series empty(SeriesKind::Points, "none", {}, {});
    EXPECT_TRUE(empty.xs->empty());
    EXPECT_TRUE(empty.boxes->empty());
    EXPECT_TRUE(empty.visible);
    EXPECT_EQ(empty.side, AxisSide::Left);
    EXPECT_EQ(empty.color, std::nullopt);

    const Series series(SeriesKind::Line, "times", {1, 2, 3}, {4, 5, 6});
    const Series copy = series;
    EXPECT_EQ(copy.name, "times");
    EXPECT_EQ(copy.kind, SeriesKind::Line);
    // Comparing the pointers, not the contents, shows that the copy refers to the same list.
    EXPECT_EQ(copy.xs.get(), series.xs.get());
    EXPECT_EQ(copy.ys.get(), series.ys.get());
    EXPECT_EQ(copy.boxes.get(), series.boxes.get());
    EXPECT_EQ(*copy.ys, (std::vector<double>{4, 5, 6}));
}

TEST(Series, StopsOnUnequalLengths) {
    EXPECT_DEATH(Series(SeriesKind::Line, "s", {1, 2, 3}, {1, 2, 3, 4}),
                 ::testing::HasSubstr("Series: as many xs as ys (3 xs, 4 ys)"));
}

// Outliers count towards the extent, so 2 and -1 alone give -1 to 2. Values that are not finite
// are skipped, and if none is left the result is the reversed pair inf, -inf.
TEST(BoxSummary, ExtentOfTheFiniteValues) {
    EXPECT_EQ((BoxSummary{nan, nan, nan, nan, nan, {2, -1}}.extent()), std::make_pair(-1.0, 2.0));
    EXPECT_EQ((BoxSummary{1, 2, 3, 4, 5, {-inf, 9}}.extent()), std::make_pair(1.0, 9.0));
    EXPECT_EQ((BoxSummary{nan, inf, -inf, nan, nan, {}}.extent()), std::make_pair(inf, -inf));
}

TEST(BoxSummary, EqualityIsNumeric) {
    const BoxSummary box{1, 2, 3, 4, 5, {0, 9}};
    EXPECT_EQ(box, (BoxSummary{1, 2, 3, 4, 5, {0, 9}}));
    EXPECT_NE(box, (BoxSummary{1, 2, 3, 4, 5, {0, 8}}));
    EXPECT_NE(box, (BoxSummary{1, 2, 3, 4, 5, {0}}));
    // NaN equals nothing, itself included, so a summary without a median differs even from itself.
    const BoxSummary no_median{1, 2, nan, 4, 5, {}};
    EXPECT_NE(no_median, no_median);
    EXPECT_EQ((std::vector<BoxSummary>{box}), (std::vector<BoxSummary>{box}));
}

}  // namespace
}  // namespace vorla
