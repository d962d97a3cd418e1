#pragma once
// Column summaries of tables: the sum, count, average, minimum or maximum of a column's
// cells, written with the column's decimals. A table model keeps one ColumnSummary per
// summary column, computed on first need and dropped when rows, order or cells change.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vorla {

struct ModelRow;
struct GroupRecord;

enum class SummaryKind : std::uint8_t { Sum = 0, Count = 1, Average = 2, Min = 3, Max = 4 };

struct ColumnSummary {
    std::vector<std::string> group_texts;  // one per group of the model, in its order
    std::string total;
    bool computed = false;
};

// The summary text of the cells of `row_indices` (into `rows`) in `column`. Count counts
// the cells that are not blank; the other kinds read the cells that are numbers and answer
// the empty text when there are none.
std::string column_summary(SummaryKind kind, std::span<const std::size_t> row_indices,
                           const std::vector<ModelRow>& rows, std::size_t column);

// The summary of each group's rows (order[start..end)) in the groups' order, then of the
// whole order, computed. A group whose range leaves the order stops the program.
ColumnSummary group_summaries(SummaryKind kind, std::span<const std::size_t> order,
                              std::span<const GroupRecord> groups, const std::vector<ModelRow>& rows,
                              std::size_t column);

}  // namespace vorla
