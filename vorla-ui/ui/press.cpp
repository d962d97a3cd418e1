// Pointer presses, clicks and drags: what the Ui does with a mouse button or a pointer move
// once input dispatch routed it here. A primary press captures the hovered widget until its
// release and moves the focus; the release completes a click when the pointer is still over
// the captured widget; moves drag splitters and sliders. Presses on a frame the app draws
// itself become window requests. Everything the app learns is a pending UiEvent.

#include <algorithm>
#include <chrono>
#include <cmath>

#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Each press or release that handle_pointer receives answers a bool, true when the Ui holds
// nothing for it and it may pass on. A primary press tries its targets in a fixed order: the
// window frame, an open popup, a scroll bar, then the hovered widget, and the first one that takes
// it ends the search. What was taken stays in PointerState (the captured widget, a thumb, a
// splitter size, an auxiliary press), where pointer_moved and the release read it. The release
// clears that state, so an end of the gesture that goes missing would leave the capture in place.
constexpr std::uint8_t move_region = 255;

// Completes the press handle_pointer recorded. With button 3 pending, a release of button 4 leaves
// the record alone and answers true; a release of button 3 answers false, with a Click only if the
// pointer is still over the same widget.
bool auxiliary_release(Ui& ui, std::uint8_t button) {
    PointerState& pointer = UiInternal::pointer(ui);
    if (!pointer.auxiliary.pending() || pointer.auxiliary.button != button) return true;
    // The record is emptied before the hover test, so a release away from the widget cancels the
    // press as well.
    const WidgetId widget = std::exchange(pointer.auxiliary, AuxiliaryPress{}).widget;
    if (widget == pointer.hovered)
        ui.push_pending_event(
            UiEvent::Click{button, ui.count_click(widget), widget, UiInternal::input_refs(ui).modifiers});
    return false;
}

// The target's size follows the pointer, never below 40 logical pixels: beyond that the
// size waits there and grows again as soon as the pointer turns back.
void drag_splitter(Ui& ui, const SplitterContent& splitter, Point delta) {
    if (splitter.target.is_none()) return;
    const std::optional<Rect> target = ui.rect(splitter.target);
    if (!target) return;
    // Only the first move of a drag reads the size from the layout. set_width and set_height
    // merely mark the layout dirty, so later moves add to the stored size instead of a rectangle
    // that may not have caught up.
    SplitterDrag& drag = UiInternal::pointer(ui).splitter;
    const bool stacked = splitter.orientation == 1;
    float size = drag.active ? drag.size : stacked ? target->height : target->width;
    drag.active = true;
    float along = stacked ? delta.y : delta.x;
    // In a right-to-left layout the horizontal axis is mirrored: a move of 5 to the right counts
    // as -5.
    if (!stacked && ui.right_to_left()) along = -along;
    // The position factor gives the direction: with a factor of -1, a move of 5 takes 5 off the
    // target.
    size += splitter.position * along;
    const float least = 40.0f * ui.scale_factor();
    // std::max(NaN, least) would answer NaN, because the comparison is false, so NaN is replaced
    // first.
    size = std::isnan(size) ? least : std::max(size, least);
    drag.size = size;
    if (stacked)
        ui.set_height(splitter.target, size);
    else
        ui.set_width(splitter.target, size);
}

