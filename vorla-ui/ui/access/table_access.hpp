#pragma once
// The accessibility overrides of a table's widgets: the table (a tree grid when grouped),
// its header row and column headers, the columns button, the body, the rows with their
// index, level and selection, the cells and the totals row. Each takes the Style the
// table builds and plain data of the table's state. Rows count from 1 below the header
// row (row 0); levels from 1 at the top.

#include <cstdint>
#include <optional>
#include <string_view>

#include "vorla-ui/style.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct TableAccessShape {
    std::uint64_t display_rows = 0;  // data rows and group header rows
    std::uint64_t shown_columns = 0;
    std::uint64_t grouping_columns = 0;
    bool totals_row = false;
};

// A group header row's group.
struct TableGroupAccess {
    std::uint64_t depth = 0;  // 0 for a top-level group
    bool open = false;
};

struct TableRowAccess {
    std::uint64_t display_row = 0;
    bool selected = false;
    bool navigates_by_cells = false;  // the table keeps a current column: rows carry no selection
    std::optional<TableGroupAccess> group;  // a group header row
};

struct TableCellAccess {
    std::uint64_t column = 0;  // among the shown columns
    std::string_view text;
    bool current = false;
    bool selected = false;
    bool flagged_column = false;  // the model's per-column flag
};

Style table_access(Style style, const TableAccessShape& shape);
Style table_header_row_access(Style style);
Style table_column_header_access(Style style, std::string_view title, std::uint64_t column,
                                 std::optional<AccessSortDirection> sort);
// `wording` is the columns button's wording ("Columns"); `menu_open` whether the columns
// menu or a column's context menu is open.
Style table_columns_button_access(Style style, std::string_view wording, bool menu_open);
// The part of the header, a row or the totals row holding the cells after the frozen columns.
Style table_scrolling_cells_access(Style style);
Style table_body_access(Style style);
// The body's override (a row group when it has none yet) naming the current cell as its
// active descendant, for a table that navigates by cells.
Style table_active_cell_access(Style style, WidgetId cell);
Style table_row_access(Style style, const TableAccessShape& shape, const TableRowAccess& row);
// The caption cell of a group header row, with the caption as the row shows it.
Style table_group_caption_access(Style style, std::string_view caption);
Style table_cell_access(Style style, const TableCellAccess& cell);
Style table_editing_cell_access(Style style, std::uint64_t column);
Style table_totals_row_access(Style style, const TableAccessShape& shape);
// `wording` is the totals caption's wording ("Total").
Style table_totals_caption_access(Style style, std::string_view wording);

}  // namespace vorla
