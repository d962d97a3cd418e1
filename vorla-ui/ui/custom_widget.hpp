#pragma once
// CustomWidget: the interface of self-drawn widgets (the cube view, confetti, charts, tree
// rows). The value is owned by its widget's entry in the Ui's custom-widget table and stays
// there while the view rebuilds, so it keeps its own state (a drag, a queue of animations);
// the app reaches it again with Ui::custom_widget. Every operation but paint has a default.
//
// Units: measure, cursor and the EventContext rect are logical pixels; layout and paint get
// the physical rect the layout pass placed the widget in, and events carry physical pixels
// relative to that rect.

#include <cstdint>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "vorla-ui/base/instant.hpp"
#include "vorla-ui/base/point.hpp"
#include "vorla-ui/base/rect.hpp"
#include "vorla-ui/ui/key_chord.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

enum class AccessAction : std::uint8_t;
struct AccessItem;
struct AccessNode;
struct FontContent;
struct InputEvent;
class Painter;
struct Theme;
class Ui;
struct UiEvent;

struct CustomSize {
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const CustomSize&) const = default;
};

// What measure gets beside the available space.
struct MeasureContext {
    Instant now;
    float scale_factor = 1.0f;
    float text_size = 0.0f;        // the widget's font size
    FontContent* fonts = nullptr;  // locked for the call
};

// What layout gets: the font system is locked for the whole layout of custom widgets.
struct LayoutContext {
    Instant now;
    bool reduce_motion = false;
    FontContent& fonts;
    float scale_factor = 1.0f;
    float line_height = 0.0f;  // the widget's text line height
};

struct PaintContext {
    Instant now;
    const Theme& theme;  // the widget's resolved theme, else the Ui's
    float scale_factor = 1.0f;
    bool hovered = false;
    bool pressed = false;
    bool focused = false;
    WidgetId id;
    // For Ui::animate_value on the widget's slots; none where no Ui paints (tests, tools).
    Ui* ui = nullptr;
};

// What an event is to the widget. The InputEvent that comes with it is a PointerButton for a
// press or a release, a PointerMoved (relative to the widget) for a move, a WheelPixels for a
// wheel and a Text for typed text.
enum class CustomInput : std::uint32_t {
    press = 0,       // of the primary button
    hover_move = 1,  // no button held
    drag_move = 2,   // the button pressed on this widget is held
    release = 3,
    wheel = 4,
    key_action = 5,
    text = 6,
    widget_drag = 7,
    gesture = 8,
    other = 255,
};

// Of a widget_drag or gesture event: the phase (0 started, 1 moved, 2 ended, 3 cancelled),
// a gesture's scale and rotation (radians) and pan since its last step, a drag's release
// velocity (physical pixels per second). The InputEvent is a PointerMoved with the drag's
// movement from its start, or the gesture's centre relative to the widget.
struct TouchStep {
    std::uint8_t phase = 0;
    float scale = 1.0f;
    float rotation = 0.0f;
    Point pan;
    Point velocity;
};

// What event and access_action get, made fresh for each call.
struct EventContext {
    CustomInput pointer_kind = CustomInput::other;
    float pointer_value = 0.0f;  // the touch force of a finger, 0 for the mouse
    Point pointer;               // relative to the widget's rect, physical pixels
    Instant now;
    WidgetId id;
    Rect rect;                               // logical pixels
    std::vector<UiEvent>* events = nullptr;  // results for the app, when the Ui keeps a list
    Modifiers modifiers;
    float scale_factor = 1.0f;
    std::uint8_t key_action = 255;  // of a key_action event: the KeyAction; 255 otherwise
    TouchStep touch;                // of a widget_drag or gesture event
    std::uint32_t click_count =
        0;  // presses in a row on this widget, 0 when the last was elsewhere
    bool request_layout =
        false;  // set by the widget when its size or inside must be laid out again
};

class CustomWidget {
  public:
    virtual ~CustomWidget() = default;

    // The identity of the implementing type: the dynamic type, so two types never share one.
    std::type_index type_id() const { return typeid(*this); }

    // The size wanted within the available width and height (none: unbounded).
    virtual CustomSize measure([[maybe_unused]] float available_width,
                               [[maybe_unused]] std::optional<float> available_height,
                               [[maybe_unused]] const MeasureContext& context) {
        return {};
    }
    // Lays out the widget's inside once the layout pass placed it.
    virtual void layout([[maybe_unused]] const Rect& rect,
                        [[maybe_unused]] const LayoutContext& context) {}
    virtual void paint(Painter& painter, const Rect& rect, const PaintContext& context) = 0;
    // False when the widget consumed the event; true lets the Ui go on with its own handling.
    virtual bool event([[maybe_unused]] const InputEvent& event,
                       [[maybe_unused]] EventContext& context) {
        return true;
    }
    // The cursor shape at a point (logical pixels from the widget's top-left); none lets the
    // Ui choose.
    virtual std::optional<std::uint8_t> cursor([[maybe_unused]] float x, [[maybe_unused]] float y) {
        return std::nullopt;
    }
    // Fills or changes the widget's accessibility node, its role included.
    virtual void access([[maybe_unused]] AccessNode& node) {}
    // Appends the widget's accessibility items in order; item ids are unique within the
    // widget, bounds relative to its top-left corner.
    virtual void access_children([[maybe_unused]] std::vector<AccessItem>& items) {}
    // Carries out a screen reader's action on one of the items; false when it did nothing.
    virtual bool access_action([[maybe_unused]] std::uint64_t item, [[maybe_unused]] AccessAction action,
                               [[maybe_unused]] EventContext& context) {
        return true;
    }
    virtual bool focusable() const { return false; }
};

}  // namespace vorla
