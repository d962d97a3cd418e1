// Touch gestures: who takes a pan when a finger starts moving, widget drags and two-finger
// gestures as they reach custom widgets and the app, a finger's release (a tap clicks at its
// snapped point, a scroll may fling, a drag ends with its velocity), presses that end without
// a click, and the trackpad's pinch and rotation, which become the same gesture steps.

#include <algorithm>
#include <cmath>

#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// 0 for the main tree, 1 + the popup's place in the layer stack for a widget inside a popup.
std::size_t layer_of(const Ui& ui, WidgetId id) {
    // Climbs to the root of the tree that holds the widget, since a popup's root is what the list
    // of open popups is searched for. A root that isn't listed counts as the main tree. Inside the
    // second open popup the distance is 1, so the layer is 2.
    WidgetId top = id;
    while (const std::optional<WidgetId> up = ui.parent(top)) top = *up;
    const std::vector<WidgetId>& popups = ui.open_popups();
    const auto found = std::find(popups.begin(), popups.end(), top);
    if (found == popups.end()) return 0;
    return 1 + static_cast<std::size_t>(found - popups.begin());
}

// One axis is enough here; whether it fits the finger's direction is decided by accepts in
// pan_target().
bool takes_pans(const Style& style) { return style.pan_x || style.pan_y; }

}  // namespace

// Asks three questions in turn, each with its own climb from the hit widget: is the nearest usable
// control one that is dragged, is the widget or an ancestor draggable, and does a style ask for
// the press at once. The first yes ends the search.
bool Ui::draggable_at(Point point) const {
    const std::optional<WidgetId> hit = hit_test(point.x, point.y);
    if (!hit) return false;
    for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        // Disabled and non-interactive widgets are passed over, so a label inside a slider still
        // finds the slider. The first interactive widget settles this climb; the break leaves the
        // two climbs below to run.
        if (record.disabled || !is_interactive(record)) continue;
        const WidgetKindTag kind = kind_tag(record.content);
        if (kind == WidgetKindTag::slider || kind == WidgetKindTag::splitter) return true;
        if (kind == WidgetKindTag::custom && !takes_pans(record.build.effective_style)) return true;
        break;
    }
    for (WidgetId at = *hit; !at.is_none(); at = node(at).parent)
        if (node(at).draggable) return true;
    // Unlike the climbs above, this one gives up at a disabled widget, so a style set further out
    // doesn't count through it.
    for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        if (record.disabled) return false;
        if (record.build.effective_style.touch_press_at_once) return true;
    }
    return false;
}

// Searches the laid-out boxes directly for hit_transparent widgets that pan, and returns the
// winner with its layer so that pan_target() can weigh it against the ordinary hit.
std::optional<std::pair<WidgetId, std::size_t>> Ui::pannable_at(Point point) const {
    std::optional<std::pair<WidgetId, std::size_t>> found;
    layout_pass_->rects.for_each([&](WidgetId id, const Rect& box) {
        // The contains() test has to come before node(id), so that a box whose widget has left the
        // tree is skipped.
        if (!box.contains(point.x, point.y) || !contains(id)) return;
        const WidgetNode& record = node(id);
        if (!record.hit_transparent || record.disabled || !takes_pans(record.build.effective_style) ||
            !shown(id))
            return;
        const std::size_t layer = layer_of(*this, id);
        // The highest layer wins, and >= lets a later box replace an earlier one on the same
        // layer: with layers 0, 1, 1 in visiting order, the third is kept.
        if (!found || layer >= found->second) found = std::pair{id, layer};
    });
    return found;
}

// Climbs from the widget itself towards the root. A disabled widget stops the climb, so nothing
// above it counts.
bool Ui::pans_inside(WidgetId id) const {
    for (WidgetId at = id; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        if (takes_pans(record.build.effective_style)) return true;
        if (record.disabled) return false;
    }
    return false;
}

std::optional<WidgetId> Ui::scrollable_at(Point point) const {
    const std::optional<WidgetId> hit = hit_test(point.x, point.y);
    if (hit && can_scroll_at(*hit)) return hit;
    return std::nullopt;
}

