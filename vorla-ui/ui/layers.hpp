#pragma once
// Layers: the widgets that lie above the root's content: the open popups (the layer stack,
// oldest first) and the two popups the layout pass builds for itself, the tooltip and the
// touch-selection handles. A popover may hang from an anchor widget; a press on the anchor
// of a popover that is not modal leaves it open.

#include <algorithm>
#include <optional>
#include <vector>

#include "vorla-ui/ui/anchor.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct Layers {
    std::vector<WidgetId> open_popups;
    std::optional<WidgetId> tooltip;
    std::optional<WidgetId> touch_selection;
    SideTable<WidgetId> anchors;  // by popover
    SideTable<AnchorEntry> anchor_entries;  // by popup: its anchor and last placement
    std::vector<WidgetId> placed;  // the popups one placement pass has placed
};

// Whether the widget is an open popup, the tooltip or the touch-selection menu.
inline bool is_layer_root(const Layers& layers, WidgetId id) {
    return layers.tooltip == id || layers.touch_selection == id ||
           std::find(layers.open_popups.begin(), layers.open_popups.end(), id) != layers.open_popups.end();
}

}  // namespace vorla
