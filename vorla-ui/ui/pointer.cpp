// Hit testing, hover and the pointer cursor: the widget under a window point, the hovered and
// pressed look painting reads, and the cursor the window host shows. Nothing here changes
// the tree, and hit testing allocates nothing: painted bounds reject whole subtrees and
// ordered scroll containers offer only the children at the point.

#include <cmath>

#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/cursor_shape.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Grows the rect on both sides of each axis: x 10 and width 20 with dx 4 become x 6 and width 28.
Rect widened(const Rect& r, float dx, float dy) {
    return Rect{r.x - dx, r.y - dy, r.width + 2.0f * dx, r.height + 2.0f * dy};
}

}  // namespace

// Tries the open popups, then the drag handles, then the main tree, and the first hit wins. None
// means the point is over no widget or is held back by a modal layer.
std::optional<WidgetId> Ui::hit_test(float x, float y) const {
    ++pointer_->hit_tests;
    const Layers& layers = *layers_;
    // Walks from the back of the list, so a later entry wins over an earlier one. A layer that is
    // not shown is passed over before its modal flag is read, so it cannot block what lies below.
    for (auto it = layers.open_popups.rbegin(); it != layers.open_popups.rend(); ++it) {
        const WidgetId layer = *it;
        if (const std::optional<WidgetId> hit = hit_test_subtree(layer, x, y)) return hit;
        if (!shown(layer)) continue;
        if (anchor_point(layer, x, y)) return layer;
        // Nothing under a shown modal layer can be hit.
        if (node(layer).modal) return std::nullopt;
    }

    // Sliders and splitters reach past their boxes, but not past a clipping ancestor.
    const SideTable<Rect>& rects = layout_pass_->rects;
    // Handles come before the tree walk because their widened area lies over neighbours, which the
    // walk would return instead.
    for (const WidgetId handle : build_->drag_handles) {
        const Rect* laid = rects.find(handle);
        if (!laid) continue;
        const WidgetNode& record = node(handle);
        Rect grab = *laid;
        if (const auto* splitter = std::get_if<SplitterContent>(&record.content)) {
            const float reach = 4.0f * scale_factor_;
            // Orientation 1 widens up and down, any other left and right. The reach is 4 logical
            // pixels, so at a scale of 1.5 it adds 6 physical pixels on each side.
            grab = splitter->orientation == 1 ? widened(grab, 0.0f, reach)
                                              : widened(grab, reach, 0.0f);
        } else {
            // A slider 20 high gains 10 pixels at its left and right ends.
            grab = widened(grab, laid->height * 0.5f, 0.0f);
        }
        // A disabled handle loses only its extra reach: the tree walk below can still return it
        // for a point inside its own box.
        if (!grab.contains(x, y) || record.disabled || !shown(handle)) continue;
        if (const std::optional<Rect> clip = clipped_rect(handle); clip && !clip->contains(x, y))
            continue;
        return handle;
    }

    if (!root_) return std::nullopt;
    return hit_test_subtree(*root_, x, y);
}

// Searches depth first and takes the last child first, so the result is the deepest widget at the
// point on the first branch that answers. `clip` is the intersection of the clipping ancestors'
// areas, and none means nothing clips. A hidden widget, or one without a laid-out rect, takes its
// whole subtree out of the search.
std::optional<WidgetId> Ui::hit_test_subtree(WidgetId id, float x, float y,
                                             std::optional<Rect> clip) const {
    ++pointer_->subtree_visits;
    const WidgetNode& record = node(id);
    if (record.hidden) return std::nullopt;
    const LayoutPassState& pass = *layout_pass_;
    const Rect* rect = pass.rects.find(id);
    if (!rect) return std::nullopt;
    // A widget without recorded bounds is not rejected here; the later tests decide.
    if (const Rect* bounds = pass.painted_bounds.find(id); bounds && !bounds->contains(x, y))
        return std::nullopt;
    if (clip && !clip->contains(x, y)) return std::nullopt;

    // Children that overflow an unclipped parent stay hittable.
    std::optional<Rect> inner = clip;
    if (record.clip) {
        if (!rect->contains(x, y)) return std::nullopt;
        const Rect shown = inside_bar_strips(id, *rect);  // a bar's strip hits the container
        inner = clip ? intersect_clip(*clip, shown) : shown;
    }
    const std::span<const WidgetId> children = visible_children(id, Rect{x, y, 0.0f, 0.0f});
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const std::optional<WidgetId> hit = hit_test_subtree(*child, x, y, inner)) return hit;

    // Tested after the children, so a hit-transparent widget lets the point through itself while
    // its children can still be hit.
    if (record.hit_transparent || !rect->contains(x, y)) return std::nullopt;
    return id;
}

