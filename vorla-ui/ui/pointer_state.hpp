#pragma once
// PointerState: what the Ui knows of the mouse between events: where the pointer is, which
// widget it hovers and which one a held button captured, the drags a press started (a
// scroll-bar thumb, a splitter, a widget), the presses that count towards a double press of a title
// bar or a pending auxiliary click, the window frame the app draws itself with the requests
// a press on it makes, and the work counters of hit testing. Positions are physical pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/interaction_snapshot.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/window_request.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// Presses closer together than this count as a double (or triple) press.
inline constexpr std::chrono::milliseconds in_a_row{400};
// What Ui::window_zone_at answers where no frame role applies.
inline constexpr std::uint8_t no_zone = 254;

// A scroll-bar thumb being dragged: `grab` is the pointer's coordinate along the axis less
// the thumb's start.
struct ThumbDrag {
    static constexpr std::uint8_t no_axis = 2;

    WidgetId container;
    std::uint8_t axis = no_axis;  // 0 the horizontal bar, 1 the vertical one
    float grab = 0.0f;

    bool active() const { return axis != no_axis; }
};

// The size given to a splitter's target so far in this drag.
struct SplitterDrag {
    bool active = false;
    float size = 0.0f;
};

// The last primary press on a window move region; a second one close by soon after toggles
// maximised.
struct FramePress {
    Point position;
    std::optional<Instant> at;
};

// A middle, back or forward press on a button, waiting for its release.
struct AuxiliaryPress {
    static constexpr std::uint8_t no_button = 255;

    std::uint8_t button = no_button;
    WidgetId widget;

    bool pending() const { return button != no_button; }
};

// A widget drag, from the primary press that may start it: `started` once it passed its
// threshold. A drag whose drop outside the window is handed on waits for its outcome.
struct WidgetDrag {
    enum State : std::uint8_t { by_press = 0, handed_on = 1, none = 2 };

    WidgetId source;
    Point press;
    bool started = false;
    std::uint8_t state = none;

    bool exists() const { return state != none; }
};

// A drag from outside the widget tree that the host or the app announced: its kinds choose
// the drop targets that light up under the pointer.
struct ExternalDrag {
    bool active = false;
    std::uint32_t kinds = 0;
};

// The widget whose tooltip the pointer rests on, since when, and whether a press keeps
// tooltips away until the pointer moves on to another one.
struct TooltipHover {
    WidgetId candidate;
    std::optional<Instant> since;
    bool suppressed = false;
    bool warm = false;  // a tooltip showed and the pointer went on to another owner: it shows at once
};

struct WidgetNode;

// What a widget's tooltip shows: its tooltip text, else the error text of a widget whose
// style gives it a tooltip. A widget with nothing to show is no candidate, so the hover
// goes on to the owner above it.
const std::string* tooltip_text(const WidgetNode& record);

// The frame of a window that draws its own: the resize band is border_width logical pixels
// wide along the edges of the content rect (physical pixels).
struct WindowFrame {
    bool own_frame = false;
    float border_width = 0.0f;
    Rect content;
};

struct PointerState {
    static constexpr std::uint8_t no_cursor = 255;
    // The touch gesture of a finger that scrolls: while it lasts a pull past a container's
    // end stays held.
    static constexpr std::uint8_t touch_scrolling = 3;

    bool inside = false;
    Point position;
    WidgetId hit;          // the deepest widget under the pointer at the last hover update
    WidgetId hovered;      // the nearest interactive, enabled widget at or above it
    WidgetId hover_owner;  // the nearest widget at or above it in the hover registry
    WidgetId pressed;      // captured from a primary press to its release
    std::uint8_t frame_zone_cursor = no_cursor;

    // Kept by touch dispatch: the TouchGesture code (touch_state.hpp: 0 no gesture, 1 tap
    // pending, 2 pressed, 3 and above scrolling, dragging and other gestures); the widget
    // showing the pressed look under a held finger; the finger's force, which custom widgets
    // get with their events.
    std::uint8_t touch_gesture = 0;
    WidgetId touch_feedback;
    float touch_force = 0.0f;

    // One per Ui::hit_test call and one per widget Ui::hit_test_subtree visits.
    std::uint64_t hit_tests = 0;
    std::uint64_t subtree_visits = 0;

    SideTable<bool> hover_registry;  // widgets whose look follows hover within them
    TooltipHover tooltip;
    InteractionSnapshot last_frame;  // as the last layout call saw it
    std::vector<WidgetId> snapshot_widgets;  // the frame upkeep's scratch

    ThumbDrag thumb;
    SplitterDrag splitter;
    FramePress frame_press;
    AuxiliaryPress auxiliary;
    WidgetDrag drag;
    WidgetId drag_left_window;  // the source of a drag that left the window's content area
    ExternalDrag external_drag;

    WindowFrame frame;
    std::vector<WindowRequest> window_requests;  // for the window host, oldest first

    // Clears every reference to a removed widget.
    void forget(WidgetId id) {
        hover_registry.vacate(id);
        last_frame.forget(id);
        for (WidgetId* ref : {&hit, &hovered, &hover_owner, &pressed, &touch_feedback,
                              &tooltip.candidate, &thumb.container, &auxiliary.widget,
                              &drag_left_window})
            if (*ref == id) *ref = WidgetId::none();
        if (thumb.container.is_none()) thumb.axis = ThumbDrag::no_axis;
        if (auxiliary.widget.is_none()) auxiliary.button = AuxiliaryPress::no_button;
        if (drag.source == id) drag = WidgetDrag{};
    }
};

}  // namespace vorla
