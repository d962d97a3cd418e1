#pragma once
// The parts of a property grid that do not depend on its key type: building one row or one
// category header, committing a value, and what one row's editor makes of an event. The
// grid (property_grid.hpp) runs them over its properties in order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/property_editor.hpp"
#include "vorla-ui/widgets/property_grid_view.hpp"
#include "vorla-ui/widgets/property_value.hpp"
#include "vorla-ui/widgets/validator.hpp"

namespace vorla {

class Ui;
struct Style;
struct UiEvent;

// The keys the grid claims: Left and Right on headers, Up and Down on its root.
namespace property_keys {
inline constexpr std::uint8_t left = 6;
inline constexpr std::uint8_t right = 7;
inline constexpr std::uint8_t up = 10;
inline constexpr std::uint8_t down = 11;
}  // namespace property_keys

// Logical pixels a category body indents its rows by; their labels are as much narrower.
inline constexpr float category_indent = 22.0f;

// What one event did to one property.
enum class RowResult : std::uint8_t {
    none,     // not this row's, or nothing changed
    refresh,  // only the look changed
    value,    // the property holds a new value
};

// The root's Style: the owner's (or the default panel's) stacked vertically, claiming Up
// and Down in place of any key list it had; a group named by `title` when there is one.
Style property_grid_root_style(std::optional<Style> base, std::optional<std::string_view> title);

// The header of a category under its group, with its chevron and text; answers the header.
WidgetId build_category_header(Ui& ui, WidgetId group, std::string_view category, bool expanded);
// The body a category's rows go into.
WidgetId build_category_body(Ui& ui, WidgetId group, std::string_view category);

// One property's row under `parent`, its key already set; appends its entries to the view.
// `label_width` is the grid's; `in_category` narrows it by the indent; `picker_open` whether
// the colour picker is open for this property.
void build_property_row(Ui& ui, WidgetId parent, const PropertyFields& property, EditorSlot& slot,
                        std::size_t index, float label_width, bool in_category, bool picker_images,
                        bool picker_open, PropertyGridView& view);

// Stores an edited value: clears the slot's error and typed text, then answers value when v
// differs from the property's value, refresh when only an error went, else none.
RowResult commit_property(PropertyFields& property, EditorSlot& slot, PropertyValue v);

// What a row works with besides its own property.
struct RowEventContext {
    std::span<const Validator> validators;
    std::optional<ColorPopup>& popup;
    const std::optional<ColorPicker::Images>& picker_images;
};

// The row's editor's reaction to one event (the grid's rules for Text, Number, Bool, Color,
// Choice and Date rows); read-only rows never react.
RowResult property_row_event(Ui& ui, PropertyFields& property, EditorSlot& slot, std::size_t index,
                             const PropertyEditorWidgets& widgets, const RowEventContext& context,
                             const UiEvent& event);

// The open picker's reaction to an event, committing a picked colour to its property
// through the row's hex input; none when the event is not the picker's. Closing empties
// `popup`.
std::optional<RowResult> color_popup_event(Ui& ui, std::optional<ColorPopup>& popup,
                                           const PropertyGridView& view, PropertyFields& property,
                                           EditorSlot& slot, const UiEvent& event);

// The description a screen reader gives an editor: the slot's error, else the property's.
std::optional<std::string_view> property_access_description(const PropertyFields& property,
                                                            const EditorSlot& slot);

}  // namespace vorla
