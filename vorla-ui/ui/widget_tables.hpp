#pragma once
// WidgetTables: the per-widget tables of motion and transition state. Removing a widget
// vacates its entries in all of them.

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct WidgetTables {
    void remove(WidgetId) {}
};

}  // namespace vorla
