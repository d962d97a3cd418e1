#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "vorla-ui/plot/dot_sieve.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace vorla {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
const Rect plot{10, 20, 400, 200};

std::vector<Point> sifted(DotSieve& sieve, const std::vector<Point>& dots, float radius = 3.0f,
                          bool opaque = true, const Rect& area = plot) {
    sieve.clear();
    for (const Point& dot : dots)
        sieve.add(dot);
    const std::span<const Point> kept = sieve.sift(0, radius, opaque, area);
    return {kept.begin(), kept.end()};
}

// A band of dots with many on one pixel, as a long session of solve times gives.
std::vector<Point> band(std::size_t count, float left, float top, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> x(left, left + 300.0f);
    std::normal_distribution<float> y(top + 60.0f, 15.0f);
    std::vector<Point> dots(count);
    for (Point& dot : dots)
        dot = Point{x(random), std::clamp(y(random), top, top + 119.0f)};
    return dots;
}

TEST(DotSieve, KeepsEveryDotWhereItCannotTell) {
    // Two dots on one pixel, the first of them only kept by a sieve that applies.
    const std::vector<Point> twins{{100.2f, 50.1f}, {100.4f, 49.8f}};
    struct Case {
        const char* what;
        std::vector<Point> dots;
        float radius;
        bool opaque;
        std::size_t kept;
    };
    const std::vector<Case> cases{
        {"opaque", twins, 3.0f, true, 1},
        {"translucent", twins, 3.0f, false, 2},
        {"no radius", twins, 0.0f, true, 2},
        {"radius not a number", twins, nan, true, 2},
        {"radius past 64", twins, 65.0f, true, 2},
        {"radius of a pixel: no opaque core, only same-pixel dots go", twins, 1.0f, true, 1},
        {"outside the area", {{5.2f, 50.1f}, {5.4f, 49.8f}}, 3.0f, true, 2},
        {"not a number", {{nan, nan}, {nan, nan}}, 3.0f, true, 2},
        {"one dot", {{100.2f, 50.1f}}, 3.0f, true, 1},
    };
    DotSieve sieve;
    for (const Case& c : cases)
        EXPECT_EQ(sifted(sieve, c.dots, c.radius, c.opaque).size(), c.kept) << c.what;
}

TEST(DotSieve, AReusedSieveAnswersAsAFreshOneAndAllocatesNothing) {
    const std::vector<Point> first = band(20000, 20, 40, 1);
    const std::vector<Point> second = band(20000, 60, 60, 2);
    DotSieve fresh;
    const std::vector<Point> expected = sifted(fresh, second);
    ASSERT_LT(expected.size(), second.size() / 4);

    // Larger and smaller areas and radii before: whatever they left in the grid is gone.
    DotSieve reused;
    sifted(reused, first);
    sifted(reused, first, 6.0f, true, Rect{0, 0, 800, 400});
    sifted(reused, second, 1.0f);
    sifted(reused, second, 3.0f, true, Rect{50, 50, 320, 140});
    const std::uint64_t sifts = reused.sifts();
    test::start_counting_allocations();
    std::span<const Point> kept;
    for (int round = 0; round < 2; ++round) {
        reused.clear();
        for (const Point& dot : second)
            reused.add(dot);
        kept = reused.sift(0, 3.0f, true, plot);
    }
    EXPECT_EQ(test::stop_counting_allocations(), 0);
    EXPECT_EQ(std::vector<Point>(kept.begin(), kept.end()), expected);
    // The second round was the first again, answered from memory.
    EXPECT_EQ(reused.sifts(), sifts + 1);
}

}  // namespace
}  // namespace vorla
