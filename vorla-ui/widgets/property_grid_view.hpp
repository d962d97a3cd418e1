#pragma once
// PropertyGridView: the widgets one PropertyGrid::build made, which the grid keeps until the
// next build and reads its events through. Property indices in it are those of the build's
// revision; a view of an older revision matches no property.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "vorla-ui/picker/color_picker.hpp"
#include "vorla-ui/widget_id.hpp"
#include "vorla-ui/widgets/date_picker.hpp"
#include "vorla-ui/widgets/number_field.hpp"
#include "vorla-ui/widgets/select.hpp"

namespace vorla {

// The widgets of one row's editor, by the editor's shape.
struct PropertyEditorWidgets {
    struct Text {
        WidgetId input;
    };
    struct Number {
        NumberFieldIds ids;
    };
    struct Bool {
        WidgetId check;
    };
    struct Color {
        WidgetId swatch;  // none without picker images: then the swatch does not react
        WidgetId input;
    };
    struct Choice {
        SelectBuild select;
    };
    struct Date {
        DatePickerWidgets picker;
    };
    struct ReadOnly {};

    std::variant<Text, Number, Bool, Color, Choice, Date, ReadOnly> shape;

    template <class T>
    const T* get() const {
        return std::get_if<T>(&shape);
    }
};

// The colour picker open for one Color property.
struct ColorPopup {
    ColorPicker picker;
    std::size_t index = 0;  // of the property it edits
};

struct PropertyGridView {
    std::vector<std::pair<WidgetId, std::string>> headers;  // with the category, shown order
    std::vector<std::pair<WidgetId, std::size_t>> rows;     // row and property index
    std::vector<std::pair<WidgetId, std::size_t>> editors;  // the widget that takes focus
    // Rows and headers in display order with the widget to focus; a header names itself.
    std::vector<std::pair<WidgetId, WidgetId>> focus_order;
    std::vector<std::pair<std::size_t, PropertyEditorWidgets>> editor_widgets;
    WidgetId root;
    std::uint64_t revision = 0;
    std::optional<ColorPickerIds> picker;  // while a colour popup was open at the build

    // Empties every list, keeping their buffers.
    void clear();
    const PropertyEditorWidgets* widgets_of(std::size_t index) const;
};

}  // namespace vorla
