#pragma once
// TouchState: the fingers on a touch screen and what they mean together. One gesture state
// per Ui decides whether a finger taps, presses, scrolls, drags a widget, drags a selection
// handle, presses the selection menu or makes half of a two-finger gesture; the code of that
// state lives in PointerState::touch_gesture, which hover painting and overscroll read. Beside
// it: the fling a scrolling finger leaves behind and the trackpad's pinch and rotation.
// Positions are physical pixels; instants come from Ui::now.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The codes of PointerState::touch_gesture.
enum class TouchGesture : std::uint8_t {
    idle = 0,
    tap_pending = 1,  // a finger down, not decided yet
    pressed = 2,      // the finger acts as the left mouse button
    scrolling = 3,
    widget_drag = 4,
    two_finger = 5,
    refused = 6,  // nothing until every finger is up
    handle_drag = 7,
    menu_press = 8,
};

struct PointerSample {
    Instant at;
    Point position;
};

// One finger down, from its first event to its lift.
struct TouchFinger {
    std::vector<PointerSample> samples;  // the last 100 ms
    Instant start;
    std::uint64_t id = 0;
    Point start_point;
    Point current;
    Point snapped;        // the start point moved onto a nearby target
    bool caught = false;  // it landed on a moving fling or spring-back
};

// A scroll that goes on after the finger left, slowing down. Velocity in scroll direction,
// physical pixels per second.
struct Fling {
    WidgetId container;
    WidgetId touched;
    Point velocity;
    Instant last;
};

// A trackpad pinch or rotation running on a widget that takes gestures.
struct TrackpadGesture {
    Point position;
    WidgetId target;
    bool pinch = false;
    bool rotation = false;
};

// Who takes a pan that starts: a widget (on the axes it takes), a scroll, nobody, or not
// decided yet (then a scroll where anything scrolls, else a press).
struct PanTarget {
    enum class Kind : std::uint8_t { take, scroll, refused, undecided };
    Kind kind = Kind::undecided;
    WidgetId widget;
    bool x = false;
    bool y = false;

    bool operator==(const PanTarget&) const = default;
};

// A selection handle as touch dispatch tests it: its kind (0 start, 1 end, 2 caret) and centre.
struct TouchPoint {
    std::uint8_t id = 255;
    float x = 0.0f;
    float y = 0.0f;
};

// The first entry within `radius` of the point whose id is not 255, and the place after it
// (255 and the end when none).
std::pair<std::uint8_t, std::size_t> touch_point_within(std::span<const TouchPoint> candidates,
                                                        Point point, float radius);
// Goes on over `rest` from the answer (id, distance): a nearer entry within the radius
// replaces it only when strictly nearer.
std::pair<std::uint8_t, float> nearest_touch_point(std::span<const TouchPoint> rest, Point point,
                                                   float radius,
                                                   std::pair<std::uint8_t, float> answer);

// The velocity of a finger at `now` from its samples: over the oldest and the newest of the
// last 100 ms, (0, 0) unless the newest is at most 40 ms old.
struct TouchTracker {
    static Point release_velocity(std::span<const PointerSample> samples, Instant now);
};
// Drops the samples more than 100 ms old; one stamped after now counts as new.
void prune_pointer_samples(std::vector<PointerSample>& samples, Instant now);

struct TouchState {
    std::vector<TouchFinger> fingers;  // in the order they went down
    std::uint64_t primary = 0;         // the finger that owns the gesture
    bool force_known = false;
    std::optional<float> event_force;  // of the Touch event being handled, clamped

    // The gesture's data; which fields count depends on the state.
    WidgetId scroll_widget;  // Scrolling: the widget found at the start point ...
    WidgetId scroll_container;  // ... and its nearest scroll container
    WidgetId dragged;           // WidgetDrag, with the axes it moves on
    bool drag_x = false;
    bool drag_y = false;
    WidgetId gesture_widget;  // TwoFinger, with the last centre, distance and angle
    Point centre;
    float distance = 0.0f;
    float angle = 0.0f;
    std::optional<std::uint8_t> menu_item;  // MenuPress: the button pressed at landing

    std::optional<Fling> fling;
    std::optional<TrackpadGesture> trackpad;

    // Finished fingers keep their sample lists here for the next ones; the handles a first
    // finger is tested against.
    std::vector<std::vector<PointerSample>> spare_samples;
    std::vector<TouchPoint> handle_points;

    TouchFinger* find(std::uint64_t id) {
        for (TouchFinger& finger : fingers)
            if (finger.id == id) return &finger;
        return nullptr;
    }
};

}  // namespace vorla
