/*
 * Checks the statistics of a session: the charts and tables made from its stored solves, the texts
 * of their dates, how a StatisticsView follows a changing session, and what its page shows and
 * answers. Chart, table and date functions are called directly, while the view is reached through
 * a StatisticsViewProbe. refresh takes the solves with a revision and works only when that
 * revision has moved. The page tests then call build, which makes the widgets and the handles that
 * clicks need, and frame, which passes events to the view and returns the action it asks for.
 * After a change they build again before they look at the page or click on it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <cmath>
#include <string>
#include <vector>

#include <date/tz.h>

#include "app/messages/app_bindings.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/statistics/statistics_charts.hpp"
#include "app/statistics/statistics_view.hpp"
#include "app/tests/statistics_view_probe.hpp"
#include "app/timing/timing_page.hpp"
#include "vorla-ui/plot/chart_widget.hpp"
#include "vorla-ui/tests/chart_widget_probe.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/custom.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_node.hpp"

#include "app/tests/stored_solves.hpp"

namespace tarvolen {
namespace {

using namespace testing::stored_solves;

using vorla::WidgetId;

// Returns a copy of the values. A missing series makes at() throw, which fails the test instead of
// reading past the end.
std::vector<double> ys(const vorla::Chart& chart, std::size_t series) {
    return *chart.series.at(series).ys;
}

// NaN compared as equal to NaN.
void expect_values(const std::vector<double>& got, const std::vector<double>& want) {
    // An ASSERT in a helper leaves just the helper, and the test goes on. It is needed here
    // because the loop indexes both lists by the length of one.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The wanted value picks the check. A NaN where a number is wanted still fails, as
        // EXPECT_DOUBLE_EQ treats NaN as equal to nothing.
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << i;
        } else {
            EXPECT_DOUBLE_EQ(got[i], want[i]) << i;
        }
    }
}

// The gap in a series: a DNF, or an average for which there are too few solves yet.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(StatisticsCharts, TimesSeriesFollowTheEffectiveTimes) {
    // `single` and `ao5` hold one value per solve, in seconds, with gaps kept as NaN so that each
    // value stays at its solve's place.
    struct Case {
        const char* name;
        std::vector<StoredSolve> solves;
        std::vector<double> single, ao5;
    };
    // In the last case the fifth solve counts 10 + 2 = 12 seconds. Its ao5 leaves out the best,
    // 10, and the worst, 13, and gives (11 + 12 + 12) / 3. The wanted 11.667 is compared as an
    // exact double, so the average has to be rounded to milliseconds before it becomes seconds.
    const std::vector<Case> cases = {
        {"empty", {}, {}, {}},
        {"all DNF",
         {keyboard(1, 9000, Penalty::Dnf), keyboard(2, 9000, Penalty::Dnf), keyboard(3, 9000, Penalty::Dnf),
          keyboard(4, 9000, Penalty::Dnf), keyboard(5, 9000, Penalty::Dnf)},
         {nan, nan, nan, nan, nan},
         {nan, nan, nan, nan, nan}},
        {"four, then a +2 fifth",
         {keyboard(1, 10000), keyboard(2, 11000), keyboard(3, 12000), keyboard(4, 13000),
          keyboard(5, 10000, Penalty::PlusTwo)},
         {10, 11, 12, 13, 12},
         {nan, nan, nan, nan, 11.667}},  // 10 and 13 trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vorla::Chart chart = times_chart(c.solves);
        ASSERT_EQ(chart.series.size(), 3u);
        EXPECT_EQ(chart.series[0].name, "single");
        EXPECT_EQ(chart.series[0].kind, vorla::SeriesKind::Points);
        EXPECT_EQ(chart.series[0].color, series_color::slate);
        EXPECT_EQ(chart.series[1].name, "ao5");
        EXPECT_EQ(chart.series[2].name, "ao12");
        EXPECT_EQ(chart.series[2].kind, vorla::SeriesKind::Line);
        expect_values(ys(chart, 0), c.single);
        expect_values(ys(chart, 1), c.ao5);
        // No case reaches twelve solves, so the ao12 is a gap throughout, but it still has one
        // entry per solve.
        expect_values(ys(chart, 2), std::vector<double>(c.single.size(), nan));
        EXPECT_EQ(chart.x_axis.title, "solve");
        EXPECT_EQ(chart.y_axis.title, "seconds");
        EXPECT_EQ(chart.description, "Times of the session's solves, with their ao5 and ao12");
    }
}

TEST(StatisticsCharts, SpreadLeavesDnfOutAndCountsPlusTwo) {
    const std::vector<StoredSolve> solves = {keyboard(1, 10000, Penalty::PlusTwo), keyboard(2, 5000, Penalty::Dnf)};
    const vorla::Chart chart = spread_chart(solves);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_EQ(chart.series[0].name, "solves");
    EXPECT_EQ(chart.series[0].kind, vorla::SeriesKind::HistogramBars);
    // A histogram series carries the edges of its bars as x values and the counts as y values.
    const std::vector<double> edges = *chart.series[0].xs;
    const std::vector<double> counts = ys(chart, 0);
    ASSERT_FALSE(edges.empty());
    // The +2 solve was measured at 10 s and must be counted at 12 s, so 12 has to lie between the
    // outer edges.
    EXPECT_LE(edges.front(), 12.0);
    EXPECT_GE(edges.back(), 12.0);
    double total = 0;
    for (double c : counts) total += c;
    EXPECT_EQ(total, 1.0);  // only the +2, the DNF left out
    EXPECT_EQ(chart.style.layout.size.height, vorla::StyleLength::px(200));
    EXPECT_EQ(chart.description, "How the session's times spread");
    // An empty session still gives a series, just one without edges, so a caller may read
    // series[0] without asking first.
    EXPECT_TRUE(spread_chart({}).series[0].xs->empty());
}

TEST(StatisticsCharts, StepsDrawOnlyCompleteReconstructionsAtTheirNumbers) {
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    // Two keyboard solves without turns, a smart solve that can be split into its steps and one
    // that cannot.
    const std::vector<StoredSolve> solves = {keyboard(1, 9000), keyboard(2, 9000), smart(3), smart(4, false)};
    probe.refresh(solves, 1);
    // Both smart solves are analysed, though only the complete one is drawn below.
    ASSERT_EQ(probe.analysed().size(), 2u);
    const vorla::Chart& chart = probe.steps().chart;
    ASSERT_EQ(chart.series.size(), 4u);
    const std::vector<std::string> names = {chart.series[0].name, chart.series[1].name, chart.series[2].name,
                                            chart.series[3].name};
    EXPECT_EQ(names, (std::vector<std::string>{"Cross", "F2L", "OLL", "PLL"}));
    // The bar stands at 3, the solve's number in the session, and not at 1, its place among the
    // smart solves. That way this chart's axis matches the times chart.
    EXPECT_EQ(*chart.series[0].xs, std::vector<double>{3.0});
    for (const auto& series : chart.series) {
        EXPECT_EQ(series.kind, vorla::SeriesKind::Bars);
        ASSERT_EQ(series.ys->size(), 1u);
        EXPECT_GT((*series.ys)[0], 0.0) << series.name;
    }
    EXPECT_EQ(chart.description, "The cross, F2L, OLL and PLL of each solve");
}

// The solves table's rows as it shows them, over records whose dates are in `zone`.
std::vector<vorla::ModelRow> shown_rows(std::span<const StoredSolve> solves, const date::time_zone* zone) {
    auto records = std::make_shared<TimesRows>(zone);
    // No averages for any row, which is why the ao5 and ao12 cells read "-".
    const std::vector<std::optional<SolveTime>> none(solves.size());
    records->add(solves, none, none, 0);
    const StatTable table = times_table(solves, std::move(records));
    std::vector<vorla::ModelRow> rows;
    // Walks the rows in display order, so the result shows the table's sorting and not the order
    // in which the solves were added.
    for (std::size_t r = 0; r < table.model.display_count(); ++r) {
        vorla::ModelRow& row = rows.emplace_back(vorla::ModelRow{table.model.id_at(r), {}});
        for (std::size_t c = 0; c < table.columns.size(); ++c) row.cells.push_back(table.model.cell(r, c).text);
    }
    return rows;
}

// The ids 10, 20 and 30 differ from the positions 1, 2 and 3 on purpose: the row's id is the
// solve's id, while the "#" column counts its place in the session.
TEST(StatisticsTables, SolveRowsNewestFirstWithTheirTexts) {
    StoredSolve plus_two = keyboard(30, 10000, Penalty::PlusTwo);
    StoredSolve turned = keyboard(20, 2000);
    // Four turns in 2.00 seconds make 2.00 turns per second. Solves without turns leave both of
    // those cells blank.
    turned.moves = PackedTimedMoves(timed("R U R' U'"));
    turned.ended_at = 0;
    const std::vector<StoredSolve> solves = {keyboard(10, 9000, Penalty::Dnf), turned, plus_two};
    // A fixed zone keeps the texts the same on every machine.
    const auto rows = shown_rows(solves, date::locate_zone("UTC"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 30u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"3", "12.00+", "-", "-", "", "", "1970-01-01 00:00"}));
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"2", "2.00", "-", "-", "4", "2.00", "1970-01-01 00:00"}));
    EXPECT_EQ(rows[2].cells[1], "DNF");
    EXPECT_EQ(rows[2].id, 10u);

    // Made without records of its own, as the columns and the look of the table do not depend on
    // them.
    const StatTable table = times_table(solves);
    std::vector<std::pair<std::string, float>> columns;
    for (const auto& c : table.columns) columns.emplace_back(c.title, c.width);
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, float>>{
                           {"#", 74}, {"Time", 86}, {"ao5", 74}, {"ao12", 74}, {"Moves", 78}, {"TPS", 56}, {"Date", 142}}));
    EXPECT_EQ(table.frozen, 1u);
    EXPECT_EQ(table.list.row_height(), 24.0f);
    EXPECT_TRUE(table.striped);
}

TEST(StatisticsTables, SolveDates) {
    const date::time_zone* utc = date::locate_zone("UTC");
    EXPECT_EQ(format_solve_date(0, utc), "1970-01-01 00:00");
    // The same instant is 16:00 in UTC; Berlin is one hour ahead in winter.
    EXPECT_EQ(format_solve_date(1'710'000'000'000, date::locate_zone("Europe/Berlin")), "2024-03-09 17:00");
    // rfind with position 0 tries just the start of the text, so 0 means "begins with" and npos
    // means it does not. This is the last millisecond that can be formatted; one more gives the
    // "bad time" text in place of a date.
    EXPECT_EQ(format_solve_date(253'402'207'200'000, utc).rfind("bad time: ", 0), std::string::npos);
    EXPECT_EQ(format_solve_date(253'402'207'200'001, utc).rfind("bad time: ", 0), 0u);
    EXPECT_EQ(format_solve_date(-377'705'023'201'001, utc).rfind("bad time: ", 0), 0u);
}

// Without a zone database the library's lookup of the system's zone throws (and locating
// "UTC" would throw as well): the dates are UTC, from the clock alone.
TEST(StatisticsTables, WithoutAZoneDatabaseTheDatesAreUtc) {
    // find_zone is given the lookup as a function, so a test can make it fail. The exception must
    // not leave find_zone: its text is kept as the failure and the zone stays null.
    const FoundZone found = find_zone([]() -> const date::time_zone* {
        throw std::runtime_error("discover_tz_dir failed to find zoneinfo");
    });
    const date::time_zone* zone = found.zone;
    EXPECT_EQ(zone, nullptr);
    EXPECT_EQ(found.failure, "discover_tz_dir failed to find zoneinfo");
    EXPECT_EQ(format_solve_date(1'710'000'000'000, zone), "2024-03-09 16:00");
    // The limits of the calendar hold without a zone as well.
    EXPECT_EQ(format_solve_date(253'402'207'200'001, zone).rfind("bad time: ", 0), 0u);
    StoredSolve solve = keyboard(1, 9000);
    solve.ended_at = 1'710'000'000'000;
    const std::vector<StoredSolve> one = {solve};
    // The null zone goes all the way through the table's records to the Date cell.
    EXPECT_EQ(shown_rows(one, zone).at(0).cells.back(), "2024-03-09 16:00");
}

TEST(StatisticsTables, DatesOfASessionAreEachSolvesDate) {
    // Across changes of the clocks, half-hour zones, the calendar's ends and back in time.
    for (const char* name : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"}) {
        const date::time_zone& zone = *date::locate_zone(name);
        // One SolveDates formats all the instants in turn, while format_solve_date works out each
        // from nothing. Whatever the object keeps from one call to the next must not show in its
        // answers.
        SolveDates dates(&zone);
        std::vector<std::int64_t> instants;
        // Steps of a little over 14 days across almost a year. The step is no whole number of
        // days, so the time of day moves along too.
        for (std::int64_t ms = 1'710'000'000'000; ms < 1'740'000'000'000; ms += 1'234'567'891) instants.push_back(ms);
        // The first two lie on either side of 2024-03-31 01:00 UTC, when Berlin goes to summer
        // time. 0 and -1 lie on either side of the epoch: one millisecond before it belongs to
        // 23:59 of the day before, so a division has to round down and not towards zero. The last
        // one goes back to an ordinary date right after one that cannot be formatted.
        for (const std::int64_t ms : {1'711'846'799'999ll, 1'711'846'800'000ll, 1'730'591'999'000ll, 1'730'592'000'000ll,
                                       0ll, -1ll, -62'167'219'200'001ll, -377'705'023'201'000ll, -377'705'023'201'001ll,
                                       253'402'207'200'000ll, 253'402'207'200'001ll, 1'700'000'000'000ll})
            instants.push_back(ms);
        for (const std::int64_t ms : instants) EXPECT_EQ(dates.format(ms), format_solve_date(ms, &zone)) << name << " " << ms;
    }
}

TEST(StatisticsTables, CaseRowsRoundTheirMeans) {
    // Means are in milliseconds with fractions. 999.5 is rounded to 1000 and reads "1.00", where
    // cutting it off would give "0.99"; 1234.4 becomes 1234 and reads "1.23". The negative mean
    // comes out as "0.00".
    const std::vector<CaseRow> rows = {{"45", 3, 999.5, 1234.4, 800}, {"Skip", 1, 0.4, -3.0, 0}};
    EXPECT_EQ(case_table_rows(rows), (std::vector<std::vector<std::string>>{
                                         {"45", "3", "1.00", "1.23", "0.80"}, {"Skip", "1", "0.00", "0.00", "0.00"}}));
    const StatTable table = case_table("PLL", rows);
    EXPECT_EQ(table.columns[0].title, "PLL");
    EXPECT_EQ(table.columns[0].width, 56.0f);
    EXPECT_EQ(table.model.display_count(), 2u);
    EXPECT_EQ(table.style.layout.min_size.height, vorla::StyleLength::px(120));
}

TEST(StatisticsRefresh, RunsOnlyWhenTheRevisionMoved) {
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    StoredSolve a = smart(1);
    // The half turn counts as two and the quarter turn as one, which gives the 1 and 2 checked
    // below.
    a.moves = PackedTimedMoves(timed("R2 U'"));
    std::vector<StoredSolve> solves = {a, keyboard(2, 9000)};
    probe.selected_solve() = 2;
    probe.refresh(solves, 5);
    // The same revision again: the analysis must not run a second time, so the count stays at 1. A
    // caller that changes the solves must therefore raise the revision, or the view goes on
    // showing the old ones.
    probe.refresh(solves, 5);
    EXPECT_EQ(probe.analyses(), 1u);
    EXPECT_EQ(probe.solves_with_turns(), 1u);
    EXPECT_EQ(probe.turns_per_face(), (FaceTurns{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(probe.selected_solve(), 2);
    EXPECT_EQ(probe.solves().table.current_id, 2u);

    // Takes away the selected solve. The selection and the marked row must both go, or the page
    // would point at a solve the session no longer holds.
    solves.pop_back();
    probe.refresh(solves, 6);
    EXPECT_EQ(probe.analyses(), 2u);
    EXPECT_FALSE(probe.selected_solve());
    EXPECT_FALSE(probe.solves().table.current_id);
}

// What a view shows of a session, as values that compare: chart points (NaN as -1), the
// solves table's display rows, the analysed numbers, turn counts and the case tables' cells.
struct Shown {
    // The x and y values of each series, one list after the other, for the three charts.
    std::vector<std::vector<double>> points;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::uint64_t> analysed;
    std::uint64_t with_turns = 0;
    FaceTurns turns{};
    std::optional<std::uint64_t> current_row;
    // Compares member by member with ==. NaN is unequal to itself, so without turning it into -1
    // two equal views would never compare equal.
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(StatisticsView& view) {
    StatisticsViewProbe probe{view};
    Shown out;
    for (const BuiltChart* chart : {&probe.times(), &probe.spread(), &probe.steps()}) {
        for (const vorla::Series& series : chart->chart.series) {
            for (const auto* values : {series.xs.get(), series.ys.get()}) {
                out.points.emplace_back();
                for (double v : *values) out.points.back().push_back(std::isnan(v) ? -1.0 : v);
            }
        }
    }
    for (const BuiltTable* table : {&probe.solves(), &probe.oll(), &probe.pll()}) {
        const vorla::VecModel& model = table->table.model;
        for (std::size_t r = 0; r < model.display_count(); ++r) {
            // The row's id comes first and then its cells, all in display order, so a table that
            // holds the right rows in the wrong order is noticed.
            out.rows.push_back({std::to_string(model.id_at(r))});
            for (std::size_t c = 0; c < table->table.columns.size(); ++c) out.rows.back().push_back(model.cell(r, c).text);
        }
    }
    for (const AnalysedSolve& solve : probe.analysed()) out.analysed.push_back(solve.number);
    out.with_turns = probe.solves_with_turns();
    out.turns = probe.turns_per_face();
    out.current_row = probe.solves().table.current_id;
    return out;
}

// A view kept through a session's changes, as the Timer page makes them (new solves appended
// to the kept statistics, anything else recomputed), shows what a fresh view of the same list
// shows after every step.
TEST(StatisticsRefresh, FollowingChangesShowsWhatAFreshRefreshShows) {
    enum class Step { Add, AddTwo, Comment, Penalty, Delete, Selected, Emptied };
    // The order matters. Additions follow each kind of change, so new solves are also appended
    // after figures were recomputed. The second Delete comes after Selected, and the last
    // additions start from an empty session.
    const Step steps[] = {Step::Add,    Step::AddTwo, Step::Comment, Step::Add,    Step::Penalty, Step::Add,
                          Step::Delete, Step::Add,    Step::Selected, Step::AddTwo, Step::Delete, Step::Emptied,
                          Step::Add,    Step::AddTwo};
    std::vector<StoredSolve> solves = {keyboard(1, 9000), smart(2), keyboard(3, 11000, Penalty::PlusTwo)};
    // Kept beside the solves and changed with them: push for an appended solve, assign for a
    // changed or shortened list. It must match the solves at every refresh.
    SessionStats stats(effective_times(solves));
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    std::uint64_t revision = 1;
    probe.refresh(solves, stats, revision);
    std::int64_t next_id = 4;
    auto add = [&] {
        // Ids come from a counter and not from the size of the list, so after a deletion they are
        // not used again and no longer equal the positions.
        const std::int64_t id = next_id++;
        // Mixes the kinds by id: 4 is a keyboard solve of 8000 + 4 * 500 = 10'000 ms, 5 a DNF, 6 a
        // smart solve that can be split into steps and 9 one that cannot.
        solves.push_back(id % 3 == 0 ? smart(id, id % 2 == 0)
                                     : keyboard(id, 8000 + static_cast<std::uint32_t>(id % 7) * 500,
                                                id % 5 == 0 ? Penalty::Dnf : Penalty::None));
        stats.push(effective_time(solves.back()));
    };
    for (const Step step : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << static_cast<int>(step) << " at " << solves.size());
        switch (step) {
            case Step::Add: add(); break;
            case Step::AddTwo: add(); add(); break;
            // A comment changes no time, so the stats stay as they are; the revision moves all the
            // same.
            case Step::Comment: solves[1].comment = "lucky"; break;
            case Step::Penalty:
                solves[2].penalty = Penalty::Dnf;
                stats.assign(effective_times(solves));
                break;
            case Step::Delete:
                // Erases the second solve. Selected picks the first one, so the selection outlives
                // the later Delete and ends with Emptied.
                solves.erase(solves.begin() + 1);
                stats.assign(effective_times(solves));
                break;
            case Step::Selected: probe.selected_solve() = solves[0].id; break;
            case Step::Emptied:
                solves.clear();
                stats.assign({});
                break;
        }
        // The revision goes up at every step, without which refresh would leave the view as it is.
        probe.refresh(solves, stats, ++revision);
        StatisticsView fresh = StatisticsView::make();
        StatisticsViewProbe fresh_probe{fresh};
        // A fresh view has no selection, so it gets the followed view's. It is read after that
        // view's refresh, by which time a solve that is gone has already been dropped from it.
        fresh_probe.selected_solve() = probe.selected_solve();
        // No stats are passed here, so the fresh view cannot inherit a mistake in the kept ones.
        fresh_probe.refresh(solves, revision);
        EXPECT_EQ(shown(view), shown(fresh));
    }
}

// Figures made elsewhere (on an import's thread) of the session, or of its front before it
// grew, are taken in place of making them; those of another list are not. Either way the view
// shows what a fresh refresh shows, and keeps an earlier selection only where the session
// holds it.
TEST(StatisticsRefresh, TakesFiguresMadeOfTheSessionOrItsFront) {
    std::vector<StoredSolve> solves;
    // Fourteen solves, of which 4, 8 and 12 are smart.
    for (std::int64_t id = 1; id <= 14; ++id) {
        solves.push_back(id % 4 == 0 ? smart(id) : keyboard(id, 8000 + static_cast<std::uint32_t>(id) * 100));
    }
    // The first twelve, as if the figures had been made before the last two solves were saved.
    const std::vector<StoredSolve> front(solves.begin(), solves.begin() + 12);
    std::vector<StoredSolve> changed = solves;
    // The same length and the same ids as the session, with one penalty changed. Figures of this
    // list must be turned down, so comparing ids or sizes would not be enough to tell them apart.
    changed[3].penalty = Penalty::Dnf;
    struct Case {
        const char* name;
        std::vector<StoredSolve> made_of;
        std::int64_t selected;
        std::optional<std::int64_t> kept;
        // Nothing is left to analyse when the figures cover the whole session. With its front the
        // analysis runs once for what was added, and with another list once for everything.
        std::uint64_t analyses;  // made here
    };
    const std::vector<Case> cases = {
        {"the session", solves, 4, 4, 0},
        {"its front", front, 99, std::nullopt, 1},
        {"another list", changed, 5, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatisticsView view = StatisticsView::make();
        StatisticsViewProbe probe{view};
        // The view first shows another session, whose only solve is 99. The second case selects
        // that solve, which the new session does not hold.
        probe.refresh(std::vector<StoredSolve>{keyboard(99, 7000)}, 1);  // the session before
        probe.selected_solve() = c.selected;
        // The refresh above has counted as well, so the cases look at the difference.
        const std::uint64_t before = probe.analyses();
        probe.refresh(solves, SessionStats(effective_times(solves)), 2,
                      make_session_figures(c.made_of, SessionStats(effective_times(c.made_of))));
        EXPECT_EQ(probe.analyses() - before, c.analyses);
        EXPECT_EQ(probe.selected_solve(), c.kept);

        StatisticsView fresh = StatisticsView::make();
        StatisticsViewProbe fresh_probe{fresh};
        fresh_probe.selected_solve() = c.kept;
        fresh_probe.refresh(solves, 2);
        EXPECT_EQ(shown(view), shown(fresh));
    }
}

TEST(StatisticsRefresh, TurnSharesMostFirstInFaceOrder) {
    struct Case {
        FaceTurns turns;
        std::vector<std::pair<int, std::string>> shares;
    };
    // Of 25 turns, 10 are 40% and 5 are 20%. Faces with equal counts keep the order of their
    // numbers, and faces without turns are listed too. With no turns at all the list is empty, as
    // there is no total to divide by.
    const std::vector<Case> cases = {
        {{10, 10, 5, 0, 0, 0}, {{0, "40%"}, {1, "40%"}, {2, "20%"}, {3, "0%"}, {4, "0%"}, {5, "0%"}}},
        {{1, 2, 0, 0, 0, 0}, {{1, "67%"}, {0, "33%"}, {2, "0%"}, {3, "0%"}, {4, "0%"}, {5, "0%"}}},
        {{0, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> got;
        for (const TurnShare& s : turn_shares(c.turns)) got.emplace_back(s.face, s.percent);
        EXPECT_EQ(got, c.shares);
    }
}

// Holds a page without a window: the Ui, the view and the solves it shows. `view` has to stand
// before `probe`, which is made from it. Tests put a new view into the same member, and the probe
// then shows the new one.
struct StatisticsPageFixture : ::testing::Test {
    vorla::Ui ui{vorla::Fonts()};
    AppBindings bindings;
    WidgetId root;
    StatisticsView view = StatisticsView::make();
    StatisticsViewProbe probe{view};
    std::vector<StoredSolve> solves;

    // Makes the widgets anew from the view's present state and fills the `built` handles. Tests
    // call it after each change they want to see and read the handles again afterwards.
    void build() {
        ui.rebuild([&](vorla::Ui& u) {
            root = u.set_root(vorla::Style{});
            probe.build_tab_switch(u, root);
            view.view(u, root, solves, bindings);
        });
    }
    // Collects the widget's own text before its children's, so the texts come in the order of the
    // tree. Empty ones are left out.
    void texts_under(WidgetId id, std::vector<std::string>& out) const {
        const std::string_view text = ui.text(id);
        if (!text.empty()) out.emplace_back(text);
        for (WidgetId child : ui.children(id)) texts_under(child, out);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        texts_under(root, out);
        return out;
    }
    // The whole text must match; part of a longer line does not count.
    bool shows(std::string_view text) const {
        const auto all = texts();
        return std::ranges::find(all, text) != all.end();
    }
    // Gives the first match from the top of the tree, or none(). With two widgets of the same text
    // the later one cannot be reached this way.
    WidgetId find(WidgetId id, std::string_view text) const {
        if (ui.text(id) == text) return id;
        for (WidgetId child : ui.children(id)) {
            if (const WidgetId found = find(child, text); found != WidgetId::none()) return found;
        }
        return WidgetId::none();
    }
    // One frame's worth of input. The return value is what the page wants done to the stored
    // solves, if anything, and `rebuilt` tells whether the view asks for new widgets.
    std::optional<TimingAction> frame(std::vector<vorla::UiEvent> events, bool* rebuilt = nullptr) {
        bool rebuild = false;
        auto action = view.take_events(ui, events, rebuild);
        if (rebuilt != nullptr) *rebuilt = rebuild;
        return action;
    }
    // What the table reports when the user selects the row.
    static void select_in(BuiltTable& table, std::uint64_t row) {
        table.table.current_id = row;
        // Waits in the table until the next frame, so a test follows this with frame({}).
        table.table.pending_events.push_back(vorla::TableEvent{vorla::TableEvent::Selected{row}});
    }
    static vorla::UiEvent click(WidgetId id) { return vorla::UiEvent::Click{0, 1, id, {}}; }
    void open_delete() {
        // The id 7 need not be in the session: the tests check that it comes back in the action.
        probe.open_confirm(Dialog{"Delete solve?", "It cannot be undone.", {"Delete", "Cancel"}, 1, 0, std::nullopt},
                           confirm_action::DeleteSolve{7});
    }
};

TEST_F(StatisticsPageFixture, TimesTabWithoutSelectionShowsTheHint) {
    build();
    EXPECT_TRUE(shows("Times"));
    EXPECT_TRUE(shows("Spread"));
    EXPECT_TRUE(shows("Select a solve to see it in detail."));
    EXPECT_EQ(probe.tab_switch().label, "Page");
    ASSERT_TRUE(probe.times().built && probe.spread().built && probe.solves().built);
}

TEST_F(StatisticsPageFixture, LegendClicksHideAndShowASeries) {
    solves = {keyboard(1, 9000), keyboard(2, 9500)};
    probe.refresh(solves, 1);
    // The click switches the series over, so on the same view the first pass hides it and the
    // second shows it again.
    for (const bool visible : {false, true}) {
        build();
        ASSERT_TRUE(probe.times().built);
        // Checked before the first legend row is used.
        ASSERT_FALSE(probe.times().built->legend_rows.empty());
        bool rebuilt = false;
        frame({click(probe.times().built->legend_rows[0].first)}, &rebuilt);
        EXPECT_TRUE(rebuilt);
        EXPECT_EQ(probe.times().chart.series[0].visible, visible);
    }
}

TEST_F(StatisticsPageFixture, TheTimesChartDrawsEverySolveUpToTheNewest) {
    // One and two solves have no ao5, five have one and fifteen have eleven, which are neighbours
    // and so joined by a line.
    for (const std::uint32_t count : {1u, 2u, 5u, 15u}) {
        SCOPED_TRACE(count);
        solves.clear();
        for (std::uint32_t i = 1; i <= count; ++i) solves.push_back(keyboard(i, 9000 + 100 * i));
        probe.refresh(solves, count);
        build();
        ASSERT_TRUE(ui.layout(1000, 760).has_value());
        // Dots are told apart by their series' fill colour.
        const vorla::Rgba single = probe.times().chart.series[0].color.value();
        const vorla::Rgba ao5 = probe.times().chart.series[1].color.value();
        std::size_t points = 0, ao5_dots = 0;
        for (const vorla::DrawCommand& command : ui.paint_frame())
            if (const auto* box = std::get_if<vorla::DrawCommand::Box>(&command.value);
                box && box->radii[0] * 2 == box->rect.width) {  // not the legend's swatch
                points += box->fill == single;
                ao5_dots += box->fill == ao5;
            }
        EXPECT_EQ(points, count);
        // Five solves make one ao5, which no segment can show.
        EXPECT_EQ(ao5_dots, count == 5 ? 1u : 0u);
    }
}

// Solve numbers are whole: however few solves a chart shows, its solve axis is never
// labelled between two of them.
TEST_F(StatisticsPageFixture, SolveAxesAreLabelledWithWholeSolves) {
    const auto ticks_are_whole = [&](const BuiltChart& chart) {
        if (!chart.built) return ::testing::AssertionFailure() << "not built";
        vorla::ChartWidget* widget = ui.custom_widget<vorla::ChartWidget>(chart.built->chart);
        // An axis without ticks fails here; the loop below would otherwise pass without having
        // looked at anything.
        if (!widget || vorla::ChartWidgetProbe{*widget}.x_ticks().empty())
            return ::testing::AssertionFailure() << "no ticks";
        for (const vorla::TickLabel& tick : vorla::ChartWidgetProbe{*widget}.x_ticks())
            if (std::floor(tick.value) != tick.value) return ::testing::AssertionFailure() << "a tick at " << tick.value;
        return ::testing::AssertionSuccess();
    };
    for (const std::int64_t count : {1, 2, 5, 15, 40}) {
        SCOPED_TRACE(count);
        solves.clear();
        // Keyboard solves first and one smart solve last, so the steps chart has a single bar, at
        // the number `count`.
        for (std::int64_t i = 1; i < count; ++i) solves.push_back(keyboard(i, 9000));
        solves.push_back(smart(count));
        view = StatisticsView::make();
        probe.refresh(solves, count);
        for (const std::uint32_t width : {1000u, 2400u}) {
            build();
            ASSERT_TRUE(ui.layout(width, 760).has_value());
            EXPECT_TRUE(ticks_are_whole(probe.times())) << width;
            probe.tab_switch().select(1);
            // The steps chart belongs to the second tab and gets its widget when that tab is
            // built.
            build();
            ASSERT_TRUE(ui.layout(width, 760).has_value());
            EXPECT_TRUE(ticks_are_whole(probe.steps())) << width;  // the one smart solve
            // Back to the first tab, so that the next width starts with the times chart.
            probe.tab_switch().select(0);
        }
    }
}

// A chart with nothing to draw (a session with no solves yet or only DNFs; no solve broken
// into its steps) labels its axes with whole numbers from 0, never in tenths nor below 0.
TEST_F(StatisticsPageFixture, ChartsWithoutTimesAreLabelledWithWholeNumbersFromZero) {
    const auto whole_from_zero = [](const std::vector<vorla::TickLabel>& ticks) {
        if (ticks.empty()) return ::testing::AssertionFailure() << "no ticks";
        for (const vorla::TickLabel& tick : ticks)
            if (std::floor(tick.value) != tick.value || tick.value < 0)
                return ::testing::AssertionFailure() << "a tick at " << tick.value;
        return ::testing::AssertionSuccess();
    };
    // Two ways to have nothing to draw: no solves at all, and solves whose values are all gaps.
    const std::vector<std::vector<StoredSolve>> sessions = {
        {}, {keyboard(1, 9000, Penalty::Dnf), keyboard(2, 9500, Penalty::Dnf)}};
    for (const std::vector<StoredSolve>& session : sessions) {
        SCOPED_TRACE(session.size());
        solves = session;
        view = StatisticsView::make();
        // The revision can be 1 each time because the view has just been made and has seen none.
        probe.refresh(solves, 1);
        build();
        ASSERT_TRUE(ui.layout(1000, 760).has_value());
        for (const BuiltChart* chart : {&probe.times(), &probe.spread()}) {
            ASSERT_TRUE(chart->built);
            vorla::ChartWidget* widget = ui.custom_widget<vorla::ChartWidget>(chart->built->chart);
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(whole_from_zero(vorla::ChartWidgetProbe{*widget}.x_ticks()))
                << chart->chart.x_axis.title;
            EXPECT_TRUE(whole_from_zero(vorla::ChartWidgetProbe{*widget}.y_ticks()))
                << chart->chart.y_axis.title;
        }
    }
    // The steps chart of smart solves none of which came apart into its four steps.
    vorla::ChartIds steps;
    // Without smart solves the page shows a hint in place of this chart, so the chart is built on
    // its own here, from an empty list of analysed solves.
    ui.rebuild([&](vorla::Ui& u) {
        root = u.set_root(vorla::Style{});
        steps = u.chart(steps_chart({}), root);
    });
    ASSERT_TRUE(ui.layout(1000, 760).has_value());
    vorla::ChartWidget* widget = ui.custom_widget<vorla::ChartWidget>(steps.chart);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(whole_from_zero(vorla::ChartWidgetProbe{*widget}.x_ticks())) << "x";
    EXPECT_TRUE(whole_from_zero(vorla::ChartWidgetProbe{*widget}.y_ticks())) << "y";
}

// Solves are counted whole: however few a session holds and however tall the window, the
// spread chart's count axis is never labelled in halves or fifths of a solve.
TEST_F(StatisticsPageFixture, TheSpreadChartCountsWholeSolves) {
    for (const std::uint32_t count : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(count);
        solves.clear();
        // 700 ms apart: 9.70, 10.40 and 11.10 seconds. Counts of 0 to 3 are so small that an axis
        // with room for many labels is tempted to split them.
        for (std::uint32_t i = 1; i <= count; ++i) solves.push_back(keyboard(i, 9000 + 700 * i));
        view = StatisticsView::make();
        probe.refresh(solves, 1);
        // The tall last window leaves room for more labels, where fractions would appear first.
        for (const auto& [width, height] : {std::pair{800u, 600u}, {1000u, 760u}, {1280u, 900u}, {1920u, 2000u}}) {
            SCOPED_TRACE(width);
            build();
            ASSERT_TRUE(ui.layout(width, height).has_value());
            ASSERT_TRUE(probe.spread().built);
            vorla::ChartWidget* widget =
                ui.custom_widget<vorla::ChartWidget>(probe.spread().built->chart);
            ASSERT_NE(widget, nullptr);
            // Two labels at least, so that the axis can be read and the loop below has something
            // to check.
            ASSERT_GE(vorla::ChartWidgetProbe{*widget}.y_ticks().size(), 2u);
            for (const vorla::TickLabel& tick : vorla::ChartWidgetProbe{*widget}.y_ticks()) {
                EXPECT_EQ(std::floor(tick.value), tick.value) << "a tick at " << tick.value;
                // The text is checked as well as the value, as a whole number could still be
                // written with decimals.
                EXPECT_EQ(tick.label.text.find('.'), std::string::npos) << tick.label.text;
            }
        }
    }
}

TEST_F(StatisticsPageFixture, RowClickSelectsHeaderClickOnlySorts) {
    solves = {keyboard(1, 9000), keyboard(2, 9000), keyboard(3, 10000, Penalty::PlusTwo)};
    probe.refresh(solves, 1);
    build();
    ASSERT_TRUE(probe.solves().built);
    bool rebuilt = false;
    // Sorting stays within the table: no action for the caller and no selection.
    EXPECT_FALSE(frame({click(probe.solves().built->header_cells[1])}, &rebuilt));
    EXPECT_FALSE(probe.selected_solve());
    build();
    select_in(probe.solves(), 3);
    // No events from outside: the selection comes from the table's own waiting event.
    frame({}, &rebuilt);
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(probe.selected_solve(), 3);
}

TEST_F(StatisticsPageFixture, DetailCardLines) {
    StoredSolve plus_two = keyboard(3, 10000, Penalty::PlusTwo);
    // Both solves have the id 3 because each takes the third place of the session in its own case.
    StoredSolve turned = keyboard(3, 2000);
    turned.moves = PackedTimedMoves(timed("R U R' U'"));
    turned.source = SolveSource::SmartCube;
    turned.inspection_ms = 8520;
    struct Case {
        const char* name;
        StoredSolve solve;
        std::vector<std::string> shown, absent;
        bool analyze_disabled;
        std::string accent;  // the penalty button with the accent fill
    };
    const std::vector<Case> cases = {
        {"keyboard +2", plus_two, {"Solve 3:  12.00", "Measured", "10.00", "spacebar"}, {"Solution", "Inspection"}, true, "+2"},
        {"smart, no device", turned, {"R U R' U'  (4 moves, 2.00 TPS)", "8.52 s", "smart cube"}, {"Measured"}, false, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        solves = {keyboard(1, 9000), keyboard(2, 9000), c.solve};
        // Both cases refresh with revision 1. Forgetting the revision seen makes the second one
        // count; without this the card would still be that of the first solve.
        probe.seen_revision().reset();
        probe.refresh(solves, 1);
        probe.selected_solve() = 3;
        build();
        for (const std::string& text : c.shown) EXPECT_TRUE(shows(text)) << text;
        for (const std::string& text : c.absent) EXPECT_FALSE(shows(text)) << text;
        EXPECT_EQ(ui.node(find(root, "Analyze")).build.given_style.disabled, c.analyze_disabled);
        for (const char* penalty : {"OK", "+2", "DNF"}) {
            // Exactly one of the three buttons may be marked: the one for the solve's present
            // penalty.
            EXPECT_EQ(ui.node(find(root, penalty)).build.given_style.variant, penalty == c.accent ? 1 : 0) << penalty;
        }
    }
}

TEST_F(StatisticsPageFixture, CfopTabWithOnlyKeyboardSolves) {
    solves = {keyboard(1, 9000)};
    probe.refresh(solves, 1);
    probe.tab_switch().select(1);
    build();
    // The hint takes the place of the sections, so the headings for steps and cases must be
    // absent.
    EXPECT_TRUE(shows("No solves with recorded turns yet: time solves on a smart cube to see their steps."));
    EXPECT_FALSE(shows("Steps, solve by solve"));
    EXPECT_FALSE(shows("OLL cases, slowest first"));
}

TEST_F(StatisticsPageFixture, CfopTabShowsStepsTurnsAndCases) {
    solves = {keyboard(1, 9000), smart(2)};
    probe.refresh(solves, 1);
    build();
    // The tab is chosen by a real click, which takes one build to have a segment to click and
    // another to see the new tab.
    frame({click(probe.tab_built()->segments[1])});
    build();
    EXPECT_TRUE(shows("Steps, solve by solve"));
    EXPECT_TRUE(shows("Turns per face, by center color"));
    EXPECT_TRUE(shows("OLL cases, slowest first"));
    EXPECT_TRUE(shows("PLL cases, slowest first"));
    ASSERT_TRUE(probe.oll().built);
    // Case rows select nothing of the page.
    select_in(probe.oll(), 0);
    bool rebuilt = false;
    frame({}, &rebuilt);
    EXPECT_TRUE(rebuilt);
    EXPECT_FALSE(probe.selected_solve());
}

TEST_F(StatisticsPageFixture, ConfirmDialogAnswers) {
    struct Case {
        const char* name;
        // Indices of the buttons pressed within one frame, in order.
        std::vector<std::size_t> buttons;  // 9: a dismissal
        bool deletes;
    };
    // In the last case both clicks arrive in the same frame. The Cancel before it does not swallow
    // the Delete, so the action is still given.
    const std::vector<Case> cases = {
        {"Delete", {0}, true},
        {"Cancel", {1}, false},
        {"outside", {9}, false},
        {"Cancel then Delete", {1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_delete();
        EXPECT_FALSE(frame({}));  // not built yet: nothing is answered
        build();
        // A copy, since the dialog is gone after the first answer and the same events are sent
        // once more below.
        const vorla::DialogHandle built = *probe.confirm()->dialog.built;
        std::vector<vorla::UiEvent> events;
        // A dismissal is aimed at the scrim, the layer behind the dialog; a button press is aimed
        // at the button's own widget.
        for (std::size_t b : c.buttons) {
            events.push_back(b == 9 ? vorla::UiEvent(vorla::UiEvent::DismissPopup{built.scrim})
                                    : click(built.buttons[b]));
        }
        const auto action = frame(events);
        EXPECT_FALSE(probe.confirm());
        ASSERT_EQ(action.has_value(), c.deletes);
        if (action) {
            EXPECT_EQ(std::get<timing_action::DeleteSolve>(*action).solve_id, 7);
        }
        // The same clicks again must do nothing. With the dialog closed there is no answer left to
        // give, so a solve is not deleted twice.
        EXPECT_FALSE(frame(events));  // answered once
    }
}

TEST_F(StatisticsPageFixture, ImportGivesACopyOfTheExport) {
    CsTimerExport exported;
    probe.open_confirm(Dialog{"Import from csTimer?", "", {"Import", "Cancel"}, 0, std::nullopt, std::nullopt},
                       confirm_action::Import{exported});
    build();
    // Button 0 is Import, in the order in which the labels were given. The answer is handed on as
    // an action for the caller to carry out, and the dialog closes at once.
    const auto action = frame({click(probe.confirm()->dialog.built->buttons[0])});
    ASSERT_TRUE(action);
    EXPECT_TRUE(std::holds_alternative<timing_action::ImportCsTimer>(*action));
    EXPECT_FALSE(probe.confirm());
}

}  // namespace
}  // namespace tarvolen