// Inside an open modal scope a press on its empty space keeps the focus there and commits
// the edited field; anywhere else it clears the focus.
void press_on_empty_space(Ui& ui) {
    const std::optional<std::span<const WidgetId>> scope = ui.modal_scope();
    const PointerState& pointer = UiInternal::pointer(ui);
    // Dereferences the scope, so it may run only after the test for a missing scope; the short
    // circuit in the condition below keeps that order.
    auto in_scope = [&](std::optional<WidgetId> widget) {
        return widget && std::any_of(scope->begin(), scope->end(), [&](WidgetId layer) {
                   return ui.is_ancestor(*widget, layer);
               });
    };
    const std::optional<WidgetId> hit =
        pointer.inside ? ui.hit_test(pointer.position.x, pointer.position.y) : std::nullopt;
    // Both the pressed spot and the focused widget must lie in the scope for the focus to stay. A
    // press beside the scope, or with nothing focused, clears focus and selection anchor.
    if (!scope || !in_scope(hit) || !in_scope(UiInternal::focus_state(ui).focused)) {
        ui.set_focus(std::nullopt);
        UiInternal::focus_state(ui).anchor.reset();
        return;
    }
    // The field stays the edited one here, so press_focus sees no change of field and would not
    // commit it; the event has to come from this place.
    if (UiInternal::focus_state(ui).edited)
        ui.push_pending_event(UiEvent::EditCommitted{*UiInternal::focus_state(ui).edited});
}

}  // namespace

// Button 0 is primary, 1 secondary, and 2 to 4 auxiliary. A release only finishes what its press
// began, and the secondary button does all its work on the press, so its release passes on.
bool Ui::handle_pointer(std::uint8_t button, bool pressed) {
    if (!pressed) {
        if (button == 0) return primary_release();
        if (button == 1) return true;
        return auxiliary_release(*this, button);
    }
    // Done for a press of any button, before it is routed, so the tooltip and a begun key chord
    // end even when the press then passes on.
    hide_tooltip();
    pointer_->tooltip.suppressed = true;
    pointer_->tooltip.warm = false;
    cancel_chord();
    if (button == 0) return primary_press();
    if (button == 1) return secondary_press();
    PointerState& pointer = *pointer_;
    // The test for no hovered widget must come before node() is asked for it. Only button widgets
    // take auxiliary presses.
    if (button > 4 || pointer.hovered.is_none() ||
        kind_tag(node(pointer.hovered).content) != WidgetKindTag::button)
        return true;
    // There is room for one auxiliary press: a second one replaces the first, whose release then
    // passes on.
    pointer.auxiliary = AuxiliaryPress{button, pointer.hovered};
    return false;
}

// Meant to be asked after a press was handled, since it reads the state that handling left behind.
bool Ui::press_passed_on() const {
    const PointerState& pointer = *pointer_;
    return pointer.hovered.is_none() && pointer.pressed.is_none() && !has_widget_drag() &&
           !pointer.thumb.active() && !pointer.auxiliary.pending();
}

bool Ui::secondary_press() {
    PointerState& pointer = *pointer_;
    const Point at = pointer.position;
    if (pointer.inside) {
        // A secondary press between two primary presses on a title bar keeps them from counting as
        // a double press.
        pointer.frame_press.at.reset();
        if (frame_edge_at(at.x, at.y)) {
            light_dismiss(at.x, at.y);
            return false;
        }
        if (window_zone_at(at.x, at.y, hit_test(at.x, at.y)) == move_region) {
            light_dismiss(at.x, at.y);
            queue_window_request(WindowRequest{WindowRequest::system_menu, 0, {}, at.x, at.y});
            return false;
        }
    }
    // An answer of 1 means the popup used up the press, so no context menu opens beneath it.
    if (dismiss_popup_on_press() == 1) return false;
    if (pointer.inside)
        if (const std::optional<WidgetId> hit = hit_test(at.x, at.y))
            push_pending_event(UiEvent::ContextMenu{at, *hit});
    return press_passed_on();
}

