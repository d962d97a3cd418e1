/*
 * Turns facts about a table's widgets into accessibility records: each builder starts from a role,
 * attaches properties as text where it has any, and returns the record by value. Numbers go
 * through count_text and booleans through truth, so both are spelled one way here. An empty
 * optional leaves its property off altogether, which differs from writing "false" or "0". Nothing
 * is kept between calls; set_active_descendant differs from the builders in changing a record the
 * caller already holds.
 */
#include "vorla-ui/widgets/table_access.hpp"

#include <string>

#include "vorla-ui/ui/access_override.hpp"

namespace vorla {

namespace {

// Returns string literals, so the pointer stays valid for the whole run and the caller frees
// nothing.
const char* truth(bool value) {
    return value ? "true" : "false";
}

std::string count_text(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

AccessOverride table_access(bool grouped, std::size_t rows, std::size_t columns) {
    AccessOverride node = access_override(grouped ? AccessRole::tree_grid : AccessRole::table);
    set_access_property(node, AccessProp::row_count, count_text(rows));
    set_access_property(node, AccessProp::column_count, count_text(columns));
    return node;
}

AccessOverride table_header_access(std::string_view title, std::size_t position,
                                   std::optional<bool> ascending) {
    AccessOverride node = access_override(AccessRole::column_header);
    set_access_property(node, AccessProp::label, std::string(title));
    set_access_property(node, AccessProp::column_index, count_text(position));
    // An empty optional means no direction is written at all, while an engaged false means
    // descending, so the optional is tested before its value.
    if (ascending)
        set_access_property(node, AccessProp::sort_direction,
                            *ascending ? "ascending" : "descending");
    return node;
}

AccessOverride table_row_access(std::size_t row_index) {
    AccessOverride node = access_override(AccessRole::row);
    set_access_property(node, AccessProp::row_index, count_text(row_index));
    return node;
}

AccessOverride table_body_row_access(std::size_t display_row, std::optional<bool> selected,
                                     std::optional<std::size_t> level,
                                     std::optional<bool> expanded) {
    AccessOverride node = table_row_access(display_row + 1);
    // Three states: empty writes nothing, false writes "false" and true writes "true".
    if (selected) set_access_property(node, AccessProp::selected, truth(*selected));
    if (level) set_access_property(node, AccessProp::level, count_text(*level));
    if (expanded) set_access_property(node, AccessProp::expanded, truth(*expanded));
    return node;
}

AccessOverride table_cell_access(std::optional<std::string_view> label,
                                 std::optional<std::size_t> column, bool selected) {
    AccessOverride node = access_override(AccessRole::cell);
    if (label) set_access_property(node, AccessProp::label, std::string(*label));
    if (column) set_access_property(node, AccessProp::column_index, count_text(*column));
    // Written only when true: unlike a body row, an unselected cell carries no selected property.
    if (selected) set_access_property(node, AccessProp::selected, truth(true));
    return node;
}

AccessOverride table_body_access() {
    return access_override(AccessRole::row_group);
}

void set_active_descendant(AccessOverride& node, WidgetId widget) {
    // The packed id is written as decimal text, like the counts above.
    set_access_property(node, AccessProp::active_descendant,
                        std::to_string(packed_widget_id(widget)));
}

AccessOverride table_columns_button_access(std::string_view label, bool menu_open) {
    AccessOverride node = access_override(AccessRole::button);
    set_access_property(node, AccessProp::label, std::string(label));
    set_access_property(node, AccessProp::has_popup, "menu");
    set_access_property(node, AccessProp::expanded, truth(menu_open));
    return node;
}

AccessOverride table_part_access() {
    return access_override(AccessRole::generic_container);
}

}  // namespace vorla
