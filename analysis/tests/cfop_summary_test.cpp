/*
 * Tests the averages drawn from reconstructed solves, both per part (cross, F2L, OLL, PLL) and per
 * last-layer case. Two kinds of input feed them: with_step builds a seven-step reconstruction by
 * hand with one timed step, and recorded_solve runs a timed move list through
 * Reconstruction::analyse. The summaries over several solves take pointers, which refs supplies
 * from a list. Reconstructions that lack their last step are passed in to show that they do not
 * count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "analysis/cfop_summary.hpp"
#include "analysis/reconstruction.hpp"
#include "session/solve_time.hpp"

namespace tarvolen {
namespace {

// A complete reconstruction whose only timed step is the last-layer step `kind`: its
// pause ends at `first_ms` and its turns at `end_ms`, after F2L ended at 10,000 ms.
Reconstruction with_step(StepKind kind, std::uint32_t first_ms, std::uint32_t end_ms,
                         std::optional<OllCase> oll, std::optional<PllCase> pll) {
    Reconstruction r{Face::D, {}, oll, pll};
    const StepKind kinds[] = {StepKind::Cross,   StepKind::F2lPair, StepKind::F2lPair,
                              StepKind::F2lPair, StepKind::F2lPair, StepKind::Oll,
                              StepKind::Pll};
    for (int i = 0; i < 7; ++i) {
        Step s;
        s.kind = kinds[i];
        s.pair = (i >= 1 && i <= 4) ? std::uint8_t(i) : 0;
        // Every step starts out empty, ending at 10,000 ms just as the one before it did. Steps
        // after the timed one keep that end too, so the steps do not form one running timeline.
        s.prev_end_ms = s.end_ms = 10'000;
        if (s.kind == kind) {
            s.first_ms = first_ms;
            s.end_ms = end_ms;
            s.moves = parse_moves("R U R'").value();
        }
        r.steps.push_back(s);
    }
    return r;
}

// A quarter of the step is pause: 1200 ms gives a first turn at 10,300 and an end at 11,200, so
// 300 ms of pause and 900 of turning.
Reconstruction oll_step(std::uint32_t time_ms, std::optional<OllCase> oll) {
    return with_step(StepKind::Oll, 10'000 + time_ms / 4, 10'000 + time_ms, oll, PllCase::skip());
}

// The pointers refer into `list`, so the vector passed in must outlive the result; a temporary
// would leave them dangling.
std::vector<const Reconstruction*> refs(const std::vector<Reconstruction>& list) {
    std::vector<const Reconstruction*> out;
    for (const Reconstruction& r : list)
        out.push_back(&r);
    return out;
}

// Cross, four pairs, OLL 45 and the T perm, with pauses of 500 ms before every step but the
// cross and 100 ms between turns.
Reconstruction recorded_solve() {
    const char* segments[] = {"D' F' R2 L",
                              "U' L' U L",
                              "U L U' L'",
                              "U R U' R'",
                              "U' R' U R",
                              "F R U R' U' F'",
                              "R U R' U' R' F R2 U' R' U' R U R' F'"};
    std::vector<TimedMove> moves;
    Moves all;
    std::uint32_t ms = 0;
    for (const char* s : segments) {
        if (!moves.empty()) ms += 500;
        const Moves segment = parse_moves(s).value();
        for (Move m : segment) {
            moves.push_back({ms, m});
            all.push_back(m);
            ms += 100;
        }
        // Takes back the gap added after the last turn, so that the next pause counts from that
        // turn: the cross ends at 300 and the first pair starts at 800.
        ms -= 100;
    }
    return *Reconstruction::analyse(CubieCube::from_moves(all).inverse(), moves);
}

TEST(CfopSummary, PartTotalsOfOneSolve) {
    const Reconstruction r = recorded_solve();
    ASSERT_EQ(r.steps.size(), 7u);
    EXPECT_EQ(case_step_totals(r, 0), (PartTotals{4, 300, 0, 300}));
    // F2L: from the end of the cross to the end of the fourth pair, pauses included.
    EXPECT_EQ(case_step_totals(r, 1), (PartTotals{16, 3200, 2000, 1200}));
    // Part 1 runs from 300 to 3500 ms, with four pauses of 500 and four runs of 300.
    EXPECT_EQ(case_step_totals(r, 1)->time_ms, *r.f2l_ms());
    EXPECT_EQ(case_step_totals(r, 2), (PartTotals{6, 1000, 500, 500}));
    EXPECT_EQ(case_step_totals(r, 3), (PartTotals{14, 1800, 500, 1300}));

    Reconstruction unsolved = r;
    // Removing the PLL step empties even the OLL totals, although the OLL step is still there.
    unsolved.steps.pop_back();
    EXPECT_FALSE(case_step_totals(unsolved, 2).has_value());
}

TEST(CfopSummary, StepTotalsAverageCompleteSolves) {
    EXPECT_FALSE(step_totals({}).has_value());
    const Reconstruction r = recorded_solve();
    Reconstruction unsolved = r;
    unsolved.steps.pop_back();
    const std::vector<const Reconstruction*> only_unsolved{&unsolved};
    EXPECT_FALSE(step_totals(only_unsolved).has_value());

    const std::vector<const Reconstruction*> one{&r, &unsolved};
    const auto rows = step_totals(one);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    // PartRow puts the part first and the moves last, unlike PartTotals, which opens with the
    // moves. The figures are those of `r` alone, as the unsolved one adds nothing to the mean.
    EXPECT_EQ((*rows)[1], (PartRow{1, 3200, 2000, 1200, 16}));
    EXPECT_EQ((*rows)[3], (PartRow{3, 1800, 500, 1300, 14}));

    const std::vector<Reconstruction> two{oll_step(1000, OllCase{3}), oll_step(2000, OllCase{3})};
    const auto means = step_totals(refs(two));
    EXPECT_EQ((*means)[2], (PartRow{2, 1500, 375, 1125, 3}));
    EXPECT_EQ((*means)[0], (PartRow{0, 0, 0, 0, 0}));
}

TEST(CfopSummary, CaseRows) {
    const std::vector<Reconstruction> list{
        oll_step(1200, OllCase{7}),   oll_step(1500, OllCase{7}),  oll_step(900, OllCase{7}),
        oll_step(1200, OllCase{12}),  oll_step(3000, OllCase{57}), oll_step(0, OllCase::skip()),
        oll_step(5000, std::nullopt),  // no case: not counted
    };
    const auto rows = oll_case_times(refs(list));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "57");
    // Rows run from the slowest mean to the fastest. Case 7 averages 1200, 1500 and 900 to the
    // same 1200 as case 12, and 12 is listed first.
    EXPECT_EQ(rows[1], (CaseRow{"12", 1, 1200.0, 300.0, 1200}));
    EXPECT_EQ(rows[2], (CaseRow{"7", 3, 1200.0, 300.0, 900}));
    EXPECT_EQ(rows[3].name, "Skip");
    EXPECT_EQ(rows[3].mean_time_ms, 0.0);

    // A solve that never reached the solved state is left out, although its case is known.
    Reconstruction unsolved = oll_step(9000, OllCase{1});
    unsolved.steps.pop_back();
    const std::vector<const Reconstruction*> only_unsolved{&unsolved};
    EXPECT_TRUE(oll_case_times(only_unsolved).empty());

    const std::vector<Reconstruction> pll{
        with_step(StepKind::Pll, 10'500, 12'000, OllCase{1}, PllCase{"T"}),
        with_step(StepKind::Pll, 10'000, 10'000, OllCase{1}, PllCase::skip()),
        with_step(StepKind::Pll, 10'200, 13'000, OllCase{1}, PllCase{"Aa"}),
        with_step(StepKind::Pll, 10'000, 11'000, OllCase{1}, std::nullopt)};
    const auto pll_rows = pll_case_times(refs(pll));
    ASSERT_EQ(pll_rows.size(), 3u);
    EXPECT_EQ(pll_rows[0], (CaseRow{"Aa", 1, 3000.0, 200.0, 3000}));
    EXPECT_EQ(pll_rows[1], (CaseRow{"T", 1, 2000.0, 500.0, 2000}));
    EXPECT_EQ(pll_rows[2].name, "Skip");
}

// Inconsistent inputs that only a broken caller or table could make.
TEST(CfopSummaryDeathTest, InconsistentInputsStop) {
    Reconstruction seven_crosses{Face::D, std::vector<Step>(7), std::nullopt, std::nullopt};
    const std::vector<const Reconstruction*> list{&seven_crosses};
    // Seven default steps have the right count for a complete solve but hold no F2L pair, so the
    // single part comes back empty and the average over the list stops.
    EXPECT_FALSE(case_step_totals(seven_crosses, 1).has_value());
    EXPECT_DEATH(step_totals(list), "complete reconstructions have every part");
    EXPECT_DEATH(CaseRow::of("7", {}), "at least one");
}

}  // namespace
}  // namespace tarvolen
