/*
 * Sets the role and properties a screen reader gets for the parts of a table, by passing the
 * caller's Style through Style::access and returning it. No state is kept between calls; the parts
 * agree only through shared numbering. The row count in table_access covers the header row, the
 * display rows and the totals row, so the offsets in the row functions must change together with
 * it.
 */
#include "vorla-ui/ui/access/table_access.hpp"

#include <utility>

#include "vorla-ui/ui/access_ids.hpp"

namespace vorla {

Style table_access(Style style, const TableAccessShape& shape) {
    const AccessRole role = shape.grouping_columns > 0 ? AccessRole::tree_grid : AccessRole::table;
    return Style::access(std::move(style), role, [&](AccessNode& node) {
        // The + 1 is the header row: 10 display rows and a totals row give 12, with indexes 0 to
        // 11.
        node.set_count(AccessProp::row_count, shape.display_rows + 1 + (shape.totals_row ? 1 : 0));
        node.set_count(AccessProp::column_count, shape.shown_columns);
    });
}

Style table_header_row_access(Style style) {
    return Style::access(std::move(style), AccessRole::row,
                         [](AccessNode& node) { node.set_count(AccessProp::row_index, 0); });
}

Style table_column_header_access(Style style, std::string_view title, std::uint64_t column,
                                 std::optional<AccessSortDirection> sort) {
    return Style::access(std::move(style), AccessRole::column_header, [&](AccessNode& node) {
        node.set_text(AccessProp::label, title);
        node.set_count(AccessProp::column_index, column);
        // An unsorted column leaves the property unset.
        if (sort) node.set(AccessProp::sort_direction, *sort);
    });
}

Style table_columns_button_access(Style style, std::string_view wording, bool menu_open) {
    return Style::access(std::move(style), AccessRole::button, [&](AccessNode& node) {
        node.set_text(AccessProp::label, wording);
        node.set(AccessProp::has_popup, AccessHasPopup::menu);
        node.set_bool(AccessProp::expanded, menu_open);
    });
}

Style table_scrolling_cells_access(Style style) {
    return Style::access(std::move(style), AccessRole::generic_container);
}

Style table_body_access(Style style) { return Style::access(std::move(style), AccessRole::row_group); }

Style table_active_cell_access(Style style, WidgetId cell) {
    // The next line dereferences the override, so a Style without one gets the body's first; an
    // existing override keeps its other properties.
    if (!style.access_override) style = table_body_access(std::move(style));
    style.access_override->set(AccessProp::active_descendant, AccessNodeRef{access_widget_id(cell)});
    return style;
}

Style table_row_access(Style style, const TableAccessShape& shape, const TableRowAccess& row) {
    return Style::access(std::move(style), AccessRole::row, [&](AccessNode& node) {
        node.set_count(AccessProp::row_index, row.display_row + 1);
        // When cells navigate, the property stays unset instead of false, and table_cell_access
        // marks the selection.
        if (!row.navigates_by_cells) node.set_bool(AccessProp::selected, row.selected);
        if (row.group) {
            node.set_count(AccessProp::level, row.group->depth + 1);
            node.set_bool(AccessProp::expanded, row.group->open);
        } else if (shape.grouping_columns > 0) {
            // Data rows sit one level below the deepest group: with 2 grouping columns, group
            // headers have levels 1 and 2 and data rows 3. Ungrouped rows get no level.
            node.set_count(AccessProp::level, shape.grouping_columns + 1);
        }
    });
}

Style table_group_caption_access(Style style, std::string_view caption) {
    return Style::access(std::move(style), AccessRole::cell, [&](AccessNode& node) {
        node.set_count(AccessProp::column_index, 0);
        node.set_text(AccessProp::label, caption);
    });
}

Style table_cell_access(Style style, const TableCellAccess& cell) {
    return Style::access(std::move(style), AccessRole::cell, [&](AccessNode& node) {
        node.set_count(AccessProp::column_index, cell.column);
        // Cells that are neither current, selected nor in a flagged column get no label here, nor
        // do empty ones.
        if (!cell.text.empty() && (cell.current || cell.selected || cell.flagged_column))
            node.set_text(AccessProp::label, cell.text);
        if (cell.selected) node.set_bool(AccessProp::selected, true);
    });
}

Style table_editing_cell_access(Style style, std::uint64_t column) {
    return Style::access(std::move(style), AccessRole::cell,
                         [&](AccessNode& node) { node.set_count(AccessProp::column_index, column); });
}

// Call this only when shape.totals_row is set; otherwise the index equals the row count of
// table_access and lies past its last row.
Style table_totals_row_access(Style style, const TableAccessShape& shape) {
    return Style::access(std::move(style), AccessRole::row,
                         [&](AccessNode& node) { node.set_count(AccessProp::row_index, shape.display_rows + 1); });
}

Style table_totals_caption_access(Style style, std::string_view wording) {
    return table_group_caption_access(std::move(style), wording);
}

}  // namespace vorla
