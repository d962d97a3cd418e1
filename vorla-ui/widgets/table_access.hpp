#pragma once
// The accessibility records of a table's widgets, one function each, so that what a screen
// reader is told about the table is written in one place and can be asked for (or replaced)
// without building the table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

// The root: a table, or a tree grid while grouped; `rows` counts the header and totals rows.
AccessOverride table_access(bool grouped, std::size_t rows, std::size_t columns);
// A header cell at visible position `position`, with the sort direction on the sorted column.
AccessOverride table_header_access(std::string_view title, std::size_t position,
                                   std::optional<bool> ascending);
// A row with its 1-based index (the header is row 1).
AccessOverride table_row_access(std::size_t row_index);
// A body row: `selected` only when rows (not cells) are selected; the 1-based `level` when
// grouped; `expanded` on group headers.
AccessOverride table_body_row_access(std::size_t display_row, std::optional<bool> selected,
                                     std::optional<std::size_t> level,
                                     std::optional<bool> expanded);
// A cell; the label is given when the cell's widget is not the label that shows the text.
AccessOverride table_cell_access(std::optional<std::string_view> label,
                                 std::optional<std::size_t> column, bool selected);
// The body; set_active_descendant names the current cell (as packed_widget_id).
AccessOverride table_body_access();
void set_active_descendant(AccessOverride& node, WidgetId widget);
// The columns button.
AccessOverride table_columns_button_access(std::string_view label, bool menu_open);
AccessOverride table_part_access();

}  // namespace vorla
