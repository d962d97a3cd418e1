#pragma once
// InspectorProbe: how tests and benchmarks reach an inspector's own state: to set up a case
// (an open panel, a selection or a pick mode without the events that make them) and to look
// at what an update or an event left (the panel's Ui, its tree, the counters). It hands out
// the fields as they are; nothing in the program uses it.

#include <optional>
#include <utility>

#include "vorla-ui/inspector/inspector.hpp"

namespace vorla {

struct InspectorProbe {
    Inspector& inspector;

    Ui& ui() { return inspector.ui_; }
    TreeView& tree() { return inspector.tree_; }
    std::optional<TreeWidgets>& tree_widgets() { return inspector.tree_widgets_; }
    WidgetId& selected() { return inspector.selected_; }
    WidgetId& hovered() { return inspector.hovered_; }
    WidgetId& panel_root() { return inspector.panel_root_; }
    WidgetId& pick_button() { return inspector.pick_button_; }
    UiCounters& counters_seen() { return inspector.counters_seen_; }
    UiCounters& last_frame() { return inspector.last_frame_; }
    bool& open() { return inspector.open_; }
    bool& picking() { return inspector.picking_; }
    bool& pointer_in_panel() { return inspector.pointer_in_panel_; }
    bool& reveal_selected() { return inspector.reveal_selected_; }
};

}  // namespace vorla
