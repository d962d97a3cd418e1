#include "app/statistics/statistics_tables.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/kit/view_kit.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/statistics/statistics_charts.hpp"
#include "app/timing/timing_page.hpp"
#include "session/statistics.hpp"

namespace tarvolen {
namespace {

using vorla::StyleLength;

// A mean in milliseconds as a timer text: rounded half away from zero, kept to u32.
std::string mean_text(double ms) {
    const double rounded = std::clamp(std::round(ms), 0.0, 4294967295.0);
    return format_millis(std::isnan(rounded) ? 0u : static_cast<std::uint32_t>(rounded));
}

StatTable table_of(std::vector<vorla::Column> columns, float min_height) {
    StatTable table(std::move(columns), 24.0f);
    table.striped = true;
    table.style.layout.min_size.height = StyleLength::px(min_height);
    table.style.layout.flex_grow = 1;
    return table;
}

}  // namespace

std::vector<vorla::ModelRow> times_table_rows(std::span<const StoredSolve> solves,
                                              std::span<const std::optional<SolveTime>> ao5,
                                              std::span<const std::optional<SolveTime>> ao12,
                                              const date::time_zone* zone, std::size_t from) {
    std::vector<vorla::ModelRow> rows;
    rows.reserve(solves.size() - std::min(from, solves.size()));
    SolveDates dates(zone);
    for (std::size_t i = solves.size(); i-- > from;) {
        const StoredSolve& solve = solves[i];
        const SolveTime time = effective_time(solve);
        std::string shown = time.format();
        if (solve.penalty == Penalty::PlusTwo) shown += '+';
        const std::vector<TimedMove> moves = solve.moves.unpacked();
        const auto count = move_count(moves);
        const auto tps = turns_per_second(moves, solve.time_ms);
        // Cells moved in one by one: a braced list would copy each, and the date's text is
        // past the small-string size, so a copy is an allocation a row.
        vorla::ModelRow& row = rows.emplace_back(vorla::ModelRow{static_cast<std::uint64_t>(solve.id), {}});
        row.cells.reserve(7);
        row.cells.push_back(std::to_string(i + 1));
        row.cells.push_back(std::move(shown));
        row.cells.push_back(time_text(i < ao5.size() ? ao5[i] : std::nullopt));
        row.cells.push_back(time_text(i < ao12.size() ? ao12[i] : std::nullopt));
        row.cells.push_back(count ? std::to_string(*count) : std::string());
        row.cells.push_back(tps ? fmt::format("{:.2f}", *tps) : std::string());
        row.cells.push_back(dates.format(solve.ended_at));
    }
    return rows;
}

StatTable times_table(std::span<const StoredSolve> solves) {
    const std::vector<SolveTime> times = effective_times(solves);
    return times_table(solves, rolling_averages(times, 5), rolling_averages(times, 12));
}

StatTable times_table(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
                      std::span<const std::optional<SolveTime>> ao12) {
    // "#" holds seven digits (solve 9,999,999) with room before "Time", which holds 59:59.99+,
    // and the averages 59:59.99, each heading its title beside its padding. "#" stays put
    // while the others scroll sideways in a narrow window, whose bar then has a strip of its
    // own below the rows.
    StatTable table = table_of({{"#", 74}, {"Time", 86}, {"ao5", 74}, {"ao12", 74}, {"Moves", 78},
                                {"TPS", 56}, {"Date", 142}},
                               0);
    table.frozen = 1;
    table.set_rows(times_table_rows(solves, ao5, ao12, system_zone()));
    return table;
}

std::vector<std::vector<std::string>> case_table_rows(std::span<const CaseRow> rows) {
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows.size());
    for (const CaseRow& row : rows) {
        cells.push_back({row.name, std::to_string(row.count), mean_text(row.mean_time_ms),
                         mean_text(row.mean_recognition_ms), format_millis(row.best_ms)});
    }
    return cells;
}

StatTable case_table(std::string_view title, std::span<const CaseRow> rows) {
    // Narrow enough for the rows to fit the CFOP tab's column beside its charts in the
    // smallest window; the times hold 59:59.99.
    StatTable table =
        table_of({{std::string(title), 56}, {"Count", 72}, {"Mean", 76}, {"Look", 76}, {"Best", 76}}, 120);
    std::vector<vorla::ModelRow> model;
    std::uint64_t id = 0;
    for (auto& cells : case_table_rows(rows)) model.push_back(vorla::ModelRow{id++, std::move(cells)});
    table.set_rows(std::move(model));
    return table;
}

}  // namespace tarvolen
