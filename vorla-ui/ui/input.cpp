// Input dispatch: Ui::handle_event runs the steps every event takes, then the routing of
// its variant. The answer is "unhandled": true when the Ui made no use of the event, so the
// window host gives the raw event to the app only then. Results are pending UiEvents; the
// Ui never calls the app. A pointer move that changes nothing asks for no frame.

#include <cmath>
#include <utility>
#include <variant>

#include "vorla-ui/ui/cursor_shape.hpp"
#include "vorla-ui/ui/edit_key_map.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pending_events.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// The keys that show the focus ring.
bool is_navigation_key(Key key) {
    // A character key carries NamedKey{} as its code, which equals enter, so the code means
    // nothing until the tag is checked.
    if (key.tag() != Key::Tag::named) return false;
    switch (key.code()) {
        case NamedKey::tab:
        case NamedKey::left:
        case NamedKey::right:
        case NamedKey::up:
        case NamedKey::down:
        case NamedKey::home:
        case NamedKey::end:
        case NamedKey::page_up:
        case NamedKey::page_down:
            return true;
        default:
            return false;
    }
}

template <class T>
bool holds(const InputEvent& event) {
    return std::holds_alternative<T>(event.payload);
}

}  // namespace

// What an event may change that asks for a frame; a pointer move that changes none of it
// asks for nothing.
struct Ui::PointerNote {
    WidgetId hovered;
    WidgetId hover_owner;
    WidgetId pressed;
    // Whether the bare position matters; if not, moves within one widget compare equal.
    bool position_counts = false;
    bool inside = false;
    Point position;
    CursorShape cursor = CursorShape::Default;
    // How many events are pending, so that a move which queued one differs from the note before
    // it.
    std::size_t events = 0;

    // Only the left side's position_counts is consulted. handle_event puts the note taken after
    // the event there.
    bool operator==(const PointerNote& o) const {
        if (hovered != o.hovered || hover_owner != o.hover_owner || pressed != o.pressed ||
            cursor != o.cursor || events != o.events)
            return false;
        // Floats: a NaN position never equals itself.
        return !position_counts ||
               (inside == o.inside && position.x == o.position.x && position.y == o.position.y);
    }
};

Ui::PointerNote Ui::note_pointer() const {
    const PointerState& pointer = *pointer_;
    PointerNote note;
    note.hovered = pointer.hovered;
    note.hover_owner = pointer.hover_owner;
    note.pressed = pointer.pressed;
    // The position matters during a press, a thumb drag or a widget drag, and over a custom
    // widget. The none check must come before node(), which needs a real widget.
    note.position_counts =
        !pointer.pressed.is_none() || pointer.thumb.active() || has_widget_drag() ||
        (!pointer.hovered.is_none() &&
         kind_tag(node(pointer.hovered).content) == WidgetKindTag::custom);
    note.inside = pointer.inside;
    note.position = pointer.position;
    note.cursor = cursor();
    note.events = pending_->events.size();
    return note;
}

