/*
 * Checks that random cube states are drawn uniformly. random_below is tested with scripted bits,
 * whereas random_solvable_state is sampled from seeded generators and its coordinates are compared
 * with equal frequencies. The fixed seeds make the statistical tests repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cube-core/two_phase/coordinates.hpp"
#include "cube-core/two_phase/random_state.hpp"

namespace tarvolen::two_phase {
namespace {

TEST(RandomBelow, RejectsTheBiasedTopOfTheRange) {
    // 2^64 - 1 is in the incomplete last block for a bound of 3 and is drawn again.
    std::vector<std::uint64_t> bits{UINT64_MAX, UINT64_MAX - 1, 7};
    // next counts the values used, which shows whether a draw was rejected.
    std::size_t next = 0;
    const RandomSource fake = [&] { return bits[next++]; };
    // 2^64 leaves remainder 1 on division by 3, so just the top value is rejected. The second
    // value is accepted, after two draws in all.
    EXPECT_EQ(random_below(fake, 3), (UINT64_MAX - 1) % 3);
    EXPECT_EQ(next, 2u);
    // The third value is 7, and 7 % 3 is 1.
    EXPECT_EQ(random_below(fake, 3), 1u);
    EXPECT_EQ(random_below([] { return std::uint64_t{12345}; }, 1), 0u);
}

// Pearson's statistic of `counts` against equal expectations.
double chi_square(const std::vector<int>& counts, int samples) {
    // With 60000 samples in 1680 bins, about 35.7 are expected in each.
    const double expected = static_cast<double>(samples) / static_cast<double>(counts.size());
    double sum = 0;
    for (int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

TEST(RandomState, CoordinatesAreUniformAndParitiesMatch) {
    std::mt19937_64 rng(31);
    const RandomSource random = [&rng] { return rng(); };
    constexpr int samples = 60000;
    struct Histogram {
        const char* name;
        std::vector<int> counts;
    };
    // The permutations have too many ranks for one bin each (12! for the edges), so neighbouring
    // ranks share a bin.
    Histogram twists{"twist", std::vector<int>(twist_count)},
        flips{"flip", std::vector<int>(flip_count)}, slices{"slice", std::vector<int>(slice_count)},
        corners{"corner permutation", std::vector<int>(1680)},
        edges{"edge permutation", std::vector<int>(1980)};
    for (int i = 0; i < samples; ++i) {
        const CubieCube c = random_solvable_state(random);
        ASSERT_TRUE(c.is_solvable());
        // A quarter turn cycles four corners and four edges, changing both parities together, so
        // they agree in every solvable state.
        ASSERT_EQ(permutation_parity(c.cp), permutation_parity(c.ep));
        ++twists.counts[twist(c)];
        ++flips.counts[flip(c)];
        ++slices.counts[slice(c)];
        ++corners.counts[permutation_rank(c.cp) / 24];    // 40320 / 1680 ranks a bin
        ++edges.counts[permutation_rank(c.ep) / 241920];  // 12! / 1980 ranks a bin
    }
    for (const Histogram* h : {&twists, &flips, &slices, &corners, &edges}) {
        // Mean df and standard deviation sqrt(2 df); four deviations fail a fair source
        // about once in 30,000 seeds.
        const double df = static_cast<double>(h->counts.size() - 1);
        // For 1680 bins, df is 1679 and the limit about 1911.
        EXPECT_LT(chi_square(h->counts, samples), df + 4 * std::sqrt(2 * df)) << h->name;
    }
}

TEST(RandomState, EveryCornerPermutationParityOccurs) {
    std::mt19937_64 rng(8);
    const RandomSource random = [&rng] { return rng(); };
    int odd = 0;
    for (int i = 0; i < 2000; ++i)
        odd += permutation_parity(random_solvable_state(random).cp);
    // About 1000 of the 2000 draws should be odd, with a standard deviation near 22, so the margin
    // of 100 is over four deviations.
    EXPECT_GT(odd, 900);
    EXPECT_LT(odd, 1100);
}

}  // namespace
}  // namespace tarvolen::two_phase
