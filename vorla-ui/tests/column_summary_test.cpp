/*
 * Checks the text of a column's sum, count, average, minimum and maximum over small sets of cells,
 * including blank, missing, non-numeric and overflowing ones. Each case is turned into rows and
 * summarised once for each kind.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "vorla-ui/widgets/column_summary.hpp"
#include "vorla-ui/widgets/vec_model.hpp"

namespace vorla {
namespace {

// The summary of column 0 over rows holding one cell each (null: a row without cells).
std::string summary_of(SummaryKind kind, const std::vector<const char*>& cells) {
    std::vector<ModelRow> rows;
    for (const char* cell : cells) {
        ModelRow row{rows.size(), {}};
        if (cell) row.cells.push_back(cell);
        rows.push_back(std::move(row));
    }
    std::vector<std::size_t> indices(rows.size());
    // All rows are selected, in their own order.
    std::iota(indices.begin(), indices.end(), 0);
    return column_summary(kind, indices, rows, 0);
}

TEST(ColumnSummary, KindsWrittenWithTheColumnsDecimals) {
    struct Case {
        std::vector<const char*> cells;
        const char* sum;
        const char* count;
        const char* average;
        const char* min;
        const char* max;
    };
    // The cases keep bare pointers to this text, so both strings need names that outlive the
    // table. Four hundred nines are beyond the range of a double and read as infinity.
    const std::string nines(400, '9');
    const std::string minus_nines = "-" + nines;
    // Count takes every cell that is not blank, number or not, while the other kinds skip what is
    // not a number: 1e3 is counted but not added. Results use the most decimals found among the
    // numbers, and an average has at least two, so 1 and 2 give 3 but 1.50. Opposite infinities
    // sum to NaN, yet minimum and maximum still hold.
    const Case cases[] = {
        {{"1.5", "2", "3.25"}, "6.75", "3", "2.25", "1.50", "3.25"},
        {{"1", "2"}, "3", "2", "1.50", "1", "2"},
        {{"10", "abc", " "}, "10", "2", "10.00", "10", "10"},
        {{"10", nullptr, ""}, "10", "1", "10.00", "10", "10"},
        {{"-1.5", "+2"}, "0.5", "2", "0.25", "-1.5", "2.0"},
        {{"x", "y", "  z "}, "", "3", "", "", ""},
        {{}, "", "0", "", "", ""},
        {{" 0.125 ", "1e3"}, "0.125", "2", "0.125", "0.125", "0.125"},
        {{"-0.001", "1000000000000000000000"}, "1000000000000000000000.000", "2",
         "500000000000000000000.000", "-0.001", "1000000000000000000000.000"},
        {{nines.c_str(), "1"}, "inf", "2", "inf", "1", "inf"},
        {{nines.c_str(), minus_nines.c_str()}, "NaN", "2", "NaN", "-inf", "inf"},
    };
    for (const Case& c : cases) {
        const std::string where = c.cells.empty() ? "no rows" : c.cells[0] ? c.cells[0] : "(none)";
        EXPECT_EQ(summary_of(SummaryKind::Sum, c.cells), c.sum) << where;
        EXPECT_EQ(summary_of(SummaryKind::Count, c.cells), c.count) << where;
        EXPECT_EQ(summary_of(SummaryKind::Average, c.cells), c.average) << where;
        EXPECT_EQ(summary_of(SummaryKind::Min, c.cells), c.min) << where;
        EXPECT_EQ(summary_of(SummaryKind::Max, c.cells), c.max) << where;
    }
}

}  // namespace
}  // namespace vorla