// Decides who gets a pan from where the finger started and how it has moved. A panning overlay on
// a higher layer decides alone; otherwise the climb from the hit widget goes first and the overlay
// is the fallback.
PanTarget Ui::pan_target(Point start, Point movement) const {
    const float ax = std::fabs(movement.x);
    const float ay = std::fabs(movement.y);
    // An axis leads when it is at least twice the other. A movement of (10, 4) is horizontal, as
    // 10 >= 8; (10, 6) is neither, so a widget must pan on both axes to accept it. No movement at
    // all counts as horizontal.
    const bool horizontal = ax >= 2.0f * ay;
    const bool vertical = !horizontal && ay >= 2.0f * ax;
    auto accepts = [&](const Style& style) {
        if (horizontal) return style.pan_x;
        if (vertical) return style.pan_y;
        return style.pan_x && style.pan_y;
    };
    auto take = [this](WidgetId id) {
        const Style& style = node(id).build.effective_style;
        return PanTarget{PanTarget::Kind::take, id, style.pan_x, style.pan_y};
    };

    const std::optional<WidgetId> hit = hit_test(start.x, start.y);
    std::optional<WidgetId> overlay;
    if (const auto found = pannable_at(start)) {
        overlay = found->first;
        // An overlay above the hit widget's layer hides what lies beneath, so when it doesn't
        // accept the direction the pan is refused instead of being passed down. With no hit the
        // comparison is against layer 0.
        if (found->second > (hit ? layer_of(*this, *hit) : 0))
            return accepts(node(*overlay).build.effective_style)
                       ? take(*overlay)
                       : PanTarget{PanTarget::Kind::refused, {}, false, false};
    }
    const bool overlay_accepts = overlay && accepts(node(*overlay).build.effective_style);

    // Without a panning widget between the hit and the first disabled ancestor, there is no
    // contest to settle: the overlay takes the pan, or the default PanTarget goes back, which
    // differs from a refusal.
    bool any_pans = false;
    if (hit)
        for (WidgetId at = *hit; !at.is_none() && !any_pans; at = node(at).parent) {
            const WidgetNode& record = node(at);
            if (record.disabled) break;
            any_pans = takes_pans(record.build.effective_style);
        }
    if (!any_pans) return overlay_accepts ? take(*overlay) : PanTarget{};

    // Innermost first, panning widgets and scroll containers compete in one climb, so a list
    // inside a panning canvas scrolls before the canvas pans. A container whose content fits its
    // viewport on the moved axis is passed over; for a diagonal movement, overflow on one axis is
    // enough.
    for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) {
        const WidgetNode& record = node(at);
        if (record.disabled) break;
        if (accepts(record.build.effective_style)) return take(at);
        if (!record.scroll_x && !record.scroll_y) continue;
        auto scrolls = [&](std::uint8_t axis) {
            const std::optional<ScrollExtent> extent = scroll_extents(at, axis);
            return extent && extent->content > extent->viewport;
        };
        if ((horizontal && scrolls(axis_x)) || (vertical && scrolls(axis_y)) ||
            (!horizontal && !vertical && (scrolls(axis_x) || scrolls(axis_y))))
            return PanTarget{PanTarget::Kind::scroll, at, false, false};
    }
    return overlay_accepts ? take(*overlay) : PanTarget{PanTarget::Kind::refused, {}, false, false};
}

// Reports one drag step to the custom widget, and to the app when send_custom_event() returns
// true. Phase 2 ends a drag with its velocity, phase 3 ends it as cancelled.
void Ui::send_widget_drag(WidgetId id, std::uint8_t phase, Point movement, Point velocity) {
    const TouchStep step{phase, 1.0f, 0.0f, Point{}, velocity};
    if (send_custom_event(id, InputEvent::PointerMoved{movement.x, movement.y},
                          CustomInput::widget_drag, 255, &step))
        push_pending_event(UiEvent::WidgetDrag{id, phase, movement, velocity});
}

// Ends a running widget drag as cancelled, with no velocity. Does nothing in another gesture state
// or when no widget is being dragged.
void Ui::finish_widget_drag() {
    TouchState& touch = *touch_;
    if (pointer_->touch_gesture != static_cast<std::uint8_t>(TouchGesture::widget_drag) ||
        touch.dragged.is_none())
        return;
    // Cleared before anything is sent, so a second call finds no drag and can't report the end
    // twice.
    const WidgetId dragged = std::exchange(touch.dragged, WidgetId::none());
    // Stays zero if the primary finger is no longer listed. An axis that isn't dragged is zeroed
    // too: from (10, 10) to (30, 50) with drag_y alone gives (0, 40).
    Point movement;
    if (const TouchFinger* finger = touch.find(touch.primary))
        movement = Point{touch.drag_x ? finger->current.x - finger->start_point.x : 0.0f,
                         touch.drag_y ? finger->current.y - finger->start_point.y : 0.0f};
    // If the widget has left the tree there is nothing to deliver to, but the app still hears that
    // its drag ended.
    if (contains(dragged))
        send_widget_drag(dragged, 3, movement, Point{});
    else
        push_pending_event(UiEvent::WidgetDrag{dragged, 3, movement, Point{}});
}

