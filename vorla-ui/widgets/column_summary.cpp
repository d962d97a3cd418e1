/*
 * Computes the summary text of a table column, for a set of rows or for each group and the whole
 * order. One pass over the cells gathers the figures for all kinds together, and the kind only
 * selects which of them is written. The decimals come from the cells themselves: the longest
 * fraction among the numbers sets the precision.
 */
#include "vorla-ui/widgets/column_summary.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/blanks.hpp"
#include "vorla-ui/cell_number.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {

namespace {

// More decimals than this are not written; only a cell with that many digits after its
// point asks for them.
constexpr std::size_t max_decimals = 65535;

std::string plain_decimal(double value, std::size_t decimals) {
    // Spelled out here so that the text does not depend on how the formatter writes these values,
    // such as a NaN with its sign.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    return fmt::format("{:.{}f}", value, std::min(decimals, max_decimals));
}

}  // namespace

std::string column_summary(SummaryKind kind, std::span<const std::size_t> row_indices,
                           const std::vector<ModelRow>& rows, std::size_t column) {
    std::size_t count = 0;
    std::size_t numbers = 0;
    double sum = 0.0;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    std::size_t decimals = 0;
    for (const std::size_t row : row_indices) {
        const std::string_view cell = row_cell(rows[row], column);
        const std::string_view trimmed = trim_blanks(cell);
        if (!trimmed.empty()) ++count;
        const std::optional<double> value = parse_cell_number(cell);
        if (!value) continue;
        ++numbers;
        sum += *value;
        minimum = std::min(minimum, *value);
        maximum = std::max(maximum, *value);
        const std::size_t point = trimmed.find('.');
        // Measured on the trimmed cell, so blanks after the number do not count as decimals:
        // "12.50" gives 5 - 2 - 1 = 2.
        if (point != std::string_view::npos) decimals = std::max(decimals, trimmed.size() - point - 1);
    }
    if (kind == SummaryKind::Count) return fmt::format("{}", count);
    // Without a number the minimum and maximum are still infinite and the average would divide by
    // zero.
    if (numbers == 0) return std::string();
    switch (kind) {
        case SummaryKind::Sum: return plain_decimal(sum, decimals);
        case SummaryKind::Min: return plain_decimal(minimum, decimals);
        case SummaryKind::Max: return plain_decimal(maximum, decimals);
        case SummaryKind::Average:
            // An average has at least two decimals even over whole numbers: 1 and 2 give 1.50.
            return plain_decimal(sum / static_cast<double>(numbers), std::max<std::size_t>(decimals, 2));
        case SummaryKind::Count: break;
    }
    return fmt::format("{}", count);
}

ColumnSummary group_summaries(SummaryKind kind, std::span<const std::size_t> order,
                              std::span<const GroupRecord> groups, const std::vector<ModelRow>& rows,
                              std::size_t column) {
    ColumnSummary summary;
    summary.group_texts.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const GroupRecord& group = groups[i];
        // A start past the end would wrap the unsigned length below, and an end past the order
        // would make subspan undefined.
        if (group.start > group.end || group.end > order.size())
            broken_invariant(fmt::format("group_summaries: group {} covers {}..{} of an order of {} rows", i,
                                         group.start, group.end, order.size()));
        summary.group_texts.push_back(
            column_summary(kind, order.subspan(group.start, group.end - group.start), rows, column));
    }
    // Read from the cells again, not from the group texts: those are already rounded, and averages
    // of groups do not add up to the average of all rows.
    summary.total = column_summary(kind, order, rows, column);
    summary.computed = true;
    return summary;
}

}  // namespace vorla
