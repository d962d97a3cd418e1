#pragma once
// WidgetTables: the per-widget tables of motion and transition state: property transitions,
// the children's recorded places and their move animations, appear animations, the two tables
// of animated heights, and the snapshots of widgets that leave with motion. Removing a widget
// vacates its entries in all of them; leaving snapshots outlive their widget and go when their
// anchor does.

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/ui/draw_command.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/spring_slots.hpp"
#include "vorla-ui/ui/widget_id_set.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// One changed visual property with the value it goes to.
struct VisualChange {
    enum class Kind : std::uint8_t { fill, text_color, border_color, opacity, offset };

    Kind kind = Kind::fill;
    Rgba color;        // fill, text colour, border colour
    float number = 0;  // opacity
    Point point;       // offset
    bool to_theme_text = false;  // a text colour that goes: toward the theme's text colour
};

struct StyleChange;
struct Theme;
struct WidgetNode;

// `v` clamped to 0..1 (a NaN stays NaN).
inline float unit_interval(float v) {
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// The theme duration of an appear preset: 0 fast, 1 normal, 2 slow.
std::chrono::nanoseconds preset_duration(const Theme& theme, std::uint8_t preset);

// A restyle's change as a transition: the node shows its old value again and the answer
// carries the new one.
VisualChange restyled_property(WidgetNode& node, const StyleChange& change);

// The running transitions of one widget's properties. The node keeps the values shown; the
// per-frame advance writes them from the channels.
struct WidgetTransition {
    Animation4 fill;
    Animation4 text_color;
    Animation4 border_color;
    Animation2 offset;
    Animation opacity;

    bool idle() const {
        return fill.idle() && text_color.idle() && border_color.idle() && offset.idle() &&
               opacity.idle();
    }
};

// Where a container with a layout-change motion last laid a child out, and in which full pass.
struct ChildPosition {
    WidgetId container;
    Point location;
    std::uint64_t pass = 0;
};

// A child gliding from its old place in its container to its new one.
struct MoveAnimation {
    Animation2 animation;  // the location, old toward new
    Point offset;          // the animated location minus the new one
    std::uint64_t pass = 0;  // the full pass that last confirmed the child
    std::uint8_t flag = 0;   // the caller's, kept with the record
};

// A new widget fading and sliding in: progress runs from 0 to 1 and may start ahead of now
// (siblings appearing in one pass are staggered).
struct AppearAnimation {
    Animation progress;
    Point start_offset;
    float start_opacity = 1.0f;
    Point offset;
    float opacity_factor = 1.0f;
};

// What a removed widget last painted, moved and faded by its exit motion inside its anchor's
// painting (or over its layer) until the motion ends.
struct LeavingWidget {
    PaintList commands;
    std::vector<WidgetId> ids;  // the layers beneath an overlay entry, oldest first
    Animation progress;         // 0 to 1
    WidgetId anchor;
    WidgetId length_animation;  // an entry of the reveal heights it follows; none: none
    Point exit_offset;
    float end_opacity = 1.0f;
    WidgetId bounding;  // the moving sibling the snapshot ends at; none: none
    std::uint32_t bounding_search_pending = 1;
    float location_y = 0.0f;  // the removed widget's location in its anchor
    Point anchor_point;       // the anchor's rect position less its scroll offset, then
    struct CollapseClip {
        Point origin;
        float width = 0.0f;
        float start_height = 0.0f;
    };
    std::optional<CollapseClip> collapse;
    Point offset;
    float opacity = 1.0f;
    float clip_height = 0.0f;
    bool overlay = false;
    std::optional<std::uint64_t> key;
    float visibility = 1.0f;  // how much of the widget showed when it was removed

    // Copies the snapshot to the end of `out`, moved by `offset` and faded by the current
    // opacity; what `out` held before is not touched.
    void paint_snapshot(Point by, PaintList& out) const;
};

// A widget's laid-out height in the full pass that last wrote it. A new widget's reveal
// record carries the share of its height it starts from instead.
struct HeightRecord {
    std::uint64_t pass = 0;
    float height = 0.0f;
    std::optional<float> start_fraction;
};

// A removed revealed widget's parent, whose height change the next full pass animates.
struct AnchorRequest {
    WidgetId widget;
    Motion motion;
};

// A widget whose height change one full pass animates, with the first motion given to it.
struct HeightNote {
    WidgetId widget;
    std::optional<Motion> motion;
};

struct WidgetTables {
    SideTable<WidgetTransition> transitions;
    SideTable<ChildPosition> child_positions;
    SideTable<MoveAnimation> moves;
    SideTable<AppearAnimation> appears;
    SpringSlots reveal_heights;  // displayed heights of revealed widgets
    SpringSlots noted_heights;   // displayed heights of the widgets the layout pass noted
    std::vector<LeavingWidget> leaving;  // in the order of removal
    std::vector<LeavingWidget> leaving_spare;  // the advance's room
    WidgetIdSet leaving_anchors;  // anchors of the entries painted inside their anchor
    std::vector<std::pair<WidgetId, std::uint32_t>> appear_staggers;  // this frame's, by parent
    WidgetIdSet moved_away;  // departing widgets whose key a new widget took over
    std::uint64_t full_passes = 0;
    SideTable<HeightRecord> reveal_records;
    SideTable<HeightRecord> container_records;
    std::vector<AnchorRequest> anchor_requests;  // taken whole by each full pass
    std::vector<AnchorRequest> taken_requests;   // the pass's room
    std::vector<HeightNote> notes;               // one full pass's
    std::vector<WidgetId> chain;                 // a scroll-ancestor chain being noted
    float previous_width = -1.0f;  // the viewport of the last full pass
    float previous_height = -1.0f;

    void remove(WidgetId id) {
        transitions.vacate(id);
        child_positions.vacate(id);
        moves.vacate(id);
        appears.vacate(id);
        reveal_heights.vacate(id);
        noted_heights.vacate(id);
        reveal_records.vacate(id);
        container_records.vacate(id);
    }
};

}  // namespace vorla