// The widget receives the centre relative to its own box, while the app's event keeps the centre
// as given. With the box at (100, 50), a centre of (130, 90) reaches the widget as (30, 40).
void Ui::send_gesture(WidgetId id, Point centre, float scale, Point pan, float rotation,
                      std::uint8_t phase) {
    const TouchStep step{phase, scale, rotation, pan, Point{}};
    Point relative = centre;
    if (const std::optional<Rect> box = rect(id))
        relative = Point{centre.x - box->x, centre.y - box->y};
    if (send_custom_event(id, InputEvent::PointerMoved{relative.x, relative.y},
                          CustomInput::gesture, 255, &step))
        push_pending_event(UiEvent::Gesture{id, centre, scale, pan, rotation, phase});
}

void Ui::cancel_touch_press() {
    PointerState& pointer = *pointer_;
    // Read before pointer_left() runs, so it tells whether a tooltip was being timed during the
    // press; in that case suppression is lifted afterwards.
    const bool timed = !pointer.tooltip.candidate.is_none() && pointer.tooltip.since;
    pointer_left();
    if (timed) pointer.tooltip.suppressed = false;
}

void Ui::touch_pointer_cleanup() {
    cancel_touch_press();
    set_touch_gesture(TouchGesture::idle, 0);
}

// Ends a press without a click: a started drag drops on no target, a custom widget gets its
// release, a clickable one reports PointerReleased, and thumb and splitter drags are forgotten.
void Ui::end_press() {
    PointerState& pointer = *pointer_;
    if (pointer.drag.exists() && pointer.drag.started) {
        push_pending_event(UiEvent::Dropped{WidgetId::none(), pointer.drag.source});
        pointer.drag = WidgetDrag{};
    }
    const WidgetId pressed = std::exchange(pointer.pressed, WidgetId::none());
    if (!pressed.is_none()) {
        if (kind_tag(node(pressed).content) == WidgetKindTag::custom)
            send_pointer_event(pressed, CustomInput::release);
        if (node(pressed).clickable)
            push_pending_event(
                UiEvent::PointerReleased{pointer.inside ? pointer.position : Point{}, pressed});
    }
    pointer.thumb = ThumbDrag{};
    pointer.splitter = SplitterDrag{};
}

// Finishes whatever the lifted finger was doing and then forgets the finger. Returns true when the
// lift was not used here, as for an unlisted finger or one in an idle or refused state.
bool Ui::touch_end(std::uint64_t id, Point lift, bool cancelled) {
    TouchState& touch = *touch_;
    const auto index = static_cast<std::size_t>(
        std::find_if(touch.fingers.begin(), touch.fingers.end(),
                     [id](const TouchFinger& f) { return f.id == id; }) -
        touch.fingers.begin());
    if (index == touch.fingers.size()) return true;
    // The finger stays listed until its lift is handled, so that its samples are at hand.
    const TouchFinger& finger = touch.fingers[index];
    const auto state = static_cast<TouchGesture>(pointer_->touch_gesture);
    // Two-finger gestures belong to the first two listed fingers, other states to the primary one.
    // A third finger's lift is swallowed during a two-finger gesture; an extra finger's lift in
    // other states is returned as unhandled.
    const bool owns = state == TouchGesture::two_finger ? index < 2 : id == touch.primary;

    bool unhandled = true;
    bool cleanup = false;
    if (state == TouchGesture::idle || state == TouchGesture::refused) {
        unhandled = true;
    } else if (!owns) {
        unhandled = state != TouchGesture::two_finger;
    } else {
        unhandled = false;
        // How far snapping moved the touch. A press is released with the same offset: start (100,
        // 100) snapped to (104, 98) turns a lift at (110, 120) into (114, 118).
        const Point shift{finger.snapped.x - finger.start_point.x,
                          finger.snapped.y - finger.start_point.y};
        switch (state) {
            case TouchGesture::tap_pending:
                if (!cancelled && !finger.caught) {
                    // The whole click happens at the lift: move, press, release. Text selection is
                    // looked at last because it reads the focus and caret the click leaves behind.
                    pointer_moved(finger.snapped.x, finger.snapped.y);
                    handle_pointer(0, true);
                    handle_pointer(0, false);
                    touch_select_after_tap();
                }
                cleanup = true;
                break;
            case TouchGesture::pressed:
                if (cancelled) {
                    end_press();
                } else {
                    const Point to{lift.x + shift.x, lift.y + shift.y};
                    if (!pointer_->inside || pointer_->position != to) pointer_moved(to.x, to.y);
                    handle_pointer(0, false);
                    touch_select_after_tap();
                }
                cleanup = true;
                break;
            case TouchGesture::scrolling: {
                const Overscroll& pull = scroll_->overscroll;
                // Content still pulled past its edge doesn't fling. This is read before
                // release_overscroll() lets go of the pull.
                const bool pulled = pull.held && (pull.pull.x != 0.0f || pull.pull.y != 0.0f);
                if (!cancelled && !pulled)
                    start_fling(finger.samples, touch.scroll_container, touch.scroll_widget);
                release_overscroll();
                cleanup = true;
                break;
            }
            case TouchGesture::widget_drag: {
                const WidgetId dragged = std::exchange(touch.dragged, WidgetId::none());
                const Point movement{touch.drag_x ? lift.x - finger.start_point.x : 0.0f,
                                     touch.drag_y ? lift.y - finger.start_point.y : 0.0f};
                if (!cancelled && contains(dragged)) {
                    const Point v = TouchTracker::release_velocity(finger.samples, now());
                    send_widget_drag(dragged, 2, movement,
                                     Point{touch.drag_x ? v.x : 0.0f, touch.drag_y ? v.y : 0.0f});
                } else {
                    push_pending_event(UiEvent::WidgetDrag{dragged, 3, movement, Point{}});
                }
                cleanup = true;
                break;
            }
            case TouchGesture::two_finger:
                if (contains(touch.gesture_widget))
                    send_gesture(touch.gesture_widget, touch.centre, 1.0f, Point{}, 0.0f,
                                 cancelled ? 3 : 2);
                // The other finger may still be down. Refusing keeps it from carrying on as a
                // gesture of its own, and its lift then takes the unhandled branch above.
                set_touch_gesture(TouchGesture::refused, touch.primary);
                break;
            case TouchGesture::handle_drag:
                lift_from_handle();
                set_touch_gesture(TouchGesture::idle, 0);
                break;
            case TouchGesture::menu_press:
                lift_from_menu(lift, cancelled);
                set_touch_gesture(TouchGesture::idle, 0);
                break;
            case TouchGesture::idle:
            case TouchGesture::refused:
                break;
        }
    }
    // Comes after the switch because finger refers into this list.
    drop_touch_finger(index);
    if (cleanup || touch.fingers.empty()) touch_pointer_cleanup();
    if (touch.fingers.empty()) {
        touch.force_known = false;
        pointer_->touch_force = 0.0f;
    }
    return unhandled;
}

