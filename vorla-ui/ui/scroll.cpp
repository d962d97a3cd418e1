// Scrolling: the extents and offsets of scroll containers and of text widgets that scroll
// their own text, the wheel's and a finger's route outward along the scroll chain, scrolling
// a widget into view, and the scrolling calls applications use.

#include <algorithm>
#include <cmath>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/line_sizes.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

bool scrolls_on(const WidgetNode& record, std::uint8_t axis) {
    return axis == axis_x ? record.scroll_x : record.scroll_y;
}

// The slack a no-wrap text keeps after its widest line.
constexpr float text_slack = 6.0f;

}  // namespace

// No value means that the widget does not scroll on this axis or has no layout yet; scroll_to has
// to tell the two apart.
std::optional<ScrollExtent> Ui::scroll_extents(WidgetId id, std::uint8_t axis) const {
    const WidgetNode& record = node(id);
    if (!is_scroll_container(record)) return text_extents(id, axis);
    if (!scrolls_on(record, axis)) return std::nullopt;
    const Rect* box = layout_pass_->rects.find(id);
    const ContentSize* content = scroll_->content_sizes.find(id);
    if (!box || !content) return std::nullopt;
    // What shows is the box less its bars' strips, which the content's reach counts too.
    const BarStrips* strips = scroll_->bar_strips.find(id);
    if (axis == axis_x) {
        // Strips are taken from both sizes, so the distance to scroll stays the same: a box of 200
        // over content of 500 with strips of 10 becomes 190 over 490, still 300 apart.
        const float across = strips ? strips->left + strips->right : 0.0f;
        return ScrollExtent{box->width - across, content->width - across};
    }
    const float down = strips ? strips->bottom : 0.0f;
    return ScrollExtent{box->height - down, content->height - down};
}

// A multi-line text input's text against its text box, from what its last measure kept:
// its visible line count and widest line. Text views own this geometry; until they answer
// it the measure's totals stand in.
std::optional<ScrollExtent> Ui::text_extents(WidgetId id, std::uint8_t axis) const {
    if (!node(id).multiline) return std::nullopt;
    const std::optional<std::pair<float, float>> extent =
        axis == axis_y ? text_y_extent(id) : text_x_extent(id);
    if (!extent) return std::nullopt;
    // With the slack of 6, a measured width of 206 still fits a box of 200; the answer is then 200
    // for both, which leaves no range.
    const auto [box, content] = *extent;
    // Sideways, a text whose widest line fits has nothing to scroll.
    if (axis == axis_x && box >= content - text_slack) return ScrollExtent{box, box};
    return ScrollExtent{box, content};
}

// A container's offset is returned as stored, while a multi-line text's is clamped on reading, so
// a stored value left over from longer text cannot point past the end. Text without an extent
// reads as zero.
float Ui::scroll_axis_offset(WidgetId id, std::uint8_t axis) const {
    const WidgetNode& record = node(id);
    if (is_scroll_container(record)) return on_axis(stored_scroll_offset(id), axis);
    const float* stored = axis == axis_x ? scroll_->text_scroll_x.find(id)
                                         : scroll_->text_scroll_y.find(id);
    const float value = stored ? *stored : 0.0f;
    if (axis == axis_x && !record.multiline) return text_scroll_x(id);  // its default on the right when right to left
    const std::optional<ScrollExtent> extent = text_extents(id, axis);
    return extent ? std::clamp(value, 0.0f, extent->range()) : 0.0f;
}

Point Ui::stored_scroll_offset(WidgetId id) const {
    node(id);
    const Point* stored = scroll_->offsets.find(id);
    return stored ? *stored : Point{};
}

// Stores the value without clamping it; scroll_to and scroll_axis_by limit theirs beforehand when
// the extents are known.
void Ui::store_scroll_offset(WidgetId id, Point offset) {
    scroll_->offsets.entry(id) = offset;
    mark_frame();
}

