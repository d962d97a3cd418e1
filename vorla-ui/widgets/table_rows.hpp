#pragma once
// What Table::build hands every body row it builds, and the row builders that the build and
// its totals row share. Internal to the table's sources.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorla-ui/box_style.hpp"
#include "vorla-ui/palette.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/access/table_access.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/table.hpp"

namespace vorla {

// Cells are their column's width less this gap, which separates neighbouring cells.
inline constexpr float table_cell_gap = 6.0f;
inline constexpr float table_row_padding_start = 8.0f;
inline constexpr float table_row_padding_end = 16.0f;
// Per grouping level, a group header's label moves in by this much.
inline constexpr float table_group_indent = 16.0f;

// A style with its width and minimum width fixed at `width` logical pixels.
inline Style table_fixed_width(float width) {
    Style style;
    fixed_width(style, width);
    return style;
}

struct TableRowContext {
    TableRowContext(const Table& owner, std::span<const std::size_t> shown, std::size_t frozen)
        : table(owner), visible(shown), k(frozen) {}

    const Table& table;
    std::span<const std::size_t> visible;
    std::size_t k = 0;                   // frozen columns shown
    TableAccessShape shape;              // what the rows' accessibility overrides count
    std::optional<std::size_t> current;  // the current display row, when below the count
    std::optional<std::size_t> cursor;   // the cell cursor's column (cell selection)
    std::vector<bool> marked;            // by column index: inside the cell selection's span
    std::vector<WidgetId> scroll_parts;
    std::vector<TableExpander> expanders;
    Rgba selection;
    Rgba group_fill;
    Rgba stripe;
    Rgba outline;
    bool scrolls_sideways = false;  // k = 0: the body itself scrolls sideways
    float content_width = 0.0f;
    WidgetId editor;
    WidgetId current_cell;
};

// The body container with its sizer and the rows near its viewport, then `extra_row` (the
// edited row) when it lies outside them.
ListWidgets build_table_body(Ui& ui, WidgetId root, Style container, TableRowContext& context,
                             std::optional<std::size_t> extra_row);
WidgetId build_table_row(Ui& ui, WidgetId container, TableRowContext& context,
                         std::size_t display_row);
// A row's part after its frozen cells, scrolling sideways with the header.
WidgetId build_table_row_part(Ui& ui, WidgetId row);
// How many leading visible columns a label spans: the first, and those after it whose text
// is empty, never past k (when k > 0) nor the visible columns.
std::size_t table_label_span(std::span<const std::optional<std::string>> texts, std::size_t k);
// The sum of the widths of visible positions [from, to).
float table_columns_width(const Table& table, std::span<const std::size_t> visible,
                          std::size_t from, std::size_t to);

}  // namespace vorla
