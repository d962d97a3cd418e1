#pragma once
// The Statistics page's tables: every solve of the open session, newest first, and the OLL
// and PLL cases met in its analysed solves. The builders keep no state.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/cfop_summary.hpp"
#include "app/statistics/times_rows.hpp"
#include "storage/solve_records.hpp"
#include "vorla-ui/widgets/table.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace tarvolen {

using StatTable = vorla::Table;

StatTable times_table(std::span<const StoredSolve> solves);
// With the rolling averages the caller keeps.
StatTable times_table(std::span<const StoredSolve> solves, std::span<const std::optional<SolveTime>> ao5,
                      std::span<const std::optional<SolveTime>> ao12);
// Over the records of `solves`, which the table shares: its rows are the solves' ids, newest
// first, and a shown row's texts are made from its record. Records added later reach the
// table through add_times_rows.
StatTable times_table(std::span<const StoredSolve> solves, std::shared_ptr<const TimesRows> rows);
// The rows of solves[from..], whose records were just added, put before the table's rows.
void add_times_rows(StatTable& table, std::span<const StoredSolve> solves, std::size_t from);

// Name, count, mean, look and best of each case, in the order given.
std::vector<std::vector<std::string>> case_table_rows(std::span<const CaseRow> rows);
StatTable case_table(std::string_view title, std::span<const CaseRow> rows);

}  // namespace tarvolen