// The widget must exist and be a scroll container, or an invariant is broken. A position that is
// not finite is silently ignored.
void Ui::scroll_to(WidgetId id, float x, float y) {
    if (!contains(id)) broken_invariant("Ui::scroll_to: " + to_string(id) + " was removed");
    const WidgetNode& record = node(id);
    if (!is_scroll_container(record))
        broken_invariant("Ui::scroll_to: " + to_string(id) + " is not a scroll container");
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const std::optional<ScrollExtent> across = scroll_extents(id, axis_x);
    const std::optional<ScrollExtent> down = scroll_extents(id, axis_y);
    // Only a missing extent on an axis that does scroll means there is no layout yet. An axis that
    // does not scroll has no extent either, and its target is simply zero.
    if ((record.scroll_x && !across) || (record.scroll_y && !down)) {
        // Not laid out yet: stored as it is, the next layout clamps it.
        end_smooth_scroll(id);
        store_scroll_offset(id, Point{record.scroll_x ? std::max(x, 0.0f) : 0.0f,
                                      record.scroll_y ? std::max(y, 0.0f) : 0.0f});
        show_scrollbars(id);
        return;
    }
    smooth_scroll_to(id, across ? std::clamp(x, 0.0f, across->range()) : 0.0f,
                     down ? std::clamp(y, 0.0f, down->range()) : 0.0f);
}

// Jumps at once where scroll_to glides. Only negative values are cut off here, as the far end is
// not checked.
void Ui::set_scroll_offset(WidgetId id, float x, float y) {
    node(id);
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // The running scroll is ended first so that it does not carry on towards its old target after
    // the jump.
    end_smooth_scroll(id);
    store_scroll_offset(id, Point{std::max(x, 0.0f), std::max(y, 0.0f)});
    show_scrollbars(id);
}

// Sets one axis directly. A container's value is stored as given, so callers pass one already in
// range; sideways text is clamped here.
void Ui::set_axis_offset(WidgetId id, std::uint8_t axis, float value) {
    const WidgetNode& record = node(id);
    if (!std::isfinite(value)) return;
    end_smooth_scroll(id);
    show_scrollbars(id);
    if (is_scroll_container(record)) {
        // Both axes share one stored point, so it is read, changed on one axis and written back
        // whole to keep the other.
        Point offset = stored_scroll_offset(id);
        on_axis(offset, axis) = value;
        store_scroll_offset(id, offset);
        return;
    }
    if (axis == axis_y) {
        set_text_scroll_y(id, value);
        return;
    }
    const std::optional<ScrollExtent> extent = text_extents(id, axis);
    if (!extent) return;
    scroll_->text_scroll_x.entry(id) = std::clamp(value, 0.0f, extent->range());
    mark_frame();
}

// Returns whether the target or offset changed. apply_scroll_delta relies on false to pass the
// movement on to the next container outward.
bool Ui::scroll_axis_by(WidgetId id, std::uint8_t axis, float delta, bool smooth) {
    const std::optional<ScrollExtent> extent = scroll_extents(id, axis);
    if (!extent) return false;
    const float range = extent->range();
    const bool container = is_scroll_container(node(id));
    // Sideways scrolling of a widget's own text does not take the smooth path and jumps instead.
    if (smooth && (axis == axis_y || container)) {
        // Notches add up on where the running scroll is heading, not on what it shows.
        Point target = pending_scroll_offset(id);
        // With 30 showing on the way to 100, a notch of 40 makes the new target 140. Once the
        // target is at the end of the range nothing changes and the answer is false.
        const float base = on_axis(target, axis);
        const float moved = std::clamp(base + delta, 0.0f, range);
        if (moved == base) return false;
        on_axis(target, axis) = moved;
        smooth_scroll_to(id, target.x, target.y);
        return true;
    }
    const float current = scroll_axis_offset(id, axis);
    const float moved = std::clamp(current + delta, 0.0f, range);
    if (moved == current) return false;
    set_axis_offset(id, axis, moved);
    return true;
}

