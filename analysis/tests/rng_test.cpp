/*
 * Checks that equal seeds repeat a sequence, how the narrower draws derive from next, and that
 * uniform and unit keep to their ranges; fixed seeds make the statistical bounds repeatable.
 */
#include "analysis/rng.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tarvolen {
namespace {

TEST(Rng, SameSeedSameSequence) {
    Rng a{42}, b{42}, c{43};
    bool differs = false;
    for (int i = 0; i < 16; ++i) {
        const std::uint64_t x = a.next();
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Rng, QuarterIsTheTopBitsOfTheLowWord) {
    Rng a{7}, b{7};
    // Two bits remain, so a quarter is 0 to 3: a low word of 0xC0000000 gives 3.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(a.next_quarter(), static_cast<std::uint32_t>(b.next()) >> 30);
}

TEST(Rng, PairIsTwoQuartersInDrawOrder) {
    Rng a{11}, b{11};
    for (int i = 0; i < 16; ++i) {
        const auto [first, second] = a.next_pair();
        EXPECT_EQ(first, b.next_quarter());
        EXPECT_EQ(second, b.next_quarter());
    }
    // Equal states show that a pair uses up exactly two quarter draws.
    EXPECT_EQ(a.state(), b.state());
}

TEST(Rng, UniformCoversItsRangeOnly) {
    Rng rng{1};
    std::array<int, 5> seen{};
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t v = rng.uniform(8, 12);
        ASSERT_GE(v, 8u);
        ASSERT_LE(v, 12u);
        ++seen[v - 8];
    }
    // 2000 draws over 5 values average 400 each; 300 leaves room for chance.
    for (int count : seen)
        EXPECT_GT(count, 300);
    EXPECT_EQ(rng.uniform(5, 5), 5u);
    for (int i = 0; i < 100; ++i)
        ASSERT_LE(rng.uniform(0, 21), 21u);
}

TEST(Rng, UnitStaysBelowOne) {
    Rng rng{99};
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = rng.unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
}  // namespace tarvolen
