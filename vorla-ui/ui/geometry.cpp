// Geometry and scroll queries over what the last full layout pass left: rects, content
// widths, painted bounds with the ordered-children index, overscroll displacement, offsets,
// and the emptying of the frame caches.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/flex/tree.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/overscroll.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/theme_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The smallest box around both: spans 0 to 10 and 5 to 20 on one axis give origin 0 and size 20.
// An empty rectangle still counts with its origin.
Rect unite(const Rect& a, const Rect& b) {
    const float x = std::min(a.x, b.x);
    const float y = std::min(a.y, b.y);
    return Rect{x, y, std::max(a.x + a.width, b.x + b.width) - x,
                std::max(a.y + a.height, b.y + b.height) - y};
}

// The origin moves back by `by`, so the size needs twice that: {10, 10, 20, 20} grown by 3 is {7,
// 7, 26, 26}.
Rect grown(const Rect& r, float by) {
    return Rect{r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

// Each child's box starts no earlier and ends no earlier than the one before it.
bool follows(const Rect& before, const Rect& after, bool vertical) {
    // Both edges have to be in order because visible_children searches by the far edge for its
    // start and by the near edge for its end. A NaN edge compares false and so counts as out of
    // order.
    if (vertical) return before.y <= after.y && before.y + before.height <= after.y + after.height;
    return before.x <= after.x && before.x + before.width <= after.x + after.width;
}

}  // namespace

Rect intersect_clip(const Rect& clip, const Rect& rect) {
    const float x = std::max(clip.x, rect.x);
    const float y = std::max(clip.y, rect.y);
    const float right = std::min(clip.x + clip.width, rect.x + rect.width);
    const float bottom = std::min(clip.y + clip.height, rect.y + rect.height);
    return Rect{x, y, std::max(0.0f, right - x), std::max(0.0f, bottom - y)};
}

std::optional<Rect> Ui::rect(WidgetId id) const {
    if (const Rect* found = layout_pass_->rects.find(id)) return *found;
    return std::nullopt;
}

const TextLayout* Ui::text_layout(WidgetId id) const {
    return text_state_->layouts.find(id);
}

// The width from the content origin to the inner right edge. The origin already lies past the left
// border and padding, so only the right ones are taken off: a box from 10 to 110 with 5 on the
// right and its origin at 15 leaves 90.
std::optional<float> Ui::content_width(WidgetId id) const {
    const Rect* rect = layout_pass_->rects.find(id);
    if (!rect) return std::nullopt;
    const Point* origin = layout_pass_->content_origins.find(id);
    if (!origin) return std::nullopt;
    const flex::Layout laid = layout_tree_->layout(node(id).layout_node);
    // std::max(0, NaN) is 0.
    return std::max(
        0.0f, rect->x + rect->width - (laid.border.right + laid.padding.right) - origin->x);
}

const WidgetKind& Ui::node_text(WidgetId id) const {
    return node(id).content;
}

// Without an index entry all children are returned, so the answer may hold more than the visible
// ones. The span points into the node's own list and must not outlive a change of its children.
std::span<const WidgetId> Ui::visible_children(WidgetId id, const Rect& viewport) const {
    const std::vector<WidgetId>& children = node(id).children;
    const ChildRanges::Entry* ordered = layout_pass_->child_ranges.find(id);
    if (!ordered) return children;

    const SideTable<Rect>& painted = layout_pass_->painted_bounds;
    auto bounds = [&painted](WidgetId child) -> const Rect& {
        const Rect* found = painted.find(child);
        // painted_bounds makes an entry only when every child was stable and thus stored its box,
        // and set_offset drops the parent's entry whenever it vacates a child's box. Code that
        // vacates bounds must keep to this.
        if (!found) [[unlikely]]
            broken_invariant("every child of a container with ordered children has painted "
                             "bounds");
        return *found;
    };
    const bool vertical = ordered->vertical;
    // Children 20 tall at 0, 20, 40 and so on, with a viewport from 40 to 90: the first two end at
    // or before 40 and are skipped, and the last one kept starts at 80. A child that only touches
    // the far edge is kept.
    const auto first = std::partition_point(children.begin(), children.end(), [&](WidgetId c) {
        const Rect& b = bounds(c);
        return vertical ? b.y + b.height <= viewport.y : b.x + b.width <= viewport.x;
    });
    auto end = std::partition_point(children.begin(), children.end(), [&](WidgetId c) {
        const Rect& b = bounds(c);
        return vertical ? b.y <= viewport.y + viewport.height : b.x <= viewport.x + viewport.width;
    });
    // A viewport of negative size can put the end before the start; the range is then empty
    // instead of running backwards.
    end = std::max(first, end);
    return {first, end};
}

bool Ui::offset_visible(WidgetId id, std::uint64_t offset) const {
    const Rect* rect = layout_pass_->rects.find(id);
    if (!rect) return false;
    const std::optional<CaretPoint> point = point_of_offset(id, offset);
    if (!point) return false;
    const std::optional<Rect> clip = clipped_rect(id);
    const Rect visible = intersect_clip(clip.value_or(*rect), *rect);
    // A line counts as visible when its middle is inside: one at 90 with height 20 still shows in
    // a box that ends at 100. Sideways the caret may stand one scaled unit outside.
    const float middle = point->y + point->height * 0.5f;
    return point->x >= visible.x - scale_factor_ &&
           point->x <= visible.x + visible.width + scale_factor_ && middle >= visible.y &&
           middle <= visible.y + visible.height;
}

// Adds the shift of a running refresh to that of the pull, so a widget can have both. Reduced
// motion gives no displacement at all.
Point Ui::overscroll_offset(WidgetId id) const {
    if (motion_.reduce_motion) return {};
    Point shift;
    for (const Refreshing& refreshing : scroll_->refreshing)
        if (refreshing.widget == id) {
            shift.y = 64.0f * scale_factor_;
            break;
        }

    const Overscroll& pull = scroll_->overscroll;
    if (pull.target.is_none() || pull.target != id) return shift;
    if (pull.held) {
        // While held, the shift depends on the widget's size, so without a rect only the refresh
        // part remains. After release it depends on the current instant instead.
        const Rect* rect = layout_pass_->rects.find(id);
        if (!rect) return shift;
        shift.x += rubber_band(pull.pull.x, rect->width);
        shift.y += rubber_band(pull.pull.y, rect->height);
    } else {
        const Point back = overscroll_release_offset(pull, now());
        shift.x += back.x;
        shift.y += back.y;
    }
    return shift;
}

void Ui::set_offset(WidgetId id, float x, float y) {
    WidgetNode& record = node(id);
    mark_frame();
    stop_offset_transition(id);
    record.offset_x = x;
    record.offset_y = y;

    // Bounds that the move makes wrong: the widget's, and its ancestors' up to the nearest
    // one that clips, whose own bounds hold its children in; the index of children goes up
    // to that one too.
    LayoutPassState& pass = *layout_pass_;
    pass.painted_bounds.vacate(id);
    for (WidgetId at = record.parent; !at.is_none();) {
        const WidgetNode& above = node(at);
        // The index goes before the clip test because a clipping ancestor still orders its
        // children by the boxes that moved, though its own box stays right. For a row in a list in
        // a clipping pane, the indexes of list and pane go, but only the bounds of row and list.
        pass.child_ranges.invalidate(at);
        if (above.clip) break;
        pass.painted_bounds.vacate(at);
        at = above.parent;
    }
}

// Moves laid-out rects and content origins only, so painted bounds and child indexes must be
// computed after it. The work stack is shared in the pass state, which rules out a nested call.
void Ui::offset_subtree(WidgetId id, float dx, float dy) {
    node(id);
    LayoutPassState& pass = *layout_pass_;
    std::vector<WidgetId>& stack = pass.moving;
    stack.clear();
    stack.push_back(id);
    while (!stack.empty()) {
        const WidgetId at = stack.back();
        stack.pop_back();
        if (Rect* rect = pass.rects.find(at)) {
            rect->x += dx;
            rect->y += dy;
        }
        if (Point* origin = pass.content_origins.find(at)) {
            origin->x += dx;
            origin->y += dy;
        }
        const std::vector<WidgetId>& children = node(at).children;
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// Works from the leaves up, storing each stable box and the index of ordered children on the way.
// An unstable widget stores no box of its own, but its children are still visited so that theirs
// are.
PaintedBounds Ui::painted_bounds(WidgetId id) {
    LayoutPassState& pass = *layout_pass_;
    const Rect* laid = pass.rects.find(id);
    if (!laid) return PaintedBounds::none();
    const Rect rect = *laid;
    const WidgetNode& record = node(id);

    const Theme* scoped = themes_->find(record.effective_theme);
    const ThemeMetrics& metrics = (scoped ? *scoped : *theme_).metrics;
    // Room for the focus outline is taken whether or not the widget has focus. A shadow's reach
    // applies to all four sides: offsets 0 and 4 with blur 12 need 16.
    float margin = (metrics.focus_outline_width + metrics.focus_outline_offset) * scale_factor_;
    if (record.shadow) {
        const Shadow& shadow = *record.shadow;
        // A NaN reach loses against the margin.
        margin = std::max(margin, std::max(std::fabs(shadow.offset_x), std::fabs(shadow.offset_y)) +
                                      shadow.blur);
    }
    Rect box = grown(rect, margin);

    const Point moved = move_offset(id).value_or(Point{});
    const Point painted = animated_offset(id).offset;
    bool unstable = painted.x != moved.x || painted.y != moved.y;
    if (!record.clip && anchors_leaving_widgets(id)) unstable = true;

    bool ordered_x = true;
    bool ordered_y = true;
    std::optional<Rect> previous;
    for (const WidgetId child : record.children) {
        const PaintedBounds inner = painted_bounds(child);
        // A child that was not laid out only spoils the order; an unstable one also makes this
        // widget unstable, unless it clips.
        if (inner.kind != PaintedBounds::Kind::stable) {
            ordered_x = ordered_y = false;
            if (inner.kind == PaintedBounds::Kind::unstable && !record.clip) unstable = true;
            continue;
        }
        if (!record.clip) box = unite(box, inner.bounds);
        if (previous) {
            ordered_x = ordered_x && follows(*previous, inner.bounds, false);
            ordered_y = ordered_y && follows(*previous, inner.bounds, true);
        }
        previous = inner.bounds;
    }
    // Set before the unstable return, since the index rests on the children's boxes and not on
    // this one. From eight children on it is kept, vertical when both orders hold.
    if (record.children.size() > 7 && (ordered_x || ordered_y)) pass.child_ranges.set(id, ordered_y);

    if (unstable) return PaintedBounds::unstable();
    // The box covers the laid-out and the displayed height, and below also the place before and
    // after the move: 0 to 50 moved by 30 becomes 0 to 80.
    if (const std::optional<float> height = displayed_height(id))
        box = unite(box, grown(Rect{rect.x, rect.y, rect.width, *height}, margin));
    // A NaN component counts as a move.
    if (!(moved.x == 0.0f && moved.y == 0.0f))
        box = unite(box, Rect{box.x + moved.x, box.y + moved.y, box.width, box.height});
    pass.painted_bounds.entry(id) = box;
    return PaintedBounds::stable(box);
}

// Every live node is marked dirty as well, so that the next layout does not reuse sizes measured
// with the dropped text.
void Ui::clear_frame_caches() {
    text_state_->clear_frame_caches();
    nodes_->for_each_live(
        [this](WidgetId, WidgetNode& record) { layout_tree_->mark_dirty(record.layout_node); });
}

void Ui::advance_paint_motions() {
    const Instant at = now();
    // Read before the steps, because they may end the last motion, and its final state still needs
    // a frame. All four steps share one instant.
    const bool moving = paint_motions_live();
    advance_move_animations(at);
    advance_appear_animations(at);
    advance_displayed_heights(at);
    advance_leaving_widgets(at);
    if (moving) flags_.needs_frame = true;
}

void Ui::forget_layout_pass_state(WidgetId id) {
    layout_pass_->forget(id);
    scroll_->forget(id);
}

}  // namespace vorla
