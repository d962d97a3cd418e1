#pragma once
// The accessibility overrides of a property grid's widgets: the grid and its categories,
// read-only property rows (their role by the value's kind), and the editors of booleans,
// texts and colours. Number, choice and date editors bring their own overrides and are
// named afterwards with Ui::set_access_label. Each takes the Style the grid builds and
// plain data of the property.

#include <optional>
#include <string_view>

#include "vorla-ui/style.hpp"

namespace vorla {

enum class PropertyValueKind : std::uint8_t { number, integer, boolean, choice, date, color, text };

struct ReadOnlyPropertyAccess {
    PropertyValueKind kind = PropertyValueKind::text;
    std::string_view label;
    std::string_view display_text;  // the value as the row shows it; unused for booleans
    bool checked = false;           // a boolean's value
    std::optional<std::string_view> description;
};

Style property_grid_access(Style style, std::string_view title);
Style property_category_header_access(Style style, bool open);
Style property_category_body_access(Style style, std::string_view name);
Style read_only_property_access(Style style, const ReadOnlyPropertyAccess& property);
// The check mark inside a read-only boolean row.
Style property_check_mark_access(Style style);
// The editor's own description comes first, else the property's.
Style property_boolean_editor_access(Style style, std::string_view label,
                                     std::optional<std::string_view> editor_description,
                                     std::optional<std::string_view> property_description);
// A text editor, or a colour editor's hex field.
Style property_text_editor_access(Style style, std::string_view label,
                                  std::optional<std::string_view> editor_description,
                                  std::optional<std::string_view> property_description);
// `wording` is "Choose color"; `open` whether the picker is open for this property.
Style property_color_button_access(Style style, std::string_view wording, bool open);

}  // namespace vorla