// Turns a pinch (kind 0) or a rotation (other kinds) into the steps a two-finger gesture sends.
// Both kinds share one gesture, which lasts until neither is running. Returns true when no widget
// takes it.
bool Ui::trackpad_gesture(std::uint8_t kind, float value, std::uint8_t phase) {
    if (!std::isfinite(value)) value = 0.0f;
    // The value is a change, so 0.2 becomes a scale of 1.2. The floor keeps the scale positive:
    // -1.5 gives 0.01, not -0.5.
    const float scale = kind == 0 ? std::max(1.0f + value, 0.01f) : 1.0f;
    const float rotation = kind == 0 ? 0.0f : value;
    const PointerState& pointer = *pointer_;
    std::optional<TrackpadGesture>& gesture = touch_->trackpad;
    if (!gesture) {
        // A gesture can't start from an ending step or with the pointer outside.
        if (!pointer.inside || phase >= 2) return true;
        const std::optional<WidgetId> hit = hit_test(pointer.position.x, pointer.position.y);
        std::optional<WidgetId> target;
        if (hit)
            for (WidgetId at = *hit; !at.is_none() && !target; at = node(at).parent) {
                const WidgetNode& record = node(at);
                if (record.disabled) break;
                if (record.build.effective_style.takes_gestures) target = at;
            }
        if (!target) return true;
        // The target is fixed here for the whole gesture, even if the pointer later moves over
        // another widget. The start goes out as a neutral phase 0 step; this call's own change
        // follows below as phase 1.
        gesture = TrackpadGesture{pointer.position, *target, kind == 0, kind != 0};
        send_gesture(*target, pointer.position, 1.0f, Point{}, 0.0f, 0);
    } else {
        // The other kind may join or leave midway. If a rotation joins a pinch and the pinch ends,
        // rotation is still set, so the end waits for the rotation's last step.
        if (pointer.inside) gesture->position = pointer.position;
        (kind == 0 ? gesture->pinch : gesture->rotation) = phase < 2;
    }
    // A copy, because the gesture is reset below before its end is sent.
    const TrackpadGesture now_running = *gesture;
    const bool live = contains(now_running.target);
    // The change goes before the end, so a final step that still carries a value isn't lost. A
    // target that has left the tree gets nothing, but the steps are still consumed.
    if (live && (scale != 1.0f || rotation != 0.0f))
        send_gesture(now_running.target, now_running.position, scale, Point{}, rotation, 1);
    if (!now_running.pinch && !now_running.rotation) {
        gesture.reset();
        if (live) send_gesture(now_running.target, now_running.position, 1.0f, Point{}, 0.0f, phase);
    }
    return false;
}

}  // namespace vorla