// Offers a wheel or finger movement first to the widget's own text, then to the containers around
// it. The result tells whether anything could be offered the movement, not whether it moved: a
// container already at its end still gives true.
bool Ui::apply_scroll_delta(WidgetId id, float dx, float dy, bool smooth) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    bool offered = false;
    if (!is_scroll_container(node(id))) {
        // A text widget scrolls its own text first.
        for (const std::uint8_t axis : {axis_y, axis_x}) {
            // The reference lets the text use up the movement for good: once set to zero below, it
            // is not offered to the containers, even when the text was already at its end.
            float& delta = axis == axis_x ? dx : dy;
            if (delta == 0.0f) continue;
            const std::optional<ScrollExtent> extent = text_extents(id, axis);
            if (!extent || !(extent->content > extent->viewport)) continue;
            scroll_axis_by(id, axis, delta, smooth);
            delta = 0.0f;
            offered = true;
        }
    }
    for (const std::uint8_t axis : {axis_x, axis_y}) {
        const float delta = axis == axis_x ? dx : dy;
        if (delta == 0.0f) continue;
        // The first container that moves takes the whole movement. If it has 10 left and the delta
        // is 40, it moves 10 and the other 30 is not passed outward.
        for (const WidgetId container : scroll_chain(id, axis)) {
            offered = true;
            // In a right-to-left layout a container's horizontal offset counts from the other
            // side, so the sign is turned.
            const bool mirrored = axis == axis_x && right_to_left() && node(container).scroll_x;
            if (scroll_axis_by(container, axis, mirrored ? -delta : delta, smooth)) break;
        }
    }
    // The chain is checked again rather than the result above, so a vertical container that is
    // merely at its end does not turn the wheel sideways.
    if (dx == 0.0f && dy != 0.0f && scroll_chain(id, axis_y).empty()) {
        // A vertical wheel over a container that scrolls only sideways.
        const std::optional<WidgetId> nearest = nearest_scroll_container(id);
        // A container that follows another one's horizontal scroll is left out here.
        if (nearest && node(*nearest).scroll_x && !live_scroll_link(*nearest)) {
            offered = true;
            scroll_axis_by(*nearest, axis_x, dy, smooth);
        }
    }
    return offered;
}

// Gathers the containers that scroll on the axis, from the widget outward. Sideways, a linked
// container is represented by the one it follows.
void Ui::collect_scroll_chain(WidgetId id, std::uint8_t axis, std::vector<WidgetId>& out) const {
    out.clear();
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        if (scrolls_on(record, axis)) {
            WidgetId member = at;
            if (axis == axis_x)
                if (const std::optional<WidgetId> leader = live_scroll_link(at)) member = *leader;
            // A leader may be reached through several followers or be an ancestor itself; without
            // this test it would be offered the same movement twice.
            if (std::find(out.begin(), out.end(), member) == out.end()) out.push_back(member);
        }
        at = record.parent;
    }
}

// The span looks into a buffer kept for this axis. Chains for both axes can be held together, but
// code looping over one must not ask for the same axis again.
std::span<const WidgetId> Ui::scroll_chain(WidgetId id, std::uint8_t axis) const {
    std::vector<WidgetId>& chain = scroll_->chains[axis == axis_x ? 0 : 1];
    collect_scroll_chain(id, axis, chain);
    return chain;
}

std::optional<WidgetId> Ui::nearest_scroll_container(WidgetId id) const {
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        if (is_scroll_container(record)) return at;
        at = record.parent;
    }
    return std::nullopt;
}