// A press on a frame the app draws itself: its resize band, a resize grip or a title bar.
// Answers whether the press went there.
bool Ui::press_window_frame() {
    PointerState& pointer = *pointer_;
    const Point at = pointer.position;
    // Copied before the reset: every press forgets the earlier one, and only a first press on the
    // move region is stored again below.
    const FramePress previous = pointer.frame_press;
    pointer.frame_press.at.reset();
    if (const std::optional<std::uint8_t> edge = frame_edge_at(at.x, at.y)) {
        light_dismiss(at.x, at.y);
        queue_window_request(WindowRequest{WindowRequest::begin_resize, *edge, {}, 0.0f, 0.0f});
        return true;
    }
    const std::uint8_t zone = window_zone_at(at.x, at.y, hit_test(at.x, at.y));
    if (zone == no_zone) return false;
    // Any zone other than the move region is itself the edge to resize from.
    WindowRequest request{WindowRequest::begin_resize, zone, {}, 0.0f, 0.0f};
    if (zone == move_region) {
        const Instant instant = now();
        // The distance allowed is 4 logical pixels: at scale factor 2 that is 8, so a second press
        // 3 right and 4 down, 5 away, still counts.
        const bool again =
            less_than_before(previous.at, instant, in_a_row) &&
            std::hypot(previous.position.x - at.x, previous.position.y - at.y) <= 4.0f * scale_factor_;
        request = WindowRequest{again ? WindowRequest::toggle_maximized : WindowRequest::begin_move,
                                0, {}, 0.0f, 0.0f};
        // The second press of a pair is not stored, so three quick presses give a move, a toggle
        // and a move again.
        if (!again) pointer.frame_press = FramePress{at, instant};
    }
    light_dismiss(at.x, at.y);
    queue_window_request(request);
    return true;
}

bool Ui::primary_press() {
    PointerState& pointer = *pointer_;
    if (pointer.inside && press_window_frame()) return false;
    if (dismiss_popup_on_press() == 1) return false;
    // Makes the next splitter drag start from the laid-out size, not from the size the last drag
    // ended with.
    pointer.splitter.active = false;
    // A press on a scroll bar leaves the captured widget and the focus as they were.
    if (pointer.inside && press_scroll_bar()) return press_passed_on();

    const WidgetId hovered = pointer.hovered;
    pointer.pressed = hovered;
    // A press on a gutter line captures nothing, so no drag or click follows from it. The focus
    // step still gets the hovered widget and handles the gutter itself.
    if (!hovered.is_none() && gutter_line_at(hovered)) pointer.pressed = WidgetId::none();
    choose_drag_candidate();
    press_focus(hovered);
    pressed_widget_step();
    return press_passed_on();
}

// Moves the focus for a primary press on `hovered` (none: empty space).
void Ui::press_focus(WidgetId hovered) {
    // Remembered because the calls below may end the edit; the comparison at the end then commits
    // the field that was left.
    const std::optional<WidgetId> edited_before = focus_->edited;
    if (hovered.is_none()) {
        press_on_empty_space(*this);
    } else {
        // One ancestor with keep_focus is enough to leave the focus, and any edit in progress,
        // untouched.
        for (WidgetId at = hovered; !at.is_none(); at = node(at).parent)
            if (node(at).keep_focus) return;
        if (press_in_gutter(hovered)) return;
        const WidgetNode& record = node(hovered);
        if (kind_tag(record.content) == WidgetKindTag::text_input) {
            // Has to be read before set_focus, which can change the edited field.
            const bool was_edited = focus_->edited == hovered;
            set_focus(hovered);
            press_in_text(hovered, was_edited);
        } else if (const std::unique_ptr<CustomWidget>* value = custom_widgets_->find(hovered);
                   value && *value && (*value)->focusable()) {
            set_focus(hovered);
        } else {
            // The nearest focusable widget on the way up to the root takes the focus; if there is
            // none, the press counts as one on empty space.
            std::optional<WidgetId> focusable;
            for (WidgetId at = hovered; !at.is_none() && !focusable; at = node(at).parent)
                if (node(at).focusable) focusable = at;
            if (focusable)
                set_focus(focusable);
            else
                press_on_empty_space(*this);
        }
    }
    if (edited_before && focus_->edited != edited_before)
        push_pending_event(UiEvent::EditCommitted{*edited_before});
}

