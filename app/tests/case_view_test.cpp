/*
 * Checks the statistics of the drilled cases at two levels. The fixture's tests record drills,
 * build the view and read back the table's model, the shown case and the chart, while the
 * CaseAttemptsChart tests pass hand-made drills straight to case_attempts_chart. The shown case
 * ties the parts together, as both the table's current row and the chart follow it.
 * refresh_case_view brings them up to date and returns two flags, rows remade and chart remade. A
 * row's id is its case's place in the canonical order, so id and position differ once the rows are
 * sorted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/tests/cases_view_fixture.hpp"
#include "app/trainer/case_attempts_chart.hpp"

namespace tarvolen {
namespace {

using namespace testing;
using vorla::WidgetId;

struct CaseViewFixture : CasesViewFixture {
    // Each table row's id and first four cells ("Case", "Group", "Tries", "Mean"), in order.
    std::vector<std::string> rows() {
        // The group cell, index 1, is left out, so an entry reads id, case, tries, mean:
        // "1:2:1:3.00" is Cross level 2, with id 1, tried once, at 3.00 seconds.
        std::vector<std::string> out;
        const vorla::VecModel& model = probe(page).cases_table().table.model;
        for (std::size_t r = 0; r < model.display_count(); ++r) {
            // Rows are stored in one order and shown in another; display() maps the shown position
            // to the stored row.
            const vorla::ModelRow& row = model.rows()[model.display()[r].index];
            out.push_back(std::to_string(row.id) + ":" + row.cells[0] + ":" + row.cells[2] + ":" +
                          row.cells[3]);
        }
        return out;
    }
};

TEST_F(CaseViewFixture, WithoutAttemptsRowsAreCanonicalAndTheFirstCaseIsShown) {
    on_set(CaseKind::Cross);
    build_case_view();
    EXPECT_EQ(rows(), (std::vector<std::string>{"0:1:0:-", "1:2:0:-", "2:3:0:-", "3:4:0:-",
                                                "4:5:0:-", "5:6:0:-", "6:7:0:-", "7:8:0:-"}));
    // With no attempts there is no slowest case, so the first in canonical order is shown, and its
    // row, id 0, is the current one.
    EXPECT_EQ(probe(page).shown_case(), Case::cross(1));
    EXPECT_EQ(probe(page).cases_table().table.current_id, 0u);
    const vorla::Chart& chart = probe(page).attempts_chart().chart;
    // An empty chart keeps the room of ten attempts and of one second, with 15 percent added
    // above.
    EXPECT_EQ(chart.x_axis.range, (vorla::PlotSpan{0.5, 10.5}));
    EXPECT_EQ(chart.y_axis.range->hi, 1.0 * 1.15);
    EXPECT_TRUE(probe(page).attempts_chart().built.has_value());
}

TEST_F(CaseViewFixture, RowsGoSlowestFirstThenCasesWithoutAMean) {
    on_set(CaseKind::Cross);
    // The Cross mean leaves the look out: 100 ms of look and 3000 ms of turning read as 3.00, not
    // 3.10.
    drill(Case::cross(2), 100, 3000);
    drill(Case::cross(5), 100, 2000);
    drill(Case::cross(3), 100, 3000);  // the same mean as level 2: canonical order
    drill(Case::cross(7), std::nullopt, std::nullopt, true);  // skipped only: no mean
    build_case_view();
    // Level 7 counts one try but has no mean, so it stands among the untried levels in canonical
    // order instead of ahead of them.
    EXPECT_EQ(rows(), (std::vector<std::string>{"1:2:1:3.00", "2:3:1:3.00", "4:5:1:2.00", "0:1:0:-",
                                                "3:4:0:-", "5:6:0:-", "6:7:1:-", "7:8:0:-"}));
    // Levels 2 and 3 tie for the slowest; the one that comes first in the table is shown.
    EXPECT_EQ(probe(page).shown_case(), Case::cross(2));
}

// drilled holds one entry for each attempt, so a case that is listed twice was tried twice.
struct HeaderCase {
    CaseKind set;
    std::vector<Case> drilled;
    std::string title, count;
};

TEST_F(CaseViewFixture, HeaderNamesTheSetAndCountsAttemptsAndCases) {
    // OLL 27 twice and OLL 3 once make 3 attempts at 2 cases. The Cross entry covers the singular
    // "1 attempt" and the word "levels".
    const std::vector<HeaderCase> cases{
        {CaseKind::Oll, {Case::oll(27), Case::oll(27), Case::oll(3)}, "OLL case statistics",
         "3 attempts at 2 of 57 cases"},
        {CaseKind::Cross, {Case::cross(4)}, "Cross level statistics", "1 attempt at 1 of 8 levels"},
        {CaseKind::Pll, {}, "PLL case statistics", "0 attempts at 0 of 21 cases"},
    };
    for (const HeaderCase& c : cases) {
        // The sets run one after another in the same fixture, and attempts at one set must not
        // count in the next: PLL comes last and still reads 0.
        on_set(c.set);
        for (const Case& drilled : c.drilled) drill(drilled, 500, 1500);
        build_case_view();
        const std::vector<std::string> shown = texts();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[0], c.title);
        EXPECT_EQ(shown[1], c.count);
        EXPECT_EQ(shown[2], "Done");
    }
}

TEST_F(CaseViewFixture, DetailsShowTheTurnCountAndTheBookAlgorithm) {
    // Without an algorithm, as for the Cross levels, the turn count is the last line of the
    // details.
    struct Detail {
        CaseKind set;
        Case shown;
        std::string count;
        std::optional<std::string> algorithm;
        vorla::Rgba color;
    };
    constexpr vorla::Rgba cross_blue{0.40f, 0.659f, 0.988f, 1.0f};
    // A half turn counts as one turn: "R U R' U R U2 R'" makes 7. Level 1 is there for the
    // singular "1 turn".
    const std::vector<Detail> details{
        {CaseKind::Cross, Case::cross(4), "optimal: 4 turns", std::nullopt, cross_blue},
        {CaseKind::Cross, Case::cross(1), "optimal: 1 turn", std::nullopt, cross_blue},
        {CaseKind::Oll, Case::oll(27), "book: 7 turns", "R U R' U R U2 R'", {0.929f, 0.682f, 0.259f, 1.0f}},
        {CaseKind::Pll, Case::pll("T"), "book: 14 turns", "R U R' U' R' F R2 U' R' U' R U R' F'",
         {0.69f, 0.533f, 0.965f, 1.0f}},
    };
    for (const Detail& d : details) {
        on_set(d.set);
        // Set after the change of set and before the build, which keeps a shown case that belongs
        // to the current set.
        probe(page).shown_case() = d.shown;
        build_case_view();
        const WidgetId count = find(d.count);
        ASSERT_TRUE(ui.contains(count)) << d.count;
        // The count label is the way into the layout: its parent is the text column, and that
        // column's parent is the row with the minimum height.
        const WidgetId column = *ui.parent(count);
        EXPECT_EQ(style(column).layout.size.width, vorla::StyleLength::px(280));
        EXPECT_EQ(style(*ui.parent(column)).layout.min_size.height, vorla::StyleLength::px(240));
        const std::vector<std::string> lines = texts(column);
        EXPECT_EQ(lines[0], d.shown.format());
        EXPECT_EQ(style(find(d.shown.format())).text_color, d.color);
        EXPECT_EQ(lines.back(), d.algorithm.value_or(d.count));
    }
}

TEST_F(CaseViewFixture, DoneShowsTheRunPanel) {
    build_case_view();
    EXPECT_EQ(shown_panel(find("Done")), TrainerPanel::Run);
}

TEST_F(CaseViewFixture, RowsAndChartAreRemadeOnlyWhenWhatTheyShowChanged) {
    on_set(CaseKind::Oll);
    // OLL totals count the look, so these are 3 and 5 seconds, and OLL 27 is the slowest.
    drill(Case::oll(3), 1000, 2000);
    drill(Case::oll(27), 1000, 4000);
    build_case_view();
    EXPECT_EQ(probe(page).shown_case(), Case::oll(27));
    // Kept: the same row storage and the chart's built state.
    const vorla::ModelRow* kept_rows = probe(page).cases_table().table.model.rows().data();
    EXPECT_EQ(probe(page).refresh_case_view(), (CaseViewRefresh{false, false}));
    EXPECT_EQ(probe(page).cases_table().table.model.rows().data(), kept_rows);
    EXPECT_TRUE(probe(page).attempts_chart().built.has_value());
    build_case_view();
    EXPECT_EQ(probe(page).cases_table().table.model.rows().data(), kept_rows);

    // The new attempt is at OLL 3 while OLL 27 is shown, and yet both flags come back true: any
    // new attempt in the set remakes the chart too.
    drill(Case::oll(3), 1000, 2000);
    EXPECT_EQ(probe(page).refresh_case_view(), (CaseViewRefresh{true, true}));

    // A row chosen in the table names the case by its canonical index.
    const std::vector<Case> all = all_cases(CaseKind::Oll);
    const auto oll3 = static_cast<std::uint64_t>(std::ranges::find(all, Case::oll(3)) - all.begin());
    probe(page).shown_case() = Case::oll(3);
    kept_rows = probe(page).cases_table().table.model.rows().data();
    // Only the choice changed, so the rows stay and the chart is remade.
    EXPECT_EQ(probe(page).refresh_case_view(), (CaseViewRefresh{false, true}));
    EXPECT_EQ(probe(page).cases_table().table.model.rows().data(), kept_rows);
    // A remade chart loses its built state, which the next build_case_view fills in again.
    EXPECT_FALSE(probe(page).attempts_chart().built.has_value());
    EXPECT_EQ(probe(page).cases_table().table.current_id, oll3);
    // OLL 3 has been drilled twice by now, so two points show that the chart has moved to its
    // attempts.
    EXPECT_EQ(probe(page).attempts_chart().chart.series[0].xs->size(), 2u);

    // A set change falls back to the new set's slowest case.
    probe(page).change_set(CaseKind::Pll, std::nullopt);
    // With the look counted, T takes 2 seconds and Aa 4, so Aa replaces OLL 3, which is not in
    // this set.
    drill(Case::pll("T"), 1000, 1000);
    drill(Case::pll("Aa"), 1000, 3000);
    EXPECT_EQ(probe(page).refresh_case_view(), (CaseViewRefresh{true, true}));
    EXPECT_EQ(probe(page).shown_case(), Case::pll("Aa"));
}

TEST_F(CaseViewFixture, ClickingARowShowsItsCaseAndRemakesOnlyTheChart) {
    on_set(CaseKind::Cross);
    // The only timed level comes first in the table, which puts level 1, with id 0, in the second
    // row.
    drill(Case::cross(6), std::nullopt, 4000);
    build_case_view();
    ASSERT_TRUE(probe(page).cases_table().built);
    const vorla::TableWidgets& built = *probe(page).cases_table().built;
    ASSERT_GE(built.body.rows.size(), 2u);
    ASSERT_EQ(built.row_ids[1], 0u);  // under the slowest, level 1 in canonical order
    const std::vector<vorla::UiEvent> events{vorla::UiEvent::Click{0, 1, built.body.rows[1].widget, {}}};
    // The click changes the shown case at once; the table's current row and the chart follow at
    // the refresh after it.
    EXPECT_TRUE(page.take_events(ui, events, std::nullopt));
    EXPECT_EQ(probe(page).shown_case(), Case::cross(1));
    EXPECT_EQ(probe(page).refresh_case_view(), (CaseViewRefresh{false, true}));
    EXPECT_EQ(probe(page).cases_table().table.current_id, 0u);
}

TEST_F(CaseViewFixture, AShownCaseOfAnotherSetFallsBackToTheSlowest) {
    on_set(CaseKind::Pll);
    drill(Case::pll("Ga"), 2000, 5000);
    // A case that is not in the current set cannot stay the shown one, so the build replaces it
    // just as if none had been chosen.
    probe(page).shown_case() = Case::oll(27);
    build_case_view();
    EXPECT_EQ(probe(page).shown_case(), Case::pll("Ga"));
}

// x_end and y_end are the upper ends of the axes; the lower ends are 0.5 and 0 in each case.
struct ChartCase {
    std::string name;
    std::vector<StoredDrill> drills;
    double x_end, y_end;
};

// The drill is always of an OLL case, whose total is look plus turning; the expected heights below
// rest on that.
StoredDrill timed_drill(std::optional<std::uint32_t> look, std::optional<std::uint32_t> turn,
                  bool skipped = false) {
    return StoredDrill{0, Case::oll(1), 0, look, turn, skipped, {}, std::nullopt};
}

TEST(CaseAttemptsChart, AxesLeaveRoomForTenAttemptsAndAboveTheLongest) {
    // The x axis ends half a step past the larger of ten and the number of attempts, so fourteen
    // give 14.5. The y axis ends at 1.15 times the longest total, but at least one second: 2 + 18
    // s give 23, while 0.5 s gives 1.15. The look of a skipped attempt does not count.
    const std::vector<ChartCase> cases{
        {"none", {}, 10.5, 1.15},
        {"one", {timed_drill(500, 1500)}, 10.5, 2.0 * 1.15},
        {"fourteen", std::vector<StoredDrill>(14, timed_drill(200, 300)), 14.5, 1.15},
        {"longest 20 s", {timed_drill(2000, 18000), timed_drill(1000, 1000)}, 10.5, 20.0 * 1.15},
        {"all skipped", {timed_drill(std::nullopt, std::nullopt, true), timed_drill(700, std::nullopt, true)}, 10.5,
         1.15},
    };
    for (const ChartCase& c : cases) {
        // The chart function takes pointers, so the drills they point to must stay in place while
        // it runs.
        std::vector<const StoredDrill*> attempts;
        for (const StoredDrill& d : c.drills) attempts.push_back(&d);
        const vorla::Chart chart = case_attempts_chart(attempts);
        EXPECT_EQ(chart.x_axis.range, (vorla::PlotSpan{0.5, c.x_end})) << c.name;
        EXPECT_DOUBLE_EQ(chart.y_axis.range->lo, 0.0) << c.name;
        EXPECT_DOUBLE_EQ(chart.y_axis.range->hi, c.y_end) << c.name;
    }
}

TEST(CaseAttemptsChart, TimesAreBarsAndLooksPointsWithGapsForSkips) {
    // One drill with both times, one skipped after a look, and one with no look time.
    const std::vector<StoredDrill> drills{timed_drill(1500, 2500), timed_drill(800, std::nullopt, true),
                                          timed_drill(std::nullopt, 3000)};
    const std::vector<const StoredDrill*> attempts{&drills[0], &drills[1], &drills[2]};
    const vorla::Chart chart = case_attempts_chart(attempts);
    EXPECT_EQ(chart.x_axis.title, "attempt");
    EXPECT_EQ(chart.y_axis.title, "seconds");
    EXPECT_FALSE(chart.right_axis);
    EXPECT_TRUE(chart.legend);
    EXPECT_EQ(chart.description, "The case's attempts: the time of each, and how long the look took");
    EXPECT_EQ(chart.style.layout.min_size.height, vorla::StyleLength::px(160));
    EXPECT_EQ(chart.style.layout.flex_grow, 1.0f);
    ASSERT_EQ(chart.series.size(), 2u);
    const vorla::Series& time = chart.series[0];
    const vorla::Series& look = chart.series[1];
    EXPECT_EQ(time.name, "time");
    EXPECT_EQ(time.kind, vorla::SeriesKind::Bars);
    EXPECT_EQ(time.color, (vorla::Rgba{0.176f, 0.784f, 0.706f, 1.0f}));
    EXPECT_EQ(look.name, "look");
    EXPECT_EQ(look.kind, vorla::SeriesKind::Points);
    EXPECT_EQ(look.color, (vorla::Rgba{0.929f, 0.682f, 0.259f, 1.0f}));
    // The skipped attempt keeps its number, so the attempts after it do not move up.
    EXPECT_EQ(*time.xs, (std::vector<double>{1, 2, 3}));
    // OLL totals count the look: 1.5 + 2.5.
    EXPECT_DOUBLE_EQ((*time.ys)[0], 4.0);
    // NaN marks a gap in the chart. It does not equal even itself, so isnan is the only way to
    // check for it.
    EXPECT_TRUE(std::isnan((*time.ys)[1]));
    // A missing look adds nothing to the total: the bar is the 3 seconds of turning alone.
    EXPECT_DOUBLE_EQ((*time.ys)[2], 3.0);
    EXPECT_DOUBLE_EQ((*look.ys)[0], 1.5);
    // The skipped attempt did record a look of 0.8 s, and its point is left out all the same.
    EXPECT_TRUE(std::isnan((*look.ys)[1]));
    EXPECT_TRUE(std::isnan((*look.ys)[2]));
}

}  // namespace
}  // namespace tarvolen