// Asks whether there is more content than room, on the widget or along its chains, whatever the
// current offset is.
bool Ui::can_scroll_at(WidgetId id) const {
    auto overflows = [this](WidgetId at, std::uint8_t axis) {
        const std::optional<ScrollExtent> extent = scroll_extents(at, axis);
        return extent && extent->content > extent->viewport;
    };
    if (text_scroll_x_bounds(id)) return true;  // the edited single-line field's own text
    for (const std::uint8_t axis : {axis_x, axis_y}) {
        if (overflows(id, axis)) return true;
        for (const WidgetId container : scroll_chain(id, axis))
            if (overflows(container, axis)) return true;
    }
    return false;
}

// Starts at the parent, so the widget's own scrolling is left alone. A widget without a layout or
// a parent is skipped.
void Ui::scroll_into_view(WidgetId id, float margin) {
    const Rect* laid = layout_pass_->rects.find(id);
    const WidgetId parent = node(id).parent;
    if (!laid || parent.is_none()) return;
    scroll_box_into_view(parent, Rect{laid->x - margin, laid->y - margin,
                                      laid->width + 2.0f * margin, laid->height + 2.0f * margin});
}

// Goes outward through every ancestor and keeps the box where it will lie once the inner
// containers have scrolled, so each outer one works from the final place.
void Ui::scroll_box_into_view(WidgetId id, Rect box) {
    const bool rtl = right_to_left();
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        const WidgetId above = record.parent;
        const Rect* laid = layout_pass_->rects.find(at);
        if (!is_scroll_container(record) || !laid) {
            at = above;
            continue;
        }
        const Rect view = inside_bar_strips(at, *laid);
        // Where the box lies once the container's pending scroll has finished.
        const Point pending = pending_scroll_offset(at);
        const Point stored = stored_scroll_offset(at);
        const bool mirrored = rtl && record.scroll_x;
        // With 50 stored and 80 pending, the content will still move up by 30, so the box does
        // too. Sideways in a mirrored container a growing offset moves content the other way.
        box.x -= mirrored ? stored.x - pending.x : pending.x - stored.x;
        box.y -= pending.y - stored.y;

        // Gives the smallest move that shows the stretch. In a view from 0 to 100, one from 90 to
        // 120 needs 20. One from 10 to 210 cannot fit, so it moves by 10 to show its start rather
        // than by 110.
        auto needed = [](float start, float length, float view_start, float view_length) {
            if (start < view_start) return start - view_start;
            const float past = start + length - (view_start + view_length);
            return past > 0.0f ? std::min(past, start - view_start) : 0.0f;
        };
        const float dx = record.scroll_x ? needed(box.x, box.width, view.x, view.width) : 0.0f;
        const float dy = record.scroll_y ? needed(box.y, box.height, view.y, view.height) : 0.0f;
        if (dx != 0.0f || dy != 0.0f) {
            // The move is added to the pending offset, not the shown one, because the box was
            // already shifted to match it.
            scroll_to(at, pending.x + (mirrored ? -dx : dx), pending.y + dy);
            box.x -= dx;
            box.y -= dy;
        }
        at = above;
    }
}

// The path includes both the widget and the container or open popup it stops at; with neither it
// runs to the root. The next call overwrites the returned span.
std::span<const WidgetId> Ui::path_to_scroll_container(WidgetId id) const {
    std::vector<WidgetId>& path = scroll_->path;
    path.clear();
    const std::vector<WidgetId>& layers = layers_->open_popups;
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        path.push_back(at);
        if (is_scroll_container(record) || std::find(layers.begin(), layers.end(), at) != layers.end())
            break;
        at = record.parent;
    }
    return path;
}

void Ui::set_scroll_link(WidgetId id, WidgetId target) {
    node(id);
    node(target);
    scroll_->links.entry(id) = target;
    mark_frame();
}

// A link whose target has been removed stays stored but counts as no link.
std::optional<WidgetId> Ui::live_scroll_link(WidgetId id) const {
    const WidgetId* target = scroll_->links.find(id);
    if (!target || !contains(*target)) return std::nullopt;
    return *target;
}

}  // namespace vorla
