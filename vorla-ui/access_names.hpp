#pragma once
// The roles and property ids that controls and charts put into a Style's accessibility
// override (Style::access). The accessibility bridge maps them to the platform's own roles and
// properties; the numbers mean nothing outside this program.

#include <cstdint>

namespace vorla {

namespace access_role {
inline constexpr std::uint16_t button = 1;
inline constexpr std::uint16_t check_box = 2;
inline constexpr std::uint16_t combo_box = 3;
inline constexpr std::uint16_t column_header = 4;
inline constexpr std::uint16_t date_input = 5;
inline constexpr std::uint16_t dialog = 6;
inline constexpr std::uint16_t figure = 7;
inline constexpr std::uint16_t grid = 8;
inline constexpr std::uint16_t grid_cell = 9;
inline constexpr std::uint16_t group = 10;
inline constexpr std::uint16_t menu = 11;
inline constexpr std::uint16_t menu_item = 12;
inline constexpr std::uint16_t menu_item_check_box = 13;
inline constexpr std::uint16_t radio_button = 14;
inline constexpr std::uint16_t radio_group = 15;
inline constexpr std::uint16_t row = 16;
inline constexpr std::uint16_t spin_button = 17;
inline constexpr std::uint16_t tree = 18;
inline constexpr std::uint16_t tree_item = 19;
}  // namespace access_role

// Property values are texts: booleans "true" or "false", numbers in their shortest form.
namespace access_property {
inline constexpr std::uint16_t label = 1;
inline constexpr std::uint16_t value = 2;
inline constexpr std::uint16_t keyboard_shortcut = 3;
inline constexpr std::uint16_t numeric_value = 4;
inline constexpr std::uint16_t minimum = 5;
inline constexpr std::uint16_t maximum = 6;
inline constexpr std::uint16_t step = 7;
inline constexpr std::uint16_t expanded = 8;
inline constexpr std::uint16_t selected = 9;
inline constexpr std::uint16_t toggled = 10;
inline constexpr std::uint16_t has_popup = 11;
inline constexpr std::uint16_t current = 12;
inline constexpr std::uint16_t level = 13;
inline constexpr std::uint16_t position_in_set = 14;
inline constexpr std::uint16_t size_of_set = 15;
inline constexpr std::uint16_t row_count = 16;
inline constexpr std::uint16_t column_count = 17;
inline constexpr std::uint16_t actions = 18;
}  // namespace access_property

inline const char* access_bool(bool value) { return value ? "true" : "false"; }

}  // namespace vorla