// Wraps route_event in the steps shared by all events: reset what belongs to one event, set the
// time and the focus flags, route, then compare with the state before to decide on a frame and on
// the change events. TextChanged is queued ahead of FocusChanged.
bool Ui::handle_event(InputEvent event) {
    return wiping_secrets([&]() -> bool {
        InputRefs& input = *input_;
        // The request to drop text holds only for a Text event that comes straight after; any
        // other event ends it, so later typing is not lost.
        if (!holds<InputEvent::Text>(event)) input.swallow_text = false;
        advance_chord_capture();
        const std::optional<WidgetId> focus_before = focus_->focused;
        // Cleared before routing, so that a change found afterwards belongs to this event.
        input.last_changed_field.reset();

        const auto* ime = event.get<InputEvent::Ime>();
        // These events leave event_time at the reading of an earlier event. Of the input method's
        // events, only a pre-edit sets it.
        const bool timeless = holds<InputEvent::PointerLeft>(event) ||
                              holds<InputEvent::FocusLost>(event) ||
                              holds<InputEvent::FocusGained>(event) ||
                              (ime && !std::holds_alternative<InputEvent::Ime::Preedit>(ime->event));
        if (!timeless) input.event_time = now();

        // A button or key going down, or text, counts as proof that the window has the keyboard
        // focus, even before the host reports it; releases prove nothing. A pointer press or a
        // touch hides the focus ring, a navigation key shows it, and other keys leave it as it is.
        if (const auto* button = event.get<InputEvent::PointerButton>(); button && button->pressed) {
            input.window_focused = true;
            focus_->focus_visible = false;
        } else if (const auto* key = event.get<InputEvent::Key>(); key && key->pressed) {
            input.window_focused = true;
            if (is_navigation_key(key->key)) focus_->focus_visible = true;
        } else if (holds<InputEvent::Text>(event)) {
            input.window_focused = true;
        } else if (holds<InputEvent::Touch>(event)) {
            focus_->focus_visible = false;
        }

        // Taken after the shared steps, so the comparison below sees only what routing changed.
        const PointerNote before = note_pointer();
        const bool unhandled = route_event(event);

        // Only these four kinds can pass without a frame being marked here; all others mark one
        // even when nobody used them.
        const bool quiet = holds<InputEvent::FileHoverMoved>(event) ||
                           holds<InputEvent::PointerMoved>(event) ||
                           holds<InputEvent::PointerLeft>(event) || holds<InputEvent::Modifiers>(event);
        if (!quiet || !(note_pointer() == before)) mark_frame();
        // The exchange empties the field so that nothing later reads it as a new change, while
        // changed_before_layout keeps the id for the next layout pass.
        if (const std::optional<WidgetId> changed = std::exchange(input.last_changed_field, std::nullopt)) {
            push_pending_event(UiEvent::TextChanged{*changed});
            input.changed_before_layout = *changed;
        }
        // A focused widget removed during the event has already been reported by the removal.
        const bool reported = focus_before && !contains(*focus_before) && !focus_->focused;
        // Compares only the two ends, so focus that left and came back during the event gives
        // nothing. If the old widget was removed but another one now has the focus, the event is
        // still pushed, with the removed id as the old one.
        if (focus_->focused != focus_before && !reported)
            push_pending_event(UiEvent::FocusChanged{focus_before.value_or(WidgetId::none()),
                                                     focus_->focused.value_or(WidgetId::none())});
        return unhandled;
    });
}

// Picks the handler by the payload's type and returns its "unhandled" answer. The static_assert in
// the last branch makes a new payload type fail to compile until it gets a branch of its own.
bool Ui::route_event(InputEvent& event) {
    using E = InputEvent;
    return std::visit(
        [this, &event](auto& e) -> bool {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, E::FileHovered>) {
                return file_hovered(event);
            } else if constexpr (std::is_same_v<T, E::FileHoverMoved>) {
                return file_hover_moved(e.x, e.y);
            } else if constexpr (std::is_same_v<T, E::FileHoverCancelled>) {
                return file_hover_cancelled();
            } else if constexpr (std::is_same_v<T, E::FileDropped>) {
                return file_dropped(event);
            } else if constexpr (std::is_same_v<T, E::DragOutcome>) {
                return route_drag_outcome(e.value);
            } else if constexpr (std::is_same_v<T, E::PointerMoved>) {
                pointer_moved(e.x, e.y);
                const PointerState& pointer = *pointer_;
                // Read after pointer_moved, so the hover is already the new one. A move counts as
                // used over a widget or during a press or drag; otherwise only a pending auxiliary
                // press claims it.
                if (!pointer.hovered.is_none() || !pointer.pressed.is_none() ||
                    has_widget_drag() || pointer.thumb.active())
                    return false;
                return !pointer.auxiliary.pending();
            } else if constexpr (std::is_same_v<T, E::PointerLeft>) {
                pointer_left();
                return true;
            } else if constexpr (std::is_same_v<T, E::PointerButton>) {
                return handle_pointer(e.button, e.pressed);
            } else if constexpr (std::is_same_v<T, E::WheelPixels>) {
                // The last argument asks for smooth scrolling: wheel lines get it, pixel deltas do
                // not.
                return route_wheel(e.dx, e.dy, false);
            } else if constexpr (std::is_same_v<T, E::WheelLines>) {
                return route_wheel(e.dx, e.dy, true);
            } else if constexpr (std::is_same_v<T, E::Key>) {
                return route_key(e.key, e.pressed, e.repeat);
            } else if constexpr (std::is_same_v<T, E::Text>) {
                return route_text(e.text);
            } else if constexpr (std::is_same_v<T, E::Ime>) {
                return route_ime(event);
            } else if constexpr (std::is_same_v<T, E::Modifiers>) {
                // Stored for later events, yet answered as unhandled, so the app still sees the
                // change.
                input_->modifiers = e.modifiers;
                return true;
            } else if constexpr (std::is_same_v<T, E::FocusLost>) {
                window_focus_lost();
                return true;
            } else if constexpr (std::is_same_v<T, E::FocusGained>) {
                input_->window_focused = true;
                return true;
            } else if constexpr (std::is_same_v<T, E::Touch>) {
                return route_touch(event);
            } else if constexpr (std::is_same_v<T, E::Pinch>) {
                return trackpad_gesture(0, e.delta, e.phase);
            } else {
                static_assert(std::is_same_v<T, E::Rotate>);
                return trackpad_gesture(1, e.radians, e.phase);
            }
        },
        event.payload);
}

