#pragma once
// Ui::edit_style: one detail of a widget's Style changed from outside the view (a clock's
// colour by timer phase, an accessible label), then applied as Ui::set_style applies a Style.

#include <utility>

#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

template <class F>
void Ui::edit_style(WidgetId id, F&& change) {
    Style style = node(id).build.given_style;
    std::forward<F>(change)(style);
    set_style(id, std::move(style));
}

}  // namespace vorla
