#pragma once
// The vocabulary of accessibility overrides: the roles and property ids that a Style's
// AccessOverride carries as numbers, and the small helpers that fill one. Every property
// holds its value as text; numbers are written as the shortest text that reads back
// (access_number), booleans as "true" and "false".

#include <cstdint>
#include <string>
#include <string_view>

#include "vorla-ui/style.hpp"

namespace vorla {

enum class AccessRole : std::uint16_t {
    generic_container = 1,
    button,
    check_box,
    toggle_switch,
    text_input,
    multiline_text_input,
    password_input,
    image,
    slider,
    splitter,
    label,
    link,
    tooltip,
    dialog,
    scroll_view,
    spin_button,
    table,
    tree_grid,
    row,
    column_header,
    cell,
    row_group,
    group,
};

enum class AccessProp : std::uint16_t {
    label = 1,
    description,
    value,
    numeric_value,
    min_value,
    max_value,
    value_step,
    row_count,
    column_count,
    row_index,     // 1-based
    column_index,  // 0-based
    level,         // 1-based
    expanded,
    selected,
    sort_direction,     // "ascending" or "descending"
    has_popup,          // "menu"
    active_descendant,  // a WidgetId as its 64-bit number
};

// An override with the role and no properties.
AccessOverride access_override(AccessRole role);
// Sets the property, replacing the value it held.
void set_access_property(AccessOverride& node, AccessProp property, std::string value);
// The property's value; none when it is unset.
const std::string* access_property(const AccessOverride& node, AccessProp property);
std::string access_number(double value);

}  // namespace vorla