// Starts at the widget itself and passes over disabled ones: a disabled button inside an enabled
// interactive row yields the row.
std::optional<WidgetId> Ui::nearest_interactive_ancestor(WidgetId id) const {
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        if (is_interactive(record) && !record.disabled) return at;
        at = record.parent;
    }
    return std::nullopt;
}

std::optional<WidgetId> Ui::interactive_at(float x, float y) const {
    const std::optional<WidgetId> hit = hit_test(x, y);
    return hit ? nearest_interactive_ancestor(*hit) : std::nullopt;
}

// Starts at the parent, so the widget's own clip flag does not count. None means that no clipping
// ancestor has a rect, which callers must keep apart from an empty intersection.
std::optional<Rect> Ui::clipped_rect(WidgetId id) const {
    std::optional<Rect> clipped;
    for (WidgetId at = node(id).parent; !at.is_none(); at = node(at).parent) {
        if (!node(at).clip) continue;
        const Rect* rect = layout_pass_->rects.find(at);
        if (!rect) continue;
        const Rect shown = inside_bar_strips(at, *rect);
        clipped = clipped ? intersect_clip(*clipped, shown) : shown;
    }
    return clipped;
}

void Ui::register_hover_owner(WidgetId id) {
    node(id);
    pointer_->hover_registry.entry(id) = true;
}

// Refreshes the hit, the hover, the tooltip candidate and the frame cursor from the stored
// position. The result is true only if the hovered widget or the hover owner changed; a new
// tooltip candidate or frame cursor alone gives false.
bool Ui::update_hover() {
    PointerState& pointer = *pointer_;
    const WidgetId hovered_before = pointer.hovered;
    const WidgetId owner_before = pointer.hover_owner;
    const Point at = pointer.position;

    std::optional<WidgetId> hit;
    // Outside the window or on a frame edge there is no hit, which clears the hover and the
    // tooltip candidate below.
    if (pointer.inside && !frame_edge_at(at.x, at.y)) hit = hit_test(at.x, at.y);
    pointer.hit = hit.value_or(WidgetId::none());
    pointer.hovered = WidgetId::none();
    pointer.hover_owner = WidgetId::none();
    WidgetId candidate;
    if (hit) {
        pointer.hovered = nearest_interactive_ancestor(*hit).value_or(WidgetId::none());
        // Unlike the search for the hovered widget, this walk and the tooltip one do not skip
        // disabled widgets, so a disabled button can still offer its tooltip.
        for (WidgetId up = *hit; !up.is_none(); up = node(up).parent)
            if (pointer.hover_registry.contains(up)) {
                pointer.hover_owner = up;
                break;
            }
        for (WidgetId up = *hit; !up.is_none(); up = node(up).parent) {
            if (tooltip_text(node(up))) {
                candidate = up;
                break;
            }
        }
    }

    TooltipHover& tooltip = pointer.tooltip;
    // Without a start time the recorded candidate counts as none, so resting on the same widget
    // starts the timing afresh. With one, an unchanged candidate keeps its start time and its
    // suppression.
    const WidgetId recorded = tooltip.since ? tooltip.candidate : WidgetId::none();
    if (candidate != recorded) {
        hide_tooltip();
        tooltip.suppressed = false;
        // Straight from one owner to the next keeps tooltips warm; off every owner cools them.
        if (candidate.is_none()) tooltip.warm = false;
        tooltip.candidate = candidate;
        tooltip.since = candidate.is_none() ? std::nullopt : std::optional<Instant>(now());
    }

    pointer.frame_zone_cursor = PointerState::no_cursor;
    if (pointer.inside) {
        // A frame edge takes precedence over the other window zones. Codes 0 to 7 index the table;
        // larger ones, such as no_zone, leave no_cursor in place.
        const std::uint8_t zone = frame_edge_at(at.x, at.y).value_or(window_zone_at(at.x, at.y, hit));
        static constexpr CursorShape by_zone[] = {
            CursorShape::ResizeNorthSouth, CursorShape::ResizeNorthSouth,
            CursorShape::ResizeEastWest,   CursorShape::ResizeEastWest,
            CursorShape::ResizeNwSe,       CursorShape::ResizeNeSw,
            CursorShape::ResizeNeSw,       CursorShape::ResizeNwSe,
        };
        if (zone < 8) pointer.frame_zone_cursor = static_cast<std::uint8_t>(by_zone[zone]);
    }
    return pointer.hovered != hovered_before || pointer.hover_owner != owner_before;
}

