#include "trainer/drill_result.hpp"

#include <gtest/gtest.h>

namespace tarvolen {
namespace {

DrillResult result(Case c, std::optional<std::uint32_t> recognition,
                   std::optional<std::uint32_t> execution, bool skipped = false) {
    return DrillResult{{}, recognition, execution, c, skipped};
}

TEST(DrillResult, TotalsByKind) {
    EXPECT_EQ(result(Case::cross(5), 900, 2100).total_ms(), 2100u);
    EXPECT_EQ(result(Case::oll(5), 900, 2100).total_ms(), 3000u);
    EXPECT_EQ(result(Case::pll("T"), 900, 2100).total_ms(), 3000u);
    EXPECT_EQ(result(Case::oll(5), std::nullopt, 2100).total_ms(), 2100u);
    EXPECT_EQ(result(Case::cross(5), 900, std::nullopt).total_ms(), std::nullopt);
    EXPECT_EQ(result(Case::pll("T"), 900, std::nullopt).total_ms(), std::nullopt);
    for (const Case& c : {Case::cross(5), Case::oll(5), Case::pll("T")})
        EXPECT_EQ(result(c, 900, 2100, true).total_ms(), std::nullopt) << c.format();
}

TEST(DrillResult, MoveCountMergesTurnsOfOneFace) {
    DrillResult r = result(Case::oll(5), 0, 0);
    for (std::string_view m : {"R", "R", "U", "U'", "F", "D"})
        r.moves.push_back(TimedMove{0, Move::parse(m).value()});
    EXPECT_EQ(r.move_count(), 3u);  // R2 F D
}

TEST(DrillResult, QuizAnswers) {
    const DrillResult right = DrillResult::from_answer({Case::pll("Ja"), Case::pll("Ja"), 1500});
    EXPECT_EQ(right, (DrillResult{{}, 1500, 0, Case::pll("Ja"), false}));
    const DrillResult wrong = DrillResult::from_answer({Case::pll("Ja"), Case::pll("Jb"), 1500});
    EXPECT_TRUE(wrong.skipped);
    EXPECT_EQ(wrong.drill_case, Case::pll("Ja"));

    DrillStats stats;
    stats.add(wrong);
    EXPECT_EQ(stats.attempts, 1u);
    EXPECT_EQ(stats.skipped, 1u);
    stats.add(right);
    EXPECT_EQ(stats.timed_count, 1u);
    EXPECT_EQ(stats.timed_sum, 1500u);
    EXPECT_EQ(stats.recognition_sum, 1500u);
    EXPECT_EQ(stats.best, 1500u);

    CaseTally tally;
    tally.add({Case::oll(3), Case::oll(4), 900});
    tally.add({Case::oll(3), Case::oll(3), 1200});
    EXPECT_EQ(tally, (CaseTally{2, 1, 1200}));
}

TEST(DrillStats, AddsTimedAndSkippedAttempts) {
    DrillStats s;
    s.add(result(Case::oll(5), 1000, 2000));
    s.add(result(Case::oll(5), std::nullopt, 1500));
    EXPECT_EQ(s, (DrillStats{1500, 1500, 2, 0, 2, 4500, 1, 1000, 3000}));

    s.add(result(Case::oll(5), 400, std::nullopt, true));
    EXPECT_EQ(s.attempts, 3u);
    EXPECT_EQ(s.skipped, 1u);
    EXPECT_EQ(s.last, std::nullopt);
    EXPECT_EQ(s.best, 1500u);
    EXPECT_EQ(s.timed_count, 2u);

    DrillStats cross;
    cross.add(result(Case::cross(4), 900, 2100));
    EXPECT_EQ(cross, (DrillStats{2100, 2100, 1, 0, 1, 2100, 1, 900, 3000}));
}

TEST(DrillStats, CaseTableRows) {
    using Row = std::array<std::string, 8>;
    EXPECT_EQ(case_stats_row(Case::oll(45), nullptr, CaseKind::Oll),
              (Row{"45", "T shapes", "0", "-", "-", "-", "0", "-"}));

    DrillStats oll{};
    oll.add(result(Case::oll(45), 1000, 2000));
    oll.add(result(Case::oll(45), std::nullopt, 3001));
    oll.add(result(Case::oll(45), 500, std::nullopt, true));
    // Mean (3000 + 3001) / 2 in whole ms; recognition 1000 of 3000.
    EXPECT_EQ(case_stats_row(Case::oll(45), &oll, CaseKind::Oll),
              (Row{"45", "T shapes", "3", "3.00", "3.00", "-", "1", "33%"}));

    DrillStats cross{};
    cross.add(result(Case::cross(6), 1500, 62'000));
    cross.add(result(Case::cross(6), 2501, 4000));
    EXPECT_EQ(case_stats_row(Case::cross(6), &cross, CaseKind::Cross),
              (Row{"6", "Optimal moves", "2", "33.00", "4.00", "4.00", "0", "2.00"}));

    DrillStats all_skipped{};
    all_skipped.add(result(Case::pll("Z"), std::nullopt, std::nullopt, true));
    EXPECT_EQ(case_stats_row(Case::pll("Z"), &all_skipped, CaseKind::Pll),
              (Row{"Z", "Edges only", "1", "-", "-", "-", "1", "-"}));
}

}  // namespace
}  // namespace tarvolen
