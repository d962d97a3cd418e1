// Anchored placement: the geometry, placing the open popups after each full layout pass,
// the arrow's hit test and whether focus may enter a popup from its anchor.

#include "vorla-ui/ui/anchor.hpp"

#include <algorithm>
#include <cmath>

#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

constexpr std::uint8_t left = 2;
constexpr std::uint8_t right = 3;

// Opposite sides differ in the lowest bit alone (0 and 1, 2 and 3), so the numbering of the sides
// must keep these pairs.
std::uint8_t opposite(std::uint8_t side) {
    return static_cast<std::uint8_t>(side ^ 1u);
}

// The physical side: before and after mirror in a right-to-left Ui.
std::uint8_t physical_side(std::uint8_t side, bool right_to_left) {
    if (side < 2 || !right_to_left) return side;
    return opposite(side);
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
float halves_away(float v) { return std::round(v); }

}  // namespace

// Works in four steps: pick the side, align along the anchor, clamp into the area, then decide
// whether an arrow still fits. The arrow comes last because clamping can move the popup off its
// ideal spot. The popup, anchor, area and corner radius are already in physical pixels; the
// lengths in `spec` are scaled here.
AnchorPlacement anchored_position(float w, float h, const Rect& a, float area_w, float area_h,
                                  const AnchorSpec& spec, float corner_radius, float scale,
                                  bool rtl) {
    const float m = 4.0f * scale;
    const float arrow = spec.arrow_size * scale;
    // The arrow sits between popup and anchor in addition to the gap: at scale 2 with the default
    // sizes, 8 + 16 = 24.
    const float d = spec.gap * scale + (spec.arrow ? arrow : 0.0f);
    const std::uint8_t requested = spec.side > 3 ? side_below : spec.side;
    std::uint8_t chosen = requested;
    std::uint8_t side = physical_side(requested, rtl);

    if (spec.flip) {
        const float room_above = a.y;
        const float room_below = area_h - (a.y + a.height);
        const float room_left = a.x;
        const float room_right = area_w - (a.x + a.width);
        bool fits = false;
        float here = 0.0f;
        float there = 0.0f;
        switch (side) {
            case side_above: fits = room_above - m >= h + d; here = room_above; there = room_below; break;
            case side_below: fits = room_below - m >= h + d; here = room_below; there = room_above; break;
            case left: fits = room_left - m >= w + d; here = room_left; there = room_right; break;
            default: fits = room_right - m >= w + d; here = room_right; there = room_left; break;
        }
        // Flips only for strictly more room, so a tie keeps the requested side. Take an area 600
        // high, an anchor at y 500 with height 40, a popup 100 high, scale 1, gap 4 and no arrow:
        // below, 60 - 4 is less than 104, and above has 500, so the popup goes above at y 396.
        if (!fits && there > here) {
            side = opposite(side);
            // Both are flipped because they differ in a right-to-left Ui, where `chosen` keeps the
            // unmirrored meaning and `side` the physical one.
            chosen = opposite(chosen);
        }
    }

    AnchorPlacement out;
    out.chosen_side = chosen;
    out.placed_side = side;
    if (side == side_above || side == side_below) {
        switch (spec.align) {
            case 1: out.x = a.x + a.width / 2 - w / 2; break;
            // The end of the anchor is its left edge in a right-to-left Ui.
            case 2: out.x = rtl ? a.x : a.x + a.width - w; break;
            default: out.x = rtl ? a.x + a.width - w : a.x; break;
        }
        out.y = side == side_above ? a.y - d - h : a.y + a.height + d;
    } else {
        switch (spec.align) {
            case 1: out.y = a.y + a.height / 2 - h / 2; break;
            case 2: out.y = a.y + a.height - h; break;
            default: out.y = a.y; break;
        }
        out.x = side == left ? a.x - d - w : a.x + a.width + d;
    }
    // A popup too wide for the area overflows at the reading end. With width 320 in an area of 300
    // and a margin of 4, x is 4 left to right and -24 right to left, which keeps the right edge at
    // 296.
    if (rtl && w > area_w - 2 * m)
        out.x = area_w - m - w;
    else
        out.x = std::clamp(out.x, m, std::max(area_w - m - w, m));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a popup that is too tall is held at the top margin.
    out.y = std::clamp(out.y, m, std::max(area_h - m - h, m));

    if (!spec.arrow) return out;
    // The distance really left between popup and anchor. Clamping may have pushed the popup closer
    // or over the anchor, and then the arrow is dropped.
    float free = 0.0f;
    switch (side) {
        case side_above: free = a.y - (out.y + h); break;
        case side_below: free = out.y - (a.y + a.height); break;
        case left: free = a.x - (out.x + w); break;
        default: free = out.x - (a.x + a.width); break;
    }
    if (free < arrow) return out;
    const bool across = side == side_above || side == side_below;
    const float edge = across ? w : h;
    // The tip keeps this far from both corners so that the arrow's base clears the rounding. With
    // arrow 8 and radius 6 that is 14: an edge under 28 gets no arrow, and a centre at 5 moves to
    // 14.
    const float c = arrow + corner_radius;
    if (edge < 2 * c) return out;
    const float centre = across ? a.x + a.width / 2 - out.x : a.y + a.height / 2 - out.y;
    out.arrow_shown = true;
    out.arrow_offset = std::clamp(centre, c, edge - c);
    return out;
}