// Answers 0 for the plain look, 1 for hovered and 2 for pressed. A started widget drag or a
// gesture code of 3 and above shows neither look, and a pending tap lights only its feedback
// widget.
std::uint8_t Ui::pointer_state(WidgetId id) const {
    const PointerState& pointer = *pointer_;
    if (widget_drag_started()) return 0;
    if (pointer.touch_gesture == 1) return id == pointer.touch_feedback ? 2 : 0;
    if (pointer.touch_gesture >= 3) return 0;
    const WidgetId hovered = pointer.hovered;
    if (hovered.is_none()) return 0;
    // With hover_self set, only the hovered widget itself qualifies.
    const bool is_hovered =
        id == hovered || (!node(id).hover_self && is_ancestor(hovered, id));
    if (!is_hovered) return 0;
    // Reached only while hovered, so a captured widget loses its pressed look when the pointer
    // leaves it and regains it on return.
    return id == pointer.pressed ? 2 : 1;
}

// Reads the position and hit stored by update_hover instead of testing again, so that must run
// first after a pointer move. The checks go from the most specific source to the default of the
// widget's kind.
CursorShape Ui::cursor() const {
    const PointerState& pointer = *pointer_;
    if (widget_drag_started()) return CursorShape::Grabbing;
    const Point at = pointer.position;
    const std::optional<WidgetId> hit =
        pointer.hit.is_none() ? std::nullopt : std::optional<WidgetId>(pointer.hit);
    auto explicit_at_hit = [&]() -> std::optional<CursorShape> {
        if (!pointer.inside) return std::nullopt;
        const std::uint8_t shape = cursor_at(at.x, at.y, hit);
        // The bound is checked before the cast, so a code past the last shape counts as no cursor.
        if (shape > static_cast<std::uint8_t>(CursorShape::ResizeNeSw)) return std::nullopt;
        return static_cast<CursorShape>(shape);
    };

    // A captured widget keeps deciding the cursor after the pointer has left it, as when a
    // splitter drag runs ahead of its bar.
    const WidgetId subject = !pointer.pressed.is_none() ? pointer.pressed : pointer.hovered;
    if (subject.is_none()) {
        if (pointer.inside && pointer.frame_zone_cursor != PointerState::no_cursor)
            return static_cast<CursorShape>(pointer.frame_zone_cursor);
        return explicit_at_hit().value_or(CursorShape::Default);
    }

    const WidgetNode& record = node(subject);
    if (pointer.inside && kind_tag(record.content) == WidgetKindTag::custom)
        if (const std::unique_ptr<CustomWidget>* value = custom_widgets_->find(subject);
            value && *value)
            if (const std::optional<Rect> box = rect(subject)) {
                // The widget gets logical coordinates from its own corner: a pointer at 130 over a
                // box at 100 with a scale of 1.5 gives 20. No answer, or one out of range, falls
                // through to the checks below.
                const std::optional<std::uint8_t> shape = (*value)->cursor(
                    (at.x - box->x) / scale_factor_, (at.y - box->y) / scale_factor_);
                if (shape && *shape <= static_cast<std::uint8_t>(CursorShape::ResizeNeSw))
                    return static_cast<CursorShape>(*shape);
            }

    if (record.cursor <= static_cast<std::uint8_t>(CursorShape::ResizeNeSw))
        return static_cast<CursorShape>(record.cursor);
    // For a captured widget the pointer has left, the cursor at the point belongs to something
    // else and is not asked for.
    if (subject == pointer.hovered)
        if (const std::optional<CursorShape> shape = explicit_at_hit()) return *shape;
    if (pointer.inside && link_at_point(subject)) return CursorShape::Pointer;

    switch (kind_tag(record.content)) {
        case WidgetKindTag::splitter:
            return std::get<SplitterContent>(record.content).orientation == 1
                       ? CursorShape::ResizeNorthSouth
                       : CursorShape::ResizeEastWest;
        case WidgetKindTag::text_input:
            return CursorShape::Text;
        default:
            return CursorShape::Default;
    }
}

}  // namespace vorla
