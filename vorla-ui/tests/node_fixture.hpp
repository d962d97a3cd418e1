#pragma once
// Small helpers that put widget nodes into a Ui without the widget builder.

#include <utility>

#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla::testing {

inline WidgetNode make_node(WidgetId parent = WidgetId::none(), WidgetKind kind = PanelContent{},
                            const Style& style = Style{}, bool parent_disabled = false) {
    BuildRecord build{style, style, kind, TextStyle{}};
    return WidgetNode(std::move(kind), std::move(build), 0, parent, std::nullopt, style, 15.0f,
                      4.0f / 3.0f, parent_disabled);
}

// Inserts a panel and appends it to its parent's children.
inline WidgetId add_panel(Ui& ui, WidgetId parent = WidgetId::none()) {
    const WidgetId id = ui.insert_node(make_node(parent));
    if (!parent.is_none()) ui.node(parent).children.push_back(id);
    return id;
}

}  // namespace vorla::testing
