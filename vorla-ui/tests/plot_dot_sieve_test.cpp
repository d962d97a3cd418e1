/*
 * Tests the sieve that leaves out scatter dots hidden under others before they are painted. Each
 * use follows the same order: clear the sieve, add the dots, then sift them for a radius, an
 * opacity and an area, which returns a span of the dots kept. The tests check when dots may be
 * dropped at all, and that a reused sieve gives the same answer as a fresh one without allocating
 * or repeating work.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "vorla-ui/plot/dot_sieve.hpp"
#include "vorla-ui/tests/allocation_count.hpp"

namespace vorla {
namespace {

constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
const Rect plot{10, 20, 400, 200};

// Copies the span into a vector, so the result can still be compared after the sieve is cleared
// and used again.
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
    // A fixed seed gives the same dots on each call. The heights are clamped to top + 119, so no
    // stray value of the normal distribution leaves the band.
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> x(left, left + 300.0f);
    std::normal_distribution<float> y(top + 60.0f, 15.0f);
    std::vector<Point> dots(count);
    for (Point& dot : dots)
        dot = Point{x(random), std::clamp(y(random), top, top + 119.0f)};
    return dots;
}

TEST(DotSieve, DropsOnlyOpaqueDotsThatOthersPaintOver) {
    // A block of one dot a pixel, 12 x 12, whose inner dots the outer ones paint over.
    std::vector<Point> block;
    for (int column = 0; column < 12; ++column)
        for (int row = 0; row < 12; ++row)
            block.push_back(Point{100.3f + float(column), 50.6f + float(row)});
    struct Case {
        const char* what;
        std::vector<Point> dots;
        float radius;
        bool opaque;
        Rect area;
        bool drops;
    };
    const std::vector<Case> cases{
        {"opaque", block, 3.0f, true, plot, true},
        {"larger", block, 5.0f, true, plot, true},
        {"translucent", block, 3.0f, false, plot, false},
        {"no radius", block, 0.0f, true, plot, false},
        {"radius not a number", block, not_a_number, true, plot, false},
        {"radius past 64", block, 65.0f, true, plot, false},
        {"radius of a pixel: no opaque core", block, 1.0f, true, plot, false},
        {"centred outside the area", block, 3.0f, true, Rect{300, 300, 100, 100}, false},
        {"two alone on one pixel", {{100.2f, 50.1f}, {100.4f, 49.8f}}, 3.0f, true, plot, false},
        {"not a number", {{not_a_number, not_a_number}, {not_a_number, not_a_number}, {not_a_number, not_a_number}}, 3.0f, true, plot, false},
    };
    // One sieve serves all the cases in turn, so anything left over from an earlier case would
    // show as a wrong count in a later one.
    DotSieve sieve;
    for (const Case& c : cases) {
        const std::vector<Point> kept = sifted(sieve, c.dots, c.radius, c.opaque, c.area);
        if (c.drops) {
            // 144 dots x 3 / 4 is 108, so at least 37 must go.
            EXPECT_LT(kept.size(), c.dots.size() * 3 / 4) << c.what;
            // The corners have nothing beyond them.
            for (const Point corner : {block.front(), block.back()})
                EXPECT_NE(std::ranges::find(kept, corner), kept.end()) << c.what;
        } else {
            // If any condition for hiding fails, the whole list comes back, even dots that share a
            // pixel or have no position.
            EXPECT_EQ(kept.size(), c.dots.size()) << c.what;
        }
    }
}

TEST(DotSieve, AReusedSieveAnswersAsAFreshOneAndAllocatesNothing) {
    const std::vector<Point> first = band(20000, 20, 40, 1);
    const std::vector<Point> second = band(20000, 60, 60, 2);
    DotSieve fresh;
    const std::vector<Point> expected = sifted(fresh, second);
    // Makes sure the comparison below means something: fewer than 5000 of the 20000 dots may
    // remain.
    ASSERT_LT(expected.size(), second.size() / 4);

    // Larger and smaller areas and radii before: whatever they left in the grid is gone.
    DotSieve reused;
    sifted(reused, first);
    sifted(reused, first, 6.0f, true, Rect{0, 0, 800, 400});
    sifted(reused, second, 1.0f);
    sifted(reused, second, 3.0f, true, Rect{50, 50, 320, 140});
    const std::uint64_t sifts = reused.sifts();
    // Counting starts only after the calls above have grown the sieve's buffers. The loop calls
    // the sieve directly because the vector that sifted returns would itself be counted.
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
