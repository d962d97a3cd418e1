/*
 * Checks how plotted outlines are cut to a rectangle: clip_polygon gives back one outline,
 * clip_polyline a list of separate runs, and both drop points with a non-finite coordinate. Apart
 * from the comb, the cases share one 10 by 10 box whose bounds count as inside. Vertices are
 * compared exactly and in order, so the inputs are chosen to cross the bounds at values a float
 * holds exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vorla-ui/plot/shape.hpp"
#include "vorla-ui/tests/test_values.hpp"

namespace vorla {
namespace {

using testing::nan;
using testing::inf;

const ClipRect box{0, 0, 10, 10};

using Points = std::vector<ShapePoint>;

TEST(ClipPolygon, InsideUnchangedOutsideEmpty) {
    const std::vector<PlotPoint> inside{{1, 1}, {9, 1}, {5, 9}};
    EXPECT_EQ(clip_polygon(inside, box), (Points{{1, 1}, {9, 1}, {5, 9}}));
    const std::vector<PlotPoint> on_edges{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(clip_polygon(on_edges, box), (Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_TRUE(clip_polygon(std::vector<PlotPoint>{{11, 1}, {20, 1}, {15, 9}}, box).empty());
    EXPECT_TRUE(clip_polygon(std::vector<PlotPoint>{}, box).empty());
    EXPECT_TRUE(clip_polygon(std::vector<PlotPoint>{{nan, 1}, {inf, 2}}, box).empty());
}

TEST(ClipPolygon, CutsAtTheBoundsExactly) {
    // A square from -5 to 5 keeps its quarter inside.
    const std::vector<PlotPoint> square{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    EXPECT_EQ(clip_polygon(square, box), (Points{{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
    // A vertex with a non-finite coordinate is dropped before clipping.
    const std::vector<PlotPoint> with_nan{{1, 1}, {nan, 5}, {9, 1}, {5, 9}, {3, inf}};
    EXPECT_EQ(clip_polygon(with_nan, box), (Points{{1, 1}, {9, 1}, {5, 9}}));
    // Coordinates far outside never reach the result.
    const std::vector<PlotPoint> huge{{-1e300, -1e300}, {1e300, -1e300}, {0, 1e300}};
    for (const ShapePoint& p : clip_polygon(huge, box)) {
        EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10) << p.x << "," << p.y;
    }
}

TEST(ClipPolygon, ConcaveCombGainsAVertexPerCrossing) {
    // Ten pointed teeth from y = 2 up to y = 20, cut at y = 10: each tip becomes two
    // crossings, more than the four vertices a pass adds to a convex shape.
    std::vector<PlotPoint> comb{{0, -5}, {0, 2}};
    // Each tooth adds a tip and a valley, so the comb has 2 + 20 + 1 = 23 vertices. Clipping turns
    // the ten tips into twenty crossings and the two feet into (0, 0) and (10, 0), which gives 33,
    // above the 27 asked for below.
    for (int tooth = 0; tooth < 10; ++tooth) {
        comb.push_back({tooth + 0.5, 20});
        comb.push_back({tooth + 1.0, 2});
    }
    comb.push_back({10, -5});
    // Wider than the comb on both sides, so just the top and bottom bounds cut it.
    const ClipRect rect{-1, 0, 11, 10};
    const Points clipped = clip_polygon(comb, rect);
    EXPECT_GT(clipped.size(), comb.size() + 4);
    for (const ShapePoint& p : clipped) {
        ASSERT_TRUE(p.x >= -1 && p.x <= 11 && p.y >= 0 && p.y <= 10) << p.x << "," << p.y;
    }
    std::size_t on_top = 0;
    for (const ShapePoint& p : clipped) on_top += p.y == 10 ? 1 : 0;
    EXPECT_EQ(on_top, 20u);
}

TEST(ClipPolyline, RunsAndSplits) {
    struct Case {
        const char* what;
        std::vector<PlotPoint> points;
        std::vector<Points> runs;
    };
    for (const Case& c : {
             // A run needs two points, so a lone one vanishes. The diagonal follows y = x + 15 and
             // is already at 15 when it reaches x = 0, so it misses the box. The line coming back
             // from (5, 15) to (8, 5) meets y = 10 halfway, at x = 6.5.
             Case{"inside", {{1, 1}, {2, 2}, {3, 1}}, {{{1, 1}, {2, 2}, {3, 1}}}},
             {"a NaN in the middle", {{1, 1}, {2, 2}, {nan, 3}, {4, 4}, {5, 5}}, {{{1, 1}, {2, 2}}, {{4, 4}, {5, 5}}}},
             {"a lone point between NaNs", {{1, 1}, {nan, 0}, {5, 5}, {0, nan}, {6, 6}, {7, 7}}, {{{6, 6}, {7, 7}}}},
             {"outside to outside", {{-5, 5}, {15, 5}}, {{{0, 5}, {10, 5}}}},
             {"diagonal through a corner region", {{-10, 5}, {5, 20}}, {}},
             {"leaves and comes back", {{5, 5}, {5, 15}, {8, 5}}, {{{5, 5}, {5, 10}}, {{6.5, 10}, {8, 5}}}},
             {"enters", {{-5, 5}, {5, 5}, {6, 6}}, {{{0, 5}, {5, 5}, {6, 6}}}},
             {"vertical on x minimum", {{0, 2}, {0, 8}}, {{{0, 2}, {0, 8}}}},
             {"horizontal on y maximum", {{2, 10}, {8, 10}}, {{{2, 10}, {8, 10}}}},
             {"vertical left of the box", {{-1, 2}, {-1, 8}}, {}},
             {"infinite jump", {{1, 1}, {1e308, 1}, {-1e308, 1}}, {{{1, 1}, {10, 1}}}},
             {"one point", {{1, 1}}, {}},
         }) {
        EXPECT_EQ(clip_polyline(c.points, box), c.runs) << c.what;
    }
}

TEST(ShapeHelpers, FinitePairsAndSegments) {
    const std::vector<PlotPoint> points{{1, 2}, {nan, 1}, {3, -inf}, {0.1, 4}};
    // One bad coordinate drops the whole pair, and the order of the others stays.
    EXPECT_EQ(finite_pairs(points), (std::vector<PlotPoint>{{1, 2}, {0.1, 4}}));
    // The double 0.1 comes out rounded to float.
    EXPECT_EQ(shape_segments(std::vector<PlotPoint>{{0.1, 4}}), (Points{{0.1f, 4.0f}}));
}

}  // namespace
}  // namespace vorla
