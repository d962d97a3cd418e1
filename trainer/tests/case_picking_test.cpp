/*
 * Checks the picker and its weights on hand-built statistics. Exact cases cover small selections,
 * the mean and the bounds of the weight, while long seeded runs cover the ban on repeats and the
 * share each case gets. The last test predicts each pick from a second generator with the same
 * seed, which ties the result to one draw and to the order of the selection.
 */
#include "trainer/case_picking.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "analysis/rng.hpp"

namespace tarvolen {
namespace {

const Case A = Case::oll(21), B = Case::oll(22), C = Case::oll(23), D = Case::oll(24);

// Statistics of `attempts` attempts, `skipped` of them skipped, the others at `mean` ms.
DrillStats stats_of(std::uint64_t attempts, std::uint64_t skipped, std::uint64_t mean) {
    DrillStats s;
    s.attempts = attempts;
    s.skipped = skipped;
    // Keeps attempts equal to skipped plus timed, as DrillStats::add does.
    s.timed_count = attempts - skipped;
    // A multiple of the count, so the mean comes back without rounding.
    s.timed_sum = mean * s.timed_count;
    return s;
}

TEST(CasePicking, SmallSelections) {
    Rng rng{3};
    const CaseStats none;
    EXPECT_EQ(pick_next_case({}, rng, false, none, std::nullopt), std::nullopt);
    const std::vector<Case> one{A};
    const std::uint64_t before = rng.state();
    EXPECT_EQ(pick_next_case(one, rng, true, none, A), A);
    EXPECT_EQ(rng.state(), before);  // nothing drawn
    const std::vector<Case> same_twice{A, A};
    // Both entries equal the previous case, so no candidate is left although the selection holds
    // two.
    EXPECT_EQ(pick_next_case(same_twice, rng, false, none, A), std::nullopt);
    const std::vector<Case> two{A, B};
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(pick_next_case(two, rng, false, none, A), B);
        EXPECT_EQ(pick_next_case(two, rng, true, none, B), A);
    }
}

TEST(CasePicking, NeverTheSameCaseTwiceInARow) {
    Rng rng{17};
    const std::vector<Case> selection = all_cases(CaseKind::Pll);
    // A case that was always skipped weighs 4.0 against 2.0 for the untried ones, so it would be
    // the likeliest to repeat if the previous case were not filtered out.
    CaseStats stats{{Case::pll("T"), stats_of(10, 10, 0)}};
    std::optional<Case> previous;
    for (int i = 0; i < 500; ++i) {
        // Alternates between weighted and even picks, so both follow the same rule on repeats.
        const auto next = pick_next_case(selection, rng, i % 2 == 0, stats, previous);
        ASSERT_TRUE(next.has_value());
        ASSERT_NE(next, previous);
        previous = next;
    }
}

TEST(CasePicking, SeededGeneratorsPickTheSameSequence) {
    Rng a{2025}, b{2025};
    const std::vector<Case> selection = all_cases(CaseKind::Oll);
    CaseStats stats{{A, stats_of(4, 1, 2000)}, {B, stats_of(3, 0, 5000)}};
    std::optional<Case> pa, pb;
    for (int i = 0; i < 100; ++i) {
        // Each sequence feeds on its own previous pick, so both the generator and the filter must
        // agree.
        pa = pick_next_case(selection, a, true, stats, pa);
        pb = pick_next_case(selection, b, true, stats, pb);
        ASSERT_EQ(pa, pb);
    }
}

TEST(CasePicking, MeansAndWeights) {
    const CaseStats stats{
        {A, stats_of(10, 10, 0)},    // always skipped: 2 + 4, capped
        {B, stats_of(10, 5, 3000)},  // half skipped at the median: 1 + 1
        {C, stats_of(4, 0, 1000)},   // a third of the median: (1/3)², raised
        {D, stats_of(4, 0, 6000)},   // twice the median: 4
    };
    EXPECT_EQ(case_mean_time(stats, A), std::nullopt);
    EXPECT_EQ(case_mean_time(stats, C), 1000u);
    EXPECT_EQ(case_mean_time(stats, Case::oll(1)), std::nullopt);
    EXPECT_EQ(case_weight(stats, A, 3000.0), 4.0);
    EXPECT_EQ(case_weight(stats, B, 3000.0), 2.0);
    EXPECT_EQ(case_weight(stats, C, 3000.0), 0.25);
    EXPECT_EQ(case_weight(stats, D, 3000.0), 4.0);
    EXPECT_EQ(case_weight(stats, Case::oll(1), 3000.0), 2.0);
    // Without a median the slowness stays 1, and the skip share adds 2 × 5/10.
    EXPECT_EQ(case_weight(stats, B, std::nullopt), 2.0);
    // A zero median is treated like none, which avoids dividing by it.
    EXPECT_EQ(case_weight(stats, B, 0.0), 2.0);
    // (2000/3000)² lies within the bounds, so this shows the square itself and not a clamped
    // value.
    EXPECT_NEAR(case_weight({{C, stats_of(4, 0, 2000)}}, C, 3000.0), 4.0 / 9.0, 1e-12);
    EXPECT_EQ(case_weight({}, C, 3000.0), 2.0);
    // An entry with no attempts counts as untried, just like a missing one.
    EXPECT_EQ(case_weight({{C, DrillStats{}}}, C, 3000.0), 2.0);
}

// How often each case is picked from `selection` in `draws` picks without a previous case.
std::map<std::string, int> frequencies(const std::vector<Case>& selection, const CaseStats& stats,
                                       bool focus, int draws) {
    // The fixed seed makes the counts repeatable from run to run.
    Rng rng{8};
    std::map<std::string, int> count;
    for (int i = 0; i < draws; ++i)
        ++count[pick_next_case(selection, rng, focus, stats, std::nullopt)->name()];
    return count;
}

TEST(CasePicking, FocusOnSlowFollowsTheWeights) {
    // Means 3000, 1000, 2000, 4000: upper median 3000. Weights 1, 0.25, 4/9, 16/9.
    const CaseStats stats{{A, stats_of(5, 0, 3000)},
                          {B, stats_of(5, 0, 1000)},
                          {C, stats_of(5, 0, 2000)},
                          {D, stats_of(5, 0, 4000)}};
    const std::vector<Case> selection{A, B, C, D};
    // About 3.47, so the expected shares are roughly 0.288 for A, 0.072 for B and 0.512 for D.
    // With 20000 draws the standard deviation of a share is at most about 0.0035, well inside the
    // tolerance of 0.015.
    const double sum = 1.0 + 0.25 + 4.0 / 9 + 16.0 / 9;
    const auto count = frequencies(selection, stats, true, 20000);
    EXPECT_NEAR(count.at("21") / 20000.0, 1.0 / sum, 0.015);
    EXPECT_NEAR(count.at("22") / 20000.0, 0.25 / sum, 0.015);
    EXPECT_NEAR(count.at("24") / 20000.0, (16.0 / 9) / sum, 0.015);

    // Without focus, or with focus and no statistics, every case is equally likely.
    for (bool focus : {false, true}) {
        // With focus and empty statistics each case weighs 2.0, and 2 of 8 is again a quarter.
        const auto even = frequencies(selection, focus ? CaseStats{} : stats, focus, 20000);
        for (const auto& [name, n] : even)
            EXPECT_NEAR(n / 20000.0, 0.25, 0.015) << name;
    }
}

TEST(CasePicking, TheWalkPicksTheFirstWeightAboveTheTarget) {
    // Weights 1, 2 (untried), 1: u below 0.25 picks A, below 0.75 B, else C.
    const CaseStats stats{{A, stats_of(5, 0, 3000)}, {C, stats_of(5, 0, 3000)}};
    const std::vector<Case> selection{A, B, C};
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        // The copy reveals the number that the picker is about to draw.
        Rng rng{seed}, copy{seed};
        const double u = copy.unit();
        // The weights sum to 4, so the target is 4u. At exactly 1.0 the pick is B, because a
        // weight must be strictly above the target.
        const Case expected = u * 4.0 < 1.0 ? A : u * 4.0 < 3.0 ? B : C;
        EXPECT_EQ(pick_next_case(selection, rng, true, stats, std::nullopt), expected) << u;
        // Equal states show that a weighted pick takes exactly one draw.
        EXPECT_EQ(rng.state(), copy.state());
    }
}

}  // namespace
}  // namespace tarvolen
