#pragma once
// Layers: the widgets that lie above the root's content: the open popups (the layer stack,
// oldest first) and the two popups the layout pass builds for itself, the tooltip and the
// touch-selection handles.

#include <optional>
#include <vector>

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct Layers {
    std::vector<WidgetId> open_popups;
    std::optional<WidgetId> tooltip;
    std::optional<WidgetId> touch_selection;
};

}  // namespace vorla
