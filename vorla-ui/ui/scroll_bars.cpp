// Scroll bars: when each shows and how overlay bars fade, where the thumb and its track lie,
// what a point hits on them, and the thumb drag a press starts.

#include <algorithm>
#include <chrono>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The right and bottom edges are outside, so a point on the border between two touching rectangles
// is in only one.
bool inside(const Rect& r, float x, float y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// How long overlay bars stay after activity, and how long they then take to fade out.
constexpr float bars_linger = 1.0f;
constexpr float bars_fade = 0.3f;

}  // namespace

// Notes the time of activity and asks for a wakeup one second later, when the linger time ends and
// fading starts. Without autohiding neither is needed.
void Ui::show_scrollbars(WidgetId id) {
    if (!theme_of(id).metrics.autohide_scrollbars) return;
    const Instant at = now();
    scroll_->activity.entry(id) = at;
    schedule_wakeup(at + std::chrono::seconds(1));
}

float Ui::scrollbar_opacity(WidgetId id) const {
    if (!theme_of(id).metrics.autohide_scrollbars) return 1.0f;
    const ThumbDrag& drag = pointer_->thumb;
    // Bars stay full while the container scrolls smoothly or its thumb is held, however long ago
    // the last noted activity was.
    if (scroll_->smooth.contains(id) || (drag.active() && drag.container == id)) return 1.0f;
    const Instant* last = scroll_->activity.find(id);
    if (!last) return 0.0f;
    const float elapsed = elapsed_seconds(*last, now());
    if (elapsed <= bars_linger) return 1.0f;
    // After 1.15 seconds the opacity is 1 - 0.15 / 0.3, or 0.5; from 1.3 seconds on it is zero and
    // scrollbar_shown reports the bar as hidden.
    return std::max(1.0f - (elapsed - bars_linger) / bars_fade, 0.0f);
}

bool Ui::scrollbar_shown(WidgetId id, std::uint8_t axis) const {
    const WidgetNode& record = node(id);
    if (record.build.effective_style.hide_scrollbars) return false;
    if (axis == axis_x && live_scroll_link(id)) return false;
    const std::optional<ScrollExtent> extent = scroll_extents(id, axis);
    // Equal sizes do not count as overflow. scrollbar_thumb depends on this test having passed
    // before it divides by the extent.
    if (!extent || !(extent->content > extent->viewport)) return false;
    return scrollbar_opacity(id) > 0.0f;
}

// Places the thumb for the current offset, in window coordinates. The thumb's start runs from
// track_start over a distance of travel, and drag_thumb_to reverses the same calculation.
std::optional<ScrollbarThumb> Ui::scrollbar_thumb(WidgetId id, std::uint8_t axis) const {
    if (!scrollbar_shown(id, axis)) return std::nullopt;
    const Rect* box = layout_pass_->rects.find(id);
    if (!box) return std::nullopt;
    const ScrollExtent extent = *scroll_extents(id, axis);
    const WidgetNode& record = node(id);
    const ThemeMetrics& metrics = theme_of(id).metrics;
    const float s = scale_factor_;
    const float thickness = metrics.scrollbar_width * s;
    const float inset = metrics.scrollbar_inset * s;
    // When both bars show, each track is shortened by the other's inset and thickness, so they do
    // not cross in the corner.
    const float other = scrollbar_shown(id, axis == axis_x ? axis_y : axis_x) ? inset + thickness : 0.0f;
    const bool left_bar = right_to_left() && !record.build.effective_style.keep_bars_right;

    const float track = (axis == axis_y ? box->height : box->width) - 2.0f * inset - other;
    // The thumb takes the share of the track that the viewport takes of the content: 100 of 400 on
    // a track of 90 gives 22.5, unless the theme's minimum is larger. A minimum longer than the
    // track leaves no travel.
    const float length = std::max(extent.viewport / extent.content * track, metrics.scrollbar_min_thumb * s);
    const float travel = std::max(track - length, 0.0f);
    // The clamp keeps the thumb on its track even when a stored container offset lies beyond the
    // range.
    float progress = std::clamp(scroll_axis_offset(id, axis) / extent.range(), 0.0f, 1.0f);

    ScrollbarThumb thumb;
    thumb.travel = travel;
    if (axis == axis_y) {
        thumb.track_start = box->y + inset;
        const float x = left_bar ? box->x + inset : box->x + box->width - inset - thickness;
        thumb.rect = Rect{x, thumb.track_start + progress * travel, thickness, length};
    } else {
        // The horizontal bar makes room for a vertical bar on the left, and its thumb reads
        // from the right in a mirrored container.
        thumb.track_start = box->x + inset + (left_bar ? other : 0.0f);
        if (right_to_left() && record.scroll_x) progress = 1.0f - progress;
        thumb.rect = Rect{thumb.track_start + progress * travel,
                          box->y + box->height - inset - thickness, length, thickness};
    }
    return thumb;
}

// The container whose bars a point may be on: a multi-line text under it, else the nearest
// scroll container at or above the widget under it.
std::optional<WidgetId> Ui::bar_container_at(float x, float y) const {
    const std::optional<WidgetId> hit = hit_test(x, y);
    if (!hit) return std::nullopt;
    if (text_extents(*hit, axis_y)) return hit;
    return nearest_scroll_container(*hit);
}

