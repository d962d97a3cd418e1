#pragma once
// Building custom widgets and reaching their values again: the two generic calls of the Ui's
// custom-widget support.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"

namespace vorla {

// Builds (or, in a rebuild, finds again) a Custom widget under `parent`. A widget that already
// holds a value of type T keeps it and `value` is dropped; a value of another type is replaced.
template <class T>
WidgetId Ui::custom(WidgetId parent, Style style, T value) {
    static_assert(std::is_base_of_v<CustomWidget, T>, "a custom widget implements CustomWidget");
    const WidgetId id =
        add_widget(parent, CustomContent(std::make_unique<T>(std::move(value))), std::move(style));
    mark_layout_dirty(id);
    return id;
}

// The widget's value when it is a T; none for another type or a stale id. Asks for a layout
// and a frame, since the caller may change the value.
template <class T>
T* Ui::custom_widget(WidgetId id) {
    return static_cast<T*>(custom_value(id, typeid(T)));
}

}  // namespace vorla