// Runs after the focus has moved. It also counts presses in a row on custom widgets, and a press
// on anything else breaks that row.
void Ui::pressed_widget_step() {
    PointerState& pointer = *pointer_;
    const WidgetId pressed = pointer.pressed;
    LastPress& custom_press = input_->last_press;
    if (pressed.is_none()) {
        custom_press.at.reset();
        return;
    }
    const WidgetNode& record = node(pressed);
    const WidgetKindTag kind = kind_tag(record.content);
    if (kind == WidgetKindTag::slider) drag_slider(pressed, true);
    if (node(pressed).clickable && pointer.inside)
        push_pending_event(UiEvent::PointerPressed{pointer.position, pressed});
    if (kind != WidgetKindTag::custom || !pointer.inside) {
        custom_press.at.reset();
        return;
    }
    const Instant instant = now();
    const bool again =
        custom_press.widget == pressed && less_than_before(custom_press.at, instant, in_a_row);
    // Three quick presses on one widget count 1, 2, 3; a pause or another widget starts again at
    // 1.
    custom_press = LastPress{instant, pressed, again ? custom_press.count + 1 : 1};
    send_pointer_event(pressed, CustomInput::press);
}

// Moves carry the position relative to the widget's box: a pointer at (110, 60) over a box at
// (100, 50) gives (10, 10). Button events carry no position. A widget without a rectangle gets
// nothing and the answer is true.
bool Ui::send_pointer_event(WidgetId id, CustomInput input) {
    const std::optional<Rect> box = rect(id);
    if (!box) return true;
    const Point at = pointer_->position;
    const Point relative{at.x - box->x, at.y - box->y};
    if (input == CustomInput::press || input == CustomInput::release)
        return send_custom_event(id, InputEvent::PointerButton{input == CustomInput::press, 0},
                                 input);
    return send_custom_event(id, InputEvent::PointerMoved{relative.x, relative.y}, input);
}

bool Ui::primary_release() {
    PointerState& pointer = *pointer_;
    // Nothing was captured: leftovers of a drag are cleared, and the release passes on unless an
    // auxiliary press is still waiting for its own.
    if (pointer.pressed.is_none() && !has_widget_drag() && !pointer.thumb.active()) {
        pointer.splitter = SplitterDrag{};
        pointer.thumb = ThumbDrag{};
        pointer.drag = WidgetDrag{};
        return !pointer.auxiliary.pending();
    }
    pointer.splitter = SplitterDrag{};
    // A thumb drag ends without a click or a release event to any widget.
    if (pointer.thumb.active()) {
        pointer.thumb = ThumbDrag{};
        return false;
    }
    end_widget_drag();

    // The capture ends before any event is queued. It can be none here when only a widget drag was
    // in progress.
    const WidgetId pressed = std::exchange(pointer.pressed, WidgetId::none());
    if (pressed.is_none()) return false;
    const WidgetKindTag kind = kind_tag(node(pressed).content);
    // The captured widget hears of the release even when the pointer has left it, so that each
    // press it saw is matched.
    if (kind == WidgetKindTag::custom) send_pointer_event(pressed, CustomInput::release);
    if (node(pressed).clickable)
        push_pending_event(
            UiEvent::PointerReleased{pointer.inside ? pointer.position : Point{}, pressed});

    // Tested before count_click, so a release elsewhere does not add to the click count.
    if (pressed != pointer.hovered) return false;
    const std::uint32_t count = count_click(pressed);
    const Modifiers modifiers = input_->modifiers;
    WidgetNode& clicked = node(pressed);
    switch (kind) {
        case WidgetKindTag::rich_text:
            if (pointer.inside)
                if (const std::optional<std::size_t> link = link_at_point(pressed))
                    activate_link(pressed, *link);
            break;
        case WidgetKindTag::checkbox: {
            auto& checkbox = std::get<CheckboxContent>(clicked.content);
            // The Ui flips the state itself; the event carries the new value.
            checkbox.checked = !checkbox.checked;
            animate_checked(pressed, checkbox.checked);
            push_pending_event(UiEvent::Toggled{checkbox.checked, pressed});
            break;
        }
        case WidgetKindTag::button:
            push_pending_event(UiEvent::Click{0, count, pressed, modifiers});
            break;
        default:
            if (clicked.clickable) push_pending_event(UiEvent::Click{0, count, pressed, modifiers});
            break;
    }
    return false;
}

