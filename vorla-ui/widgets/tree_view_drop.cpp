// Drag and drop on a tree view: own rows dragged to a place before, after or into another
// row, with a marker line between rows while the drag lasts, and other widgets dropped onto
// items. The tree moves nothing: the owner rearranges its items and calls set_items.

#include <algorithm>

#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/widgets/tree_view.hpp"

namespace vorla {

namespace {

// The top quarter of a row is before it, the bottom quarter after it, the rest into it.
DropPosition drop_position(const Rect& row, float y) {
    const float f = (y - row.y) / std::max(row.height, 1.0f);
    if (f < 0.25f) return DropPosition::before;
    if (f > 0.75f) return DropPosition::after;
    return DropPosition::into;
}

bool widget_drag_in_progress(Ui& ui) {
    const WidgetDrag& drag = UiInternal::pointer(ui).drag;
    return drag.exists() && drag.started;
}

}  // namespace

std::optional<TreeView::DropSpot> TreeView::drop_spot(Ui& ui, const TreeWidgets& widgets,
                                                      Point at) const {
    const std::optional<WidgetId> target = ui.drop_target_at(at.x, at.y);
    if (!target) return std::nullopt;
    const auto built = built_row(widgets, *target);
    if (!built) return std::nullopt;
    const std::optional<Rect> rect = ui.rect(*target);
    if (!rect) return std::nullopt;
    const std::uint64_t target_id = built->second->id;
    // An item never moves into its own subtree; one that is gone may move anywhere.
    const TreeItem* moved = TreeItem::find(items_, dragged_id_);
    return DropSpot{target_id, drop_position(*rect, at.y), !moved || !moved->locate(target_id),
                    *rect};
}

std::optional<TreeEvent> TreeView::handle_drag_started(const TreeWidgets& widgets,
                                                       WidgetId widget) {
    const auto built = built_row(widgets, widget);
    if (!built) return std::nullopt;
    dragging_ = true;
    dragged_id_ = built->second->id;
    return TreeEvent{TreeEvent::rebuild};
}

std::optional<TreeEvent> TreeView::handle_dropped(Ui& ui, const TreeWidgets& widgets,
                                                  WidgetId target, WidgetId dragged) {
    const auto own = built_row(widgets, dragged);
    const auto onto = built_row(widgets, target);
    if (own || target.is_none() || !onto) {
        if (!options.reorderable) return std::nullopt;
        if (!own) return std::nullopt;
        dragging_ = false;
        dragged_id_ = own->second->id;
        const PointerState& pointer = UiInternal::pointer(ui);
        if (pointer.inside)
            if (const std::optional<DropSpot> spot = drop_spot(ui, widgets, pointer.position);
                spot && spot->valid)
                return TreeEvent{TreeEvent::moved, static_cast<std::uint8_t>(spot->position),
                                 dragged_id_, spot->target};
        return TreeEvent{TreeEvent::rebuild};
    }
    if (!ui.contains(dragged)) return std::nullopt;
    const std::uint64_t target_id = onto->second->id;
    if ((ui.node(dragged).drag_kinds & options.accepted_kinds) == 0 ||
        !TreeItem::find(items_, target_id))
        return std::nullopt;
    return TreeEvent{TreeEvent::dropped_on, 0, target_id, packed_widget_id(dragged)};
}

std::optional<TreeEvent> TreeView::drop_target(Ui& ui, const TreeWidgets& widgets) {
    take_pending_toggle(widgets);

    const bool in_progress = widget_drag_in_progress(ui);
    const WidgetId marker = widgets.drop_marker;
    if (!marker.is_none() && ui.contains(marker)) {
        bool placed = false;
        const PointerState& pointer = UiInternal::pointer(ui);
        const std::optional<Rect> viewport = ui.rect(widgets.list.viewport);
        if (dragging_ && in_progress && pointer.inside && viewport) {
            const std::optional<DropSpot> spot = drop_spot(ui, widgets, pointer.position);
            if (spot && spot->valid && spot->position != DropPosition::into) {
                const float edge = spot->position == DropPosition::before
                                       ? spot->rect.y
                                       : spot->rect.y + spot->rect.height;
                const Point scroll = ui.current_scroll_offset(widgets.list.viewport);
                // In the content's coordinates, the 2-high line centred on the edge.
                ui.set_offset(marker, spot->rect.x - (viewport->x - scroll.x),
                              edge - ui.scale_factor() - (viewport->y - scroll.y));
                ui.set_visible(marker, true);
                placed = true;
            }
        }
        if (!placed) ui.set_visible(marker, false);
    }

    // A drag the Ui ended without a drop (Escape, the window losing focus) leaves no marker.
    if (dragging_ && !in_progress) {
        dragging_ = false;
        return TreeEvent{TreeEvent::rebuild};
    }
    if (list_.needs_rebuild(ui, widgets.list)) return TreeEvent{TreeEvent::rebuild};
    return std::nullopt;
}

}  // namespace vorla
