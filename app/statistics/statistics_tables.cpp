#include "app/statistics/statistics_tables.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/kit/view_kit.hpp"
#include "app/statistics/solve_date.hpp"
#include "app/statistics/statistics_charts.hpp"
#include "app/timing/timing_page.hpp"
#include "cube-core/invariant.hpp"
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

StatTable times_table(std::span<const StoredSolve> solves) {
    const std::vector<SolveTime> times = effective_times(solves);
    return times_table(solves, rolling_averages(times, 5), rolling_averages(times, 12));
}

StatTable times_table(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
                      std::span<const std::optional<SolveTime>> ao12) {
    auto rows = std::make_shared<TimesRows>(system_zone());
    rows->add(solves, ao5, ao12, 0);
    return times_table(solves, std::move(rows));
}

namespace {

// The ids of solves[from..], newest first.
std::vector<std::uint64_t> newest_first_ids(std::span<const StoredSolve> solves, std::size_t from) {
    std::vector<std::uint64_t> ids;
    ids.reserve(solves.size() - std::min(from, solves.size()));
    for (std::size_t i = solves.size(); i-- > from;) ids.push_back(static_cast<std::uint64_t>(solves[i].id));
    return ids;
}

}  // namespace

StatTable times_table(std::span<const StoredSolve> solves, std::shared_ptr<const TimesRows> rows) {
    ensure(rows->size() == solves.size(), "the solves table's records are its solves'");
    // "#" holds seven digits (solve 9,999,999) with room before "Time", which holds 59:59.99+,
    // and the averages 59:59.99, each heading its title beside its padding. "#" stays put
    // while the others scroll sideways in a narrow window, whose bar then has a strip of its
    // own below the rows.
    StatTable table = table_of({{"#", 74}, {"Time", 86}, {"ao5", 74}, {"ao12", 74}, {"Moves", 78},
                                {"TPS", 56}, {"Date", 142}},
                               0);
    table.frozen = 1;
    table.set_rows(newest_first_ids(solves, 0), [rows = std::move(rows)](std::size_t position, std::size_t column) {
        return rows->cell(position, column);
    });
    return table;
}

void add_times_rows(StatTable& table, std::span<const StoredSolve> solves, std::size_t from) {
    table.insert_ids(0, newest_first_ids(solves, from));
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