void Ui::pointer_moved(float x, float y) {
    PointerState& pointer = *pointer_;
    // Computed before the position is overwritten. The first move after the pointer was outside
    // has no earlier position to compare with, so it counts as no movement and a splitter does not
    // jump.
    const Point delta =
        pointer.inside ? Point{x - pointer.position.x, y - pointer.position.y} : Point{};
    pointer.inside = true;
    pointer.position = Point{x, y};
    input_->file_hover_pos_known = false;

    if (pointer.thumb.active()) {
        // Subtracting the grab offset keeps the thumb under the pointer where it was taken:
        // grabbed at 6, a pointer at 106 puts it at 100.
        drag_thumb_to(pointer.thumb.container, pointer.thumb.axis,
                      (pointer.thumb.axis == 0 ? x : y) - pointer.thumb.grab);
        update_hover();
        return;
    }

    const WidgetId pressed = pointer.pressed;
    if (!pressed.is_none()) {
        const WidgetNode& record = node(pressed);
        if (const auto* splitter = std::get_if<SplitterContent>(&record.content))
            drag_splitter(*this, *splitter, delta);
        else if (kind_tag(record.content) == WidgetKindTag::slider)
            drag_slider(pressed, false);
        else if (focus_->edited == pressed)
            drag_text_selection(pressed);
        if (node(pressed).clickable)
            push_pending_event(UiEvent::PointerDragged{pointer.position, pressed});
    }
    check_drag_threshold();
    update_file_target(x, y);
    update_hover();

    // Sent after update_hover, so a hover move goes to the widget now under the pointer. A
    // captured custom widget gets every move instead, wherever the pointer is.
    if (!pressed.is_none() && kind_tag(node(pressed).content) == WidgetKindTag::custom)
        send_pointer_event(pressed, CustomInput::drag_move);
    else if (const WidgetId hovered = pointer.hovered;
             !hovered.is_none() && kind_tag(node(hovered).content) == WidgetKindTag::custom)
        send_pointer_event(hovered, CustomInput::hover_move);
}

void Ui::drag_slider(WidgetId id, bool animate) {
    const PointerState& pointer = *pointer_;
    WidgetNode& record = node(id);
    const auto* slider = std::get_if<SliderContent>(&record.content);
    const std::optional<Rect> box = rect(id);
    if (!slider || !box || !pointer.inside) return;
    // For a box 200 wide and 24 high the thumb is 20 and the track 180, so a pointer 100 from the
    // left edge gives (100 - 10) / 180 = 0.5, the middle of the range.
    const float thumb = std::max(box->height - 4.0f, 10.0f);
    const float track = std::max(box->width - thumb, 0.0f);
    const float x = pointer.position.x;
    float fraction = 0.0f;
    // A box no wider than the thumb has no track; the fraction stays 0 and nothing is divided by
    // zero.
    if (track > 0.0f) {
        fraction = right_to_left() ? (box->x + box->width - thumb / 2.0f - x) / track
                                  : (x - box->x - thumb / 2.0f) / track;
        fraction = std::clamp(fraction, 0.0f, 1.0f);
    }
    const float value = slider->min + (slider->max - slider->min) * fraction;
    if (value == slider->value) return;
    // The value is read back from the node because change_slider_value clamps it.
    if (change_slider_value(id, value, animate))
        push_pending_event(UiEvent::SliderChanged{std::get<SliderContent>(node(id).content).value, id});
}

}  // namespace vorla