void Ui::place_popovers() {
    Layers& layers = *layers_;
    if (layers.open_popups.empty()) return;
    const Rect& viewport = layout_pass_->viewport;
    const EdgeInsets& in = insets_;
    const float s = scale_factor_;
    // The bottom inset is the larger of the two, not their sum: 34 with a keyboard of 300 takes
    // off 300.
    const Rect area{in.left * s, in.top * s,
                    std::max(0.0f, viewport.width - (in.left + in.right) * s),
                    std::max(0.0f, viewport.height - (in.top + std::max(in.bottom, in.keyboard_bottom)) * s)};
    std::vector<WidgetId>& visited = layers.placed;
    visited.clear();
    for (std::size_t i = 0; i < layers.open_popups.size(); ++i)
        place_popup(layers.open_popups[i], area, visited);
}

// Places the popup that holds the anchor first, by recursion, since moving that one moves the
// anchor too. Layout has already given the popup a rect, so each placement is applied as an offset
// from it.
void Ui::place_popup(WidgetId popup, const Rect& area, std::vector<WidgetId>& visited) {
    if (std::find(visited.begin(), visited.end(), popup) != visited.end()) return;
    // Marked before the recursion, so a popup anchored inside itself, or a ring of popups, ends
    // here instead of recursing forever.
    visited.push_back(popup);
    if (!contains(popup)) return;
    Layers& layers = *layers_;
    const std::optional<Rect> own = rect(popup);
    AnchorEntry* entry = layers.anchor_entries.find(popup);
    if (!entry) {
        if (!own) return;
        // Without an anchor entry the popup is merely pushed into the area; one larger than the
        // area is held at its left or top edge.
        const float x = std::clamp(own->x, area.x, area.x + std::max(area.width - own->width, 0.0f));
        const float y = std::clamp(own->y, area.y, area.y + std::max(area.height - own->height, 0.0f));
        if (x != own->x || y != own->y) offset_subtree(popup, x - own->x, y - own->y);
        return;
    }

    const bool anchored = entry->kind != AnchorKind::fixed;
    const WidgetId anchor = entry->anchor;
    if (anchored && contains(anchor)) {
        const std::vector<WidgetId>& open = layers.open_popups;
        // Stops at the nearest open popup around the anchor; that call takes care of any popup
        // further out.
        for (WidgetId at = anchor; !at.is_none(); at = node(at).parent)
            if (std::find(open.begin(), open.end(), at) != open.end()) {
                place_popup(at, area, visited);
                break;
            }
        entry = layers.anchor_entries.find(popup);
    }
    if (!own || !shown(popup)) return;

    std::optional<Rect> target;
    if (!anchored)
        target = entry->rectangle;
    else if (contains(anchor) && shown(anchor))
        target = entry->kind == AnchorKind::widget ? rect(anchor) : caret_rect(anchor);
    // With the anchor hidden or gone, or no caret to be found, the popup returns to its last
    // placement. One not placed before stays where layout put it.
    if (!target) {
        if (entry->placed)
            offset_subtree(popup, entry->placed_position.x - own->x,
                           entry->placed_position.y - own->y);
        return;
    }
    // Adds the animation offsets of the anchor and its ancestors, up to and including the nearest
    // open popup, so the popup lines up with where the anchor is painted. A fixed rectangle has no
    // ancestors to follow.
    if (anchored) {
        const std::vector<WidgetId>& open = layers.open_popups;
        for (WidgetId at = anchor; !at.is_none(); at = node(at).parent) {
            const PaintedOffset painted = animated_offset(at);
            target->x += painted.offset.x;
            target->y += painted.offset.y;
            if (std::find(open.begin(), open.end(), at) != open.end()) break;
        }
    }

    const WidgetNode& record = node(popup);
    float radius = 0.0f;
    // The largest of the corner radii is used, which suits whichever edge the arrow ends up on.
    for (const float r : record.corner_radii) radius = std::max(radius, r);
    const Rect relative{target->x - area.x, target->y - area.y, target->width, target->height};
    AnchorPlacement placed = anchored_position(own->width, own->height, relative, area.width,
                                               area.height, entry->spec, radius, scale_factor_,
                                               right_to_left());
    // Back from coordinates relative to the safe area to window coordinates, which `own` and the
    // stored position use.
    placed.x += area.x;
    placed.y += area.y;
    if (placed.x != own->x || placed.y != own->y)
        offset_subtree(popup, placed.x - own->x, placed.y - own->y);

    if (entry->slide)
        if (AppearAnimation* appear = widget_tables_->appears.find(popup)) {
            const float length = std::hypot(appear->start_offset.x, appear->start_offset.y);
            if (length != 0.0f) {
                // Indexed by placed side, so the order must match 0 above, 1 below, 2 left, 3
                // right. Each direction points from the popup toward its anchor.
                static constexpr Point toward[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
                const Point d = toward[placed.placed_side];
                appear->start_offset = Point{length * d.x, length * d.y};
                // The current offset is worked out again at once so that it matches the new
                // direction. With length 8 and the popup placed below, the start is (0, -8), and
                // at progress 0.25 the offset is (0, -6).
                const float v = appear->progress.value_at(now());
                appear->offset = Point{appear->start_offset.x * (1 - v), appear->start_offset.y * (1 - v)};
                appear->opacity_factor =
                    std::clamp(appear->start_opacity + (1 - appear->start_opacity) * v, 0.0f, 1.0f);
            }
        }

    // Kept for the arrow's hit test and drawing data, and for falling back when the anchor is
    // lost.
    entry->chosen_side = placed.chosen_side;
    entry->placed_side = placed.placed_side;
    entry->arrow_shown = placed.arrow_shown;
    entry->arrow_offset = placed.arrow_offset;
    entry->placed = true;
    entry->placed_position = Point{placed.x, placed.y};
}

bool Ui::anchor_point(WidgetId popup, float x, float y) const {
    const AnchorEntry* entry = layers_->anchor_entries.find(popup);
    if (!entry || !entry->spec.arrow || !entry->arrow_shown || entry->placed_side == side_unplaced)
        return false;
    const std::optional<Rect> box = rect(popup);
    if (!box) return false;
    // The size is logical and needs scaling; the stored offset is physical already.
    const float t = entry->spec.arrow_size * scale_factor_;
    const float o = entry->arrow_offset;
    Rect arrow;
    switch (entry->placed_side) {
        // The box is 2t along the popup's edge and t deep, lying outside it. For a popup below its
        // anchor at (100, 50), with o 30 and t 8, it spans x 122 to 138 and y 42 to 50.
        case side_below: arrow = {halves_away(box->x + o) - t, halves_away(box->y) - t, 2 * t, t}; break;
        case side_above: arrow = {halves_away(box->x + o) - t, halves_away(box->y + box->height), 2 * t, t}; break;
        case left: arrow = {halves_away(box->x + box->width), halves_away(box->y + o) - t, t, 2 * t}; break;
        default: arrow = {halves_away(box->x) - t, halves_away(box->y + o) - t, t, 2 * t}; break;
    }
    return arrow.contains(x, y);
}

// Checks that the popup takes hits and that its anchor still exists outside the popup's own
// subtree; the anchor's shown state is not consulted.
bool Ui::anchor_visible(WidgetId popup) const {
    const AnchorEntry* entry = layers_->anchor_entries.find(popup);
    if (!entry) return false;
    const WidgetNode& record = node(popup);
    if (record.hit_transparent || !contains(entry->anchor)) return false;
    for (WidgetId at = entry->anchor; !at.is_none(); at = node(at).parent)
        if (at == popup) return false;
    return true;
}

std::optional<PopupArrow> Ui::popup_arrow(WidgetId id) const {
    const AnchorEntry* entry = layers_->anchor_entries.find(id);
    if (!entry || !entry->spec.arrow || !entry->arrow_shown || entry->placed_side == side_unplaced)
        return std::nullopt;
    // Units differ here: the offset is in physical pixels, the arrow size in logical ones.
    return PopupArrow{entry->placed_side, entry->arrow_offset, entry->spec.arrow_size};
}

// Writes the settings and leaves the results of the last placement alone, so they remain until the
// popup is placed again.
void Ui::set_anchor_entry(WidgetId popup, const PopupAnchor& settings) {
    AnchorEntry& entry = layers_->anchor_entries.entry(popup);
    // Filled by position, so the order must follow the fields of AnchorSpec.
    entry.spec = AnchorSpec{settings.arrow, settings.arrow_size, settings.gap, settings.flip,
                            settings.align, settings.side};
    // Kinds above 2 are treated as fixed.
    entry.kind = static_cast<AnchorKind>(std::min<std::uint8_t>(settings.kind, 2));
    entry.rectangle = settings.rectangle;
    entry.anchor = settings.widget;
    entry.slide = settings.slide;
}

const AnchorEntry* Ui::anchor_entry(WidgetId popup) const {
    return layers_->anchor_entries.find(popup);
}

}  // namespace vorla
