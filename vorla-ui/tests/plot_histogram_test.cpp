/*
 * Tests how values are sorted into bins and how the result becomes a chart series. A Bins rule
 * (automatic, count, width or explicit edges) is checked first, values that are not finite are
 * left out, and then edges are laid out and values counted. Bins include their low edge but not
 * their high one, except that the last bin also takes a value equal to the final edge. Aligned
 * bins start at multiples of the width; spans too wide for that fall back to evenly divided edges.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "vorla-ui/plot/histogram.hpp"
#include "vorla-ui/plot/series.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using ::testing::HasSubstr;

using testing::nan;
using testing::inf;

std::vector<double> one_to(int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1.0);
    return v;
}

// For 1 to 100, Sturges gives 99 / (log2(100) + 1), about 13, and Freedman–Diaconis 2 x 49.5 /
// 100^(1/3), about 21. The narrower one rounds to 10. The bin from 0 to 10 holds only 1 to 9, and
// 100 opens an eleventh bin of its own.
TEST(Histogram, AutoWidthIsTheNarrowerRuleRounded) {
    const Histogram hundred = histogram(one_to(100), Bins::Auto{});
    std::vector<double> edges;
    for (int i = 0; i <= 11; ++i) edges.push_back(10.0 * i);
    EXPECT_EQ(hundred.edges, edges);
    EXPECT_EQ(hundred.counts, (std::vector<std::uint64_t>{9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 1}));

    // Freedman–Diaconis (2.75) is below Sturges (25.1) here and rounds to 2.
    const Histogram skewed = histogram(std::vector<double>{10, 11, 12, 13, 14, 100}, Bins::Auto{});
    // From 10 in steps of 2, the value 100 is the low edge of bin 46, so the edges run on to 102.
    ASSERT_EQ(skewed.counts.size(), 46u);
    EXPECT_EQ(skewed.edges.front(), 10);
    EXPECT_EQ(skewed.edges.back(), 102);
    EXPECT_EQ(std::vector<std::uint64_t>(skewed.counts.begin(), skewed.counts.begin() + 4),
              (std::vector<std::uint64_t>{2, 2, 1, 0}));
    EXPECT_EQ(skewed.counts.back(), 1u);
    EXPECT_EQ(std::accumulate(skewed.counts.begin(), skewed.counts.end(), std::uint64_t{0}), 6u);
}

// Kept sorted, values give the automatic histogram the whole list gives: random lists of
// narrow and wide spreads, ties, far outliers and spans too wide for aligned bins.
TEST(Histogram, SortedValuesGiveTheAutomaticHistogram) {
    std::mt19937 rng(5);
    const std::vector<std::vector<double>> fixed = {
        {}, {7}, {3, 3, 3}, {1, 2}, {10, 11, 12, 13, 14, 100}, {-1e308, 1e308}, {-1e308, 0, 5, 1e308}};
    std::vector<std::vector<double>> lists = fixed;
    for (int round = 0; round < 300; ++round) {
        std::vector<double> values(rng() % 400);
        // Values are rounded down to thousandths, so a spread of 0.01 leaves about ten different
        // ones and many ties.
        const double spread = round % 3 == 0 ? 0.01 : 20.0;
        for (double& v : values) {
            v = 8.0 + std::floor(std::uniform_real_distribution<double>(0, spread)(rng) * 1000) / 1000;
            if (rng() % 50 == 0) v = 4294967.295;  // the slowest time a solve can have
        }
        lists.push_back(std::move(values));
    }
    for (std::vector<double>& values : lists) {
        // The sorted form relies on ascending input, while histogram gets the same list without
        // needing the order.
        std::sort(values.begin(), values.end());
        SCOPED_TRACE(::testing::Message() << values.size() << " values from " << (values.empty() ? 0 : values[0]));
        EXPECT_EQ(auto_histogram_of_sorted(values), histogram(values, Bins::Auto{}));
    }
    // Here an infinite value stops the process, where histogram would skip it.
    EXPECT_DEATH(auto_histogram_of_sorted(std::vector<double>{1, inf}), "the values are finite");
}

// Equal values have no span to divide, so one bin is centred on them. It reaches 5% of the value
// each way but at least 0.5: 100 gives 95 to 105, while 5 would give only 0.25 and gets 4.5 to
// 5.5. Explicit edges are not in the list because they are used as given.
TEST(Histogram, EqualValuesMakeOneBinForEveryRuleButEdges) {
    for (const Bins& bins : {Bins(Bins::Auto{}), Bins(Bins::Count{7}), Bins(Bins::Width{0.1})}) {
        EXPECT_EQ(histogram(std::vector<double>{5, 5, 5}, bins), (Histogram{{4.5, 5.5}, {3}}));
        EXPECT_EQ(histogram(std::vector<double>{0, 0}, bins), (Histogram{{-0.5, 0.5}, {2}}));
        EXPECT_EQ(histogram(std::vector<double>{100, nan, 100}, bins), (Histogram{{95, 105}, {2}}));
    }
}

// A count of 0 is raised to one bin and a count of 20000 cut to 10000. With three bins over 1 to
// 4, the value 4 equals the final edge and joins 3 in the last bin. Width bins start at a multiple
// of the width at or below the least value, so -0.5 with width 1 starts at -1.
TEST(Histogram, CountAndWidthRules) {
    const std::vector<double> four{1, 2, 3, 4};
    EXPECT_EQ(histogram(four, Bins::Count{0}), (Histogram{{1, 4}, {4}}));
    EXPECT_EQ(histogram(four, Bins::Count{3}), (Histogram{{1, 2, 3, 4}, {1, 1, 2}}));
    EXPECT_EQ(histogram(four, Bins::Count{20000}).counts.size(), 10000u);
    EXPECT_EQ(histogram(std::vector<double>{0.5, 1.5, 2.5}, Bins::Width{1}), (Histogram{{0, 1, 2, 3}, {1, 1, 1}}));
    EXPECT_EQ(histogram(std::vector<double>{-0.5, 0.5}, Bins::Width{1}), (Histogram{{-1, 0, 1}, {1, 1}}));

    // About 3e12 bins on the first pass: the width grows to the least width, 0.0005.
    const Histogram fine = histogram(std::vector<double>{0, 3}, Bins::Width{1e-12});
    // 3 / 0.0005 is 6000 bins, and the value 3 sits on the next low edge, which adds one more.
    ASSERT_EQ(fine.counts.size(), 6001u);
    EXPECT_EQ(fine.edges.front(), 0);
    EXPECT_DOUBLE_EQ(fine.edges[1], 0.0005);
    EXPECT_EQ(fine.counts.front(), 1u);
    EXPECT_EQ(fine.counts.back(), 1u);
    // A width so small that the bin count is not finite lays out no aligned bins.
    EXPECT_EQ(histogram(std::vector<double>{0, 3}, Bins::Width{5e-324}), (Histogram{{0, 1.5, 3}, {1, 1}}));
}

// Values outside the edges are not counted, nor is NaN, and 3 falls in the closed last bin with 2.
// With no values at all the given edges stay and their counts are zero.
TEST(Histogram, ExplicitEdges) {
    EXPECT_EQ(histogram(std::vector<double>{0, 1, 2, 3, 10, nan, -1}, Bins::Edges{{0, 1, 2, 3}}),
              (Histogram{{0, 1, 2, 3}, {1, 1, 2}}));
    EXPECT_EQ(histogram(std::vector<double>{}, Bins::Edges{{0, 1}}), (Histogram{{0, 1}, {0}}));
}

// The distance from -1e308 to 1e308 is more than a double can hold, so it becomes infinite. The
// even edges must still come out finite, with both ends exact.
TEST(Histogram, SpansThatOverflowFallBackToEvenEdges) {
    EXPECT_EQ(histogram(std::vector<double>{-1e308, 1e308}, Bins::Auto{}), (Histogram{{-1e308, 0, 1e308}, {1, 1}}));
    const Histogram four = histogram(std::vector<double>{-1e308, 1e308, 1e308}, Bins::Count{4});
    ASSERT_EQ(four.edges.size(), 5u);
    EXPECT_EQ(four.edges.front(), -1e308);
    EXPECT_EQ(four.edges.back(), 1e308);
    EXPECT_EQ(four.counts, (std::vector<std::uint64_t>{1, 0, 0, 2}));
}

TEST(Histogram, NoFiniteValuesGiveNothing) {
    EXPECT_EQ(histogram(std::vector<double>{nan, inf, -inf}, Bins::Auto{}), Histogram{});
    EXPECT_EQ(histogram(std::vector<double>{}, Bins::Count{3}), Histogram{});
    const Series empty = Series::histogram("times", std::vector<double>{nan}, Bins::Auto{});
    EXPECT_EQ(empty.kind, SeriesKind::HistogramBars);
    EXPECT_TRUE(empty.xs->empty());
    EXPECT_TRUE(empty.ys->empty());
}

// Three bins have four edges, and a Series must have as many ys as xs, so a zero is added after
// the last count.
TEST(Histogram, SeriesHasEdgesAndCountsWithATrailingZero) {
    const Series s = Series::histogram("times", std::vector<double>{1, 2, 3, 4}, Bins::Count{3});
    EXPECT_EQ(s.name, "times");
    EXPECT_EQ(s.kind, SeriesKind::HistogramBars);
    EXPECT_EQ(*s.xs, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(*s.ys, (std::vector<double>{1, 1, 2, 0}));
}

// A rule is checked before the values are looked at, so a bad one stops the process even for an
// empty list. Edges fail when two are equal, when there is only one, when one is infinite or when
// they descend.
TEST(Histogram, BadRulesStop) {
    EXPECT_DEATH(histogram(std::vector<double>{}, Bins::Edges{{0, 1, 1}}),
                 HasSubstr("Bins::Edges: at least two edges, finite and ascending: [0.0, 1.0, 1.0]"));
    EXPECT_DEATH(histogram(std::vector<double>{1}, Bins::Edges{{2.5}}),
                 HasSubstr("Bins::Edges: at least two edges, finite and ascending: [2.5]"));
    EXPECT_DEATH(histogram(std::vector<double>{1}, Bins::Edges{{0, inf}}),
                 HasSubstr("Bins::Edges: at least two edges, finite and ascending: [0.0, inf]"));
    EXPECT_DEATH(histogram(std::vector<double>{1}, Bins::Edges{{3, -1e300}}),
                 HasSubstr("ascending: [3.0, -1e300]"));
    for (const auto& [width, text] : {std::pair{0.0, "0"}, {-1.0, "-1"}, {inf, "inf"}, {nan, "NaN"}}) {
        EXPECT_DEATH(histogram(std::vector<double>{}, Bins::Width{width}),
                     HasSubstr(std::string("Bins::Width: the width must be a number above zero, not ") + text));
    }
}

// A fraction f falls at position f x (n - 1) of the sorted values: 0.25 x 3 = 0.75 lies between 1
// and 2 and gives 1.75. Fractions below 0 or above 1 are clamped to the ends, and a NaN fraction
// gives the lowest value. An empty list stops the process.
TEST(Quantiles, InterpolatesOrderStatistics) {
    std::vector<double> values{3, 1, 2, 4};
    const double fractions[] = {0.25, 0.75, -1, 2, 0.5, nan};
    EXPECT_EQ(quantiles(values, fractions), (std::vector<double>{1.75, 3.25, 1, 4, 2.5, 1}));
    std::vector<double> one{7};
    EXPECT_EQ(quantiles(one, fractions), (std::vector<double>(6, 7.0)));
    // The total order puts a NaN after every number.
    std::vector<double> with_nan{nan, 3, 1, 2};
    const double low_and_middle[] = {0, 0.5};
    EXPECT_EQ(quantiles(with_nan, low_and_middle), (std::vector<double>{1, 2.5}));
    std::vector<double> none;
    const double lowest[] = {0};
    EXPECT_DEATH(quantiles(none, lowest), HasSubstr("quantiles: at least one value"));
}

// A layout is the first edge, the width and the number of bins. For -3 to -1 with width 2 it
// starts at -4, and two bins reach 0. If the number of bins overflows there is no layout, which
// leads histogram to its even edges.
TEST(BinLayout, AlignsAndWidens) {
    EXPECT_EQ(bin_layout(0.5, 2.5, 1), (BinLayout{0, 1, 3}));
    EXPECT_EQ(bin_layout(-3, -1, 2), (BinLayout{-4, 2, 2}));
    EXPECT_EQ(bin_layout(0, 1e308, 1e-300), std::nullopt);
    EXPECT_EQ(Bins::even_edges(1, 2, 2), (std::vector<double>{1, 1.5, 2}));
    EXPECT_EQ(Bins::width_edges(-1, 0.5, 2), (std::vector<double>{-1, -0.5, 0}));
    EXPECT_EQ(finite_values(std::vector<double>{1, nan, -inf, 2}), (std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace vorla