std::optional<ThumbHit> Ui::thumb_at(float x, float y) const {
    const std::optional<WidgetId> container = bar_container_at(x, y);
    if (!container) return std::nullopt;
    for (const std::uint8_t axis : {axis_y, axis_x})
        if (const std::optional<ScrollbarThumb> thumb = scrollbar_thumb(*container, axis);
            thumb && inside(thumb->rect, x, y))
            return ThumbHit{*container, axis, thumb->rect};
    return std::nullopt;
}

// Finds a press on the track beside the thumb; the thumb itself is left to thumb_at. The vertical
// bar is tried first, so it wins where the strips meet.
std::optional<BarHit> Ui::scrollbar_at(float x, float y) const {
    const std::optional<WidgetId> container = bar_container_at(x, y);
    if (!container) return std::nullopt;
    const Rect* box = layout_pass_->rects.find(*container);
    if (!box || !inside(*box, x, y)) return std::nullopt;
    const ThemeMetrics& metrics = theme_of(*container).metrics;
    // The strip reaches from the box's edge across the inset, so a point in the gap outside the
    // bar still counts.
    const float strip = (metrics.scrollbar_width + metrics.scrollbar_inset) * scale_factor_;
    const bool left_bar =
        right_to_left() && !node(*container).build.effective_style.keep_bars_right;

    if (const std::optional<ScrollbarThumb> thumb = scrollbar_thumb(*container, axis_y)) {
        const bool in_strip = left_bar ? x < box->x + strip : x >= box->x + box->width - strip;
        if (in_strip && !inside(thumb->rect, x, y)) return BarHit{*container, axis_y};
    }
    if (const std::optional<ScrollbarThumb> thumb = scrollbar_thumb(*container, axis_x))
        if (y >= box->y + box->height - strip && !inside(thumb->rect, x, y))
            return BarHit{*container, axis_x};
    return std::nullopt;
}

// Tries the thumb before the track and returns whether the press was taken. Either way a running
// smooth scroll is ended first, so it does not pull against the drag.
bool Ui::press_scroll_bar() {
    PointerState& pointer = *pointer_;
    const Point at = pointer.position;
    if (const std::optional<ThumbHit> hit = thumb_at(at.x, at.y)) {
        end_smooth_scroll(hit->container);
        show_scrollbars(hit->container);
        // The distance from the thumb's start to the pointer is kept, so that the thumb does not
        // jump when the drag begins.
        const float along = hit->axis == axis_x ? at.x - hit->thumb.x : at.y - hit->thumb.y;
        pointer.thumb = ThumbDrag{hit->container, hit->axis, along};
        mark_frame();
        return true;
    }
    const std::optional<BarHit> bar = scrollbar_at(at.x, at.y);
    if (!bar) return false;
    // A press on the track puts the thumb's middle under the pointer at once.
    const ScrollbarThumb thumb = *scrollbar_thumb(bar->container, bar->axis);
    // Half the thumb's length is used both to place the thumb now and as the grab distance of the
    // drag that follows, so the first pointer movement causes no jump.
    const float grab = (bar->axis == axis_x ? thumb.rect.width : thumb.rect.height) / 2.0f;
    end_smooth_scroll(bar->container);
    drag_thumb_to(bar->container, bar->axis, (bar->axis == axis_x ? at.x : at.y) - grab);
    pointer.thumb = ThumbDrag{bar->container, bar->axis, grab};
    return true;
}

// Turns a wanted thumb start into an offset. With the track starting at 10 and a travel of 60,
// position 40 is halfway, which for a range of 300 sets 150. Positions beyond the track are
// clamped.
void Ui::drag_thumb_to(WidgetId id, std::uint8_t axis, float position) {
    const std::optional<ScrollbarThumb> thumb = scrollbar_thumb(id, axis);
    const std::optional<ScrollExtent> extent = scroll_extents(id, axis);
    if (!thumb || !extent) return;
    float progress =
        thumb->travel > 0.0f
            ? std::clamp((position - thumb->track_start) / thumb->travel, 0.0f, 1.0f)
            : 0.0f;
    // Undoes the mirroring that scrollbar_thumb applies, so the thumb follows the pointer.
    if (axis == axis_x && right_to_left() && node(id).scroll_x) progress = 1.0f - progress;
    set_axis_offset(id, axis, extent->range() * progress);
}

// A dragged thumb stays lit even when the pointer slips off it; otherwise the pointer has to be
// over it.
bool Ui::scrollbar_thumb_lit(WidgetId id, std::uint8_t axis, const Rect& thumb) const {
    const PointerState& pointer = *pointer_;
    if (pointer.thumb.active() && pointer.thumb.container == id && pointer.thumb.axis == axis)
        return true;
    return pointer.inside && inside(thumb, pointer.position.x, pointer.position.y);
}

// Without markers the span is empty. It looks into the stored list, so it must not be kept across
// set_scroll_markers.
std::span<const ScrollMarker> Ui::scroll_markers(WidgetId id) const {
    const std::vector<ScrollMarker>* markers = scroll_->markers.find(id);
    if (!markers) return {};
    return *markers;
}

void Ui::set_scroll_markers(WidgetId id, std::vector<ScrollMarker> markers) {
    node(id);
    scroll_->markers.entry(id) = std::move(markers);
    flags_.needs_frame = true;
}

}  // namespace vorla