// Clears the hover but leaves pressed, the thumb and the last position alone, so a press is not
// ended by leaving the window.
void Ui::pointer_left() {
    PointerState& pointer = *pointer_;
    pointer.inside = false;
    pointer.hit = pointer.hovered = pointer.hover_owner = WidgetId::none();
    TooltipHover& tooltip = pointer.tooltip;
    tooltip.warm = false;
    if (!tooltip.candidate.is_none() && tooltip.since) {
        hide_tooltip();
        tooltip.candidate = WidgetId::none();
        tooltip.since.reset();
    }
}

// Offers the wheel first to a hovered custom widget, then to whatever can scroll under the
// pointer. True means that neither used it.
bool Ui::route_wheel(float dx, float dy, bool smooth) {
    // Deltas that are not numbers never reach a widget, not even a custom one.
    if (!std::isfinite(dx) || !std::isfinite(dy)) return true;
    const PointerState& pointer = *pointer_;
    // The custom widget gets the deltas as they came, before Shift swaps them, and as WheelPixels
    // even when they began as lines. If it declines, scrolling goes on below.
    if (!pointer.hovered.is_none() &&
        kind_tag(node(pointer.hovered).content) == WidgetKindTag::custom &&
        !send_custom_event(pointer.hovered, InputEvent::WheelPixels{dx, dy}, CustomInput::wheel))
        return false;
    // Shift turns a vertical wheel sideways: (0, -48) becomes (-48, 0). A delta that already has a
    // horizontal part is kept.
    if (input_->modifiers.shift && dx == 0.0f) {
        dx = dy;
        dy = 0.0f;
    }
    if (dx == 0.0f && dy == 0.0f) return true;
    // The position outlives the pointer's leaving, so without this check the wheel would scroll at
    // a stale place.
    if (!pointer.inside) return true;
    const std::optional<WidgetId> hit = hit_test(pointer.position.x, pointer.position.y);
    if (!hit) return true;
    return !apply_scroll_delta(*hit, dx, dy, smooth);
}

// Key and button releases may go to another window from now on, so held modifiers, presses and
// drags are dropped here; otherwise they could seem held when the focus returns. focus_->focused
// is not cleared here.
void Ui::window_focus_lost() {
    input_->modifiers = Modifiers{};
    input_->window_focused = false;
    cancel_widget_drag();
    PointerState& pointer = *pointer_;
    pointer.pressed = WidgetId::none();
    pointer.auxiliary = AuxiliaryPress{};
    pointer.thumb = ThumbDrag{};
    pointer.splitter = SplitterDrag{};
    finish_widget_drag();
    end_touch_gestures();
    cancel_chord();
}

// The byte is a KeyAction value, and Backspace is 0, so callers must test whether the optional is
// set, not whether the value is nonzero.
std::optional<std::uint8_t> Ui::key_binding(Key key, Modifiers modifiers) const {
    return edit_key_map().action(key, modifiers);
}

}  // namespace vorla
