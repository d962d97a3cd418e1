// Touch dispatch: what a finger going down or moving means. The first finger may grab a
// selection handle, press the selection menu, press at once (frame, scroll bars, gesture
// takers, sliders and the like) or wait as a pending tap until it lifts or leaves the slop;
// a second finger makes a two-finger gesture on a widget that takes them. Releases, pans,
// drags and gestures themselves are touch_gestures.cpp.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/input_event.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/scroll_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/touch_handle.hpp"
#include "vorla-ui/ui/touch_select_state.hpp"
#include "vorla-ui/ui/touch_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Raw finger events become one current gesture, held in pointer_->touch_gesture, with the finger
// that leads it in touch_->primary. handle_touch cleans the input and sends it by phase to
// touch_started, touch_moved or touch_end. The first finger picks a starting gesture; a pending
// tap is then settled by movement past the slop, by a second finger or by time. step_touch_hold
// does the timed part, since a resting finger may send no events. A refused gesture stays refused
// while fingers move, so a touch that has been used up cannot start something else.
constexpr float slop = 8.0f;
// Comes to 23 before scaling: at scale factor 2 a handle can be grabbed from up to 46 pixels away
// from its centre.
constexpr float handle_grab = 22.0f * 0.5f + 12.0f;
constexpr std::chrono::milliseconds feedback_delay{100};
constexpr std::chrono::milliseconds long_press_delay{500};

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// PointerState stores the gesture as a plain byte and has its own constant for scrolling;
// reordering the enum without updating that constant stops the build here.
static_assert(static_cast<std::uint8_t>(TouchGesture::scrolling) == PointerState::touch_scrolling);

}  // namespace

// Finds the first candidate within the radius and also returns the index after it, so the caller
// can go on searching from there. Id 255 marks an unusable candidate and, in the result, no match;
// the index is then the size of the span.
std::pair<std::uint8_t, std::size_t> touch_point_within(std::span<const TouchPoint> candidates,
                                                        Point point, float radius) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const TouchPoint& c = candidates[i];
        if (c.id != 255 && distance(Point{c.x, c.y}, point) <= radius) return {c.id, i + 1};
    }
    return {255, candidates.size()};
}

// Improves on an answer already in hand. The comparison is strict, so on a tie the earlier
// candidate stays: from a start of {1, 10}, another point at distance 10 changes nothing and one
// at 6 replaces it.
std::pair<std::uint8_t, float> nearest_touch_point(std::span<const TouchPoint> rest, Point point,
                                                   float radius,
                                                   std::pair<std::uint8_t, float> answer) {
    for (const TouchPoint& c : rest) {
        const float d = distance(Point{c.x, c.y}, point);
        if (c.id != 255 && d <= radius && d < answer.second) answer = {c.id, d};
    }
    return answer;
}

namespace {

// A missing reading is stored as force 0 with force_known false, which keeps it distinct from a
// measured 0.
void record_touch_force(Ui& ui) {
    const TouchState& touch = UiInternal::touch_state(ui);
    UiInternal::touch_state(ui).force_known = touch.event_force.has_value();
    UiInternal::pointer(ui).touch_force = touch.event_force.value_or(0.0f);
}

// Moves a near miss onto the closest small widget. A point that already hits something interactive
// is left alone, so snapping never takes a touch from the widget under it.
Point snap_touch_point(Ui& ui, Point point) {
    const float reach = ui.theme().metrics.touch_reach * ui.scale_factor();
    // Written as a negation so that a NaN reach also turns snapping off.
    if (!(reach > 0.0f)) return point;
    if (const std::optional<WidgetId> hit = ui.hit_test(point.x, point.y);
        hit && ui.nearest_interactive_ancestor(*hit))
        return point;

    Point best = point;
    float best_distance = std::numeric_limits<float>::infinity();
    UiInternal::layout_pass_state(ui).rects.for_each([&](WidgetId id, const Rect& box) {
        if (!ui.contains(id)) return;
        const WidgetNode& record = ui.node(id);
        if (!is_interactive(record) || record.disabled) return;
        // Only boxes smaller than the reach grow, equally on both sides: with a reach of 44, a box
        // 20 wide gains 12 each side, while one 60 wide gains nothing.
        const float mx = std::max((reach - box.width) * 0.5f, 0.0f);
        const float my = std::max((reach - box.height) * 0.5f, 0.0f);
        const Rect grown{box.x - mx, box.y - my, box.width + 2.0f * mx, box.height + 2.0f * my};
        if (!grown.contains(point.x, point.y) || !ui.shown(id)) return;
        // Pulled to at least one pixel inside the edge so the hit test below lands on the box: for
        // a box from 100 to 120, x 95 becomes 101.
        const Point moved{std::min(std::max(point.x, box.x + 1.0f), box.x + box.width - 1.0f),
                          std::min(std::max(point.y, box.y + 1.0f), box.y + box.height - 1.0f)};
        // The widget may be covered at that spot, so it counts only if a press there would really
        // reach it.
        const std::optional<WidgetId> there = ui.hit_test(moved.x, moved.y);
        if (!there || ui.nearest_interactive_ancestor(*there) != id) return;
        const float d = distance(moved, point);
        if (d < best_distance) {
            best_distance = d;
            best = moved;
        }
    });
    return best;
}

// The pointer leaves with the finger: nothing hovered, a shown tooltip hidden.
void touch_leaves_pointer(Ui& ui) {
    PointerState& pointer = UiInternal::pointer(ui);
    pointer.inside = false;
    pointer.hovered = pointer.hover_owner = WidgetId::none();
    // update_tooltip adds the appear transition only while warm is false, so the next tooltip
    // animates in again.
    pointer.tooltip.warm = false;
    UiInternal::hide_tooltip(ui);
}

}  // namespace

// The event must hold a Touch, as the pointer is dereferenced directly.
bool Ui::route_touch(const InputEvent& event) {
    const InputEvent::Touch& touch = *event.get<InputEvent::Touch>();
    std::optional<float> force;
    if (touch.has_force) force = touch.force;
    return handle_touch(touch.id, touch.x, touch.y, touch.phase, force);
}

bool Ui::handle_touch(std::uint64_t id, float x, float y, std::uint8_t phase,
                      std::optional<float> force) {
    // Dropped before any state changes, because a NaN position would make the distance and slop
    // comparisons below meaningless.
    if (!std::isfinite(x) || !std::isfinite(y)) return true;
    TouchState& touch = *touch_;
    // Cleared for each event so that a reading from an earlier one is not taken for this one. A
    // force that is not finite counts as missing, and 1.7 is clamped to 1.
    touch.event_force.reset();
    if (force && std::isfinite(*force)) touch.event_force = std::clamp(*force, 0.0f, 1.0f);
    const Point point{x, y};
    switch (phase) {
        case 0:
            return touch_started(id, point);
        case 1:
            return touch_moved(id, point);
        case 2:
            return touch_end(id, point, false);
        case 3:
            return touch_end(id, point, true);
        default:
            return true;
    }
}

// The gesture and its leading finger change together; outside a two-finger gesture, touch_moved
// ignores the moves of tracked fingers other than the primary.
void Ui::set_touch_gesture(TouchGesture gesture, std::uint64_t primary) {
    pointer_->touch_gesture = static_cast<std::uint8_t>(gesture);
    touch_->primary = primary;
}

// The sample buffer goes to the spare list instead of being freed. Clearing keeps its capacity, so
// touch_started can hand it to a later finger without allocating. The index must be in range.
void Ui::drop_touch_finger(std::size_t index) {
    TouchState& touch = *touch_;
    std::vector<PointerSample>& samples = touch.fingers[index].samples;
    samples.clear();
    touch.spare_samples.push_back(std::move(samples));
    touch.fingers.erase(touch.fingers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool Ui::touch_started(std::uint64_t id, Point point) {
    TouchState& touch = *touch_;
    // A finger going down under an id still tracked replaces the old entry. Walking backwards
    // keeps the remaining indices valid while entries are erased.
    for (std::size_t i = touch.fingers.size(); i-- > 0;)
        if (touch.fingers[i].id == id) drop_touch_finger(i);

    const bool alone = touch.fingers.empty();
    const Point snapped = alone ? snap_touch_point(*this, point) : point;
    const Overscroll& pull = scroll_->overscroll;
    const bool releasing = !pull.target.is_none() && !pull.held;
    // Worked out before the fling is reset and the overscroll caught, since both would erase the
    // evidence. step_touch_hold reads it to withhold press feedback from a finger that landed to
    // stop moving content.
    const bool caught = alone && (touch.fling.has_value() || releasing);
    touch.fling.reset();
    if (releasing) catch_overscroll();
    // Ends smooth scrolling on the whole ancestor chain, as any of those containers may be
    // carrying the content under the finger.
    if (const std::optional<WidgetId> hit = hit_test(point.x, point.y))
        for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) end_smooth_scroll(at);

    const Instant at = now();
    TouchFinger finger;
    if (!touch.spare_samples.empty()) {
        finger.samples = std::move(touch.spare_samples.back());
        touch.spare_samples.pop_back();
    } else {
        // Room for 100 ms of a fast digitiser's samples, so that moves never allocate.
        finger.samples.reserve(128);
    }
    finger.samples.push_back(PointerSample{at, point});
    finger.start = at;
    finger.id = id;
    finger.start_point = finger.current = point;
    finger.snapped = snapped;
    finger.caught = caught;
    touch.fingers.push_back(std::move(finger));

    switch (touch.fingers.size()) {
        case 1:
            return first_finger_down(touch.fingers.front(), snapped);
        case 2:
            return second_finger_down();
        default:
            return pointer_->touch_gesture != static_cast<std::uint8_t>(TouchGesture::two_finger);
    }
}

// Claims are tried in a fixed order: selection handle, selection menu, popup dismissal, immediate
// press, and last the pending tap. The first two return before the pointer is moved, so they leave
// hover as it was.
bool Ui::first_finger_down(TouchFinger& finger, Point snapped) {
    TouchState& touch = *touch_;
    TouchSelection& selection = *touch_select_;
    const Point point = finger.start_point;
    record_touch_force(*this);

    if (const std::optional<std::span<const TouchHandle>> handles = touch_handles()) {
        std::vector<TouchPoint>& candidates = touch.handle_points;
        candidates.clear();
        for (const TouchHandle& h : *handles)
            candidates.push_back(TouchPoint{h.kind, h.centre.x, h.centre.y});
        const float radius = handle_grab * scale_factor_;
        // The first match is only a starting point; the search over the rest then finds the
        // closest. With handles 20 and 5 pixels away and a radius of 23, the first is found and
        // the second wins.
        const auto [first, after] = touch_point_within(candidates, point, radius);
        if (first != 255) {
            const TouchPoint& found = candidates[after - 1];
            const std::uint8_t kind =
                nearest_touch_point(std::span(candidates).subspan(after), point, radius,
                                    {first, distance(Point{found.x, found.y}, point)})
                    .first;
            selection.dragged = kind;
            selection.drag_pending = true;
            selection.drag_started = false;
            selection.drag_start = point;
            selection.drag_point.reset();
            remove_selection_menu();
            mark_frame();
            set_touch_gesture(TouchGesture::handle_drag, finger.id);
            return false;
        }
    }
    if (selection.menu)
        if (const std::optional<Rect> box = rect(selection.menu->popup);
            box && box->contains(point.x, point.y)) {
            touch.menu_item = selection_menu_item_at(point);
            set_touch_gesture(TouchGesture::menu_press, finger.id);
            return false;
        }

    // These wake the frame upkeep at the two moments step_touch_hold tests for, even if the finger
    // stays still.
    schedule_wakeup(finger.start + feedback_delay);
    schedule_wakeup(finger.start + long_press_delay);
    pointer_->touch_feedback = WidgetId::none();
    // Must come before the press: handle_pointer is given no position, so it relies on the pointer
    // already being at the snapped point.
    pointer_moved(snapped.x, snapped.y);

    const std::optional<WidgetId> hit = hit_test(snapped.x, snapped.y);
    const bool pannable = pannable_at(snapped).has_value();
    // Outside the open popups, the touch first gets the chance to dismiss one. Any result but 2
    // uses up the touch, so the widget beneath is not pressed as well.
    if (hit && !pannable) {
        bool in_popover = false;
        for (WidgetId at = *hit; !at.is_none() && !in_popover; at = node(at).parent)
            in_popover = std::find(layers_->open_popups.begin(), layers_->open_popups.end(), at) !=
                         layers_->open_popups.end();
        if (!in_popover && dismiss_popup_on_press() != 2) {
            set_touch_gesture(TouchGesture::refused, finger.id);
            touch_leaves_pointer(*this);
            return false;
        }
    }

    bool at_once = frame_edge_at(snapped.x, snapped.y).has_value() ||
                   window_zone_at(snapped.x, snapped.y, hit) != no_zone ||
                   thumb_at(snapped.x, snapped.y).has_value() ||
                   scrollbar_at(snapped.x, snapped.y).has_value();
    if (!at_once && hit)
        for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) {
            const WidgetNode& record = node(at);
            // A disabled widget ends the walk, so an ancestor that takes gestures is not reached
            // through it.
            if (record.disabled) break;
            if (record.build.effective_style.takes_gestures) {
                at_once = true;
                break;
            }
        }
    // Waits only where movement could still turn out to be a scroll or a pan, or where nothing was
    // hit. A draggable spot is pressed straight away.
    if (!at_once && !draggable_at(snapped) &&
        (!hit || can_scroll_at(*hit) || pans_inside(*hit) || pannable)) {
        set_touch_gesture(TouchGesture::tap_pending, finger.id);
        return false;
    }
    set_touch_gesture(TouchGesture::pressed, finger.id);
    return handle_pointer(0, true);
}

// Looks for a widget that takes gestures at the midpoint of the fingers, then under the first
// finger. With one found, whatever the first finger was doing is ended before the new gesture
// starts; without one, a drag or pending tap is refused and other gestures carry on.
bool Ui::second_finger_down() {
    TouchState& touch = *touch_;
    const Point a = touch.fingers[0].current;
    const Point b = touch.fingers[1].current;
    const Point centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};

    auto gesture_widget_at = [this](Point p) -> std::optional<WidgetId> {
        const std::optional<WidgetId> hit = hit_test(p.x, p.y);
        if (!hit) return std::nullopt;
        for (WidgetId at = *hit; !at.is_none(); at = node(at).parent) {
            const WidgetNode& record = node(at);
            if (record.disabled) return std::nullopt;
            if (record.build.effective_style.takes_gestures) return at;
        }
        return std::nullopt;
    };
    std::optional<WidgetId> widget = gesture_widget_at(centre);
    if (!widget) widget = gesture_widget_at(a);

    const auto state = static_cast<TouchGesture>(pointer_->touch_gesture);
    if (widget) {
        finish_widget_drag();
        if (state == TouchGesture::pressed) end_press();
        touch_leaves_pointer(*this);
        // touch_moved records force only for a pending or pressed finger, so a value left here
        // would go stale for the whole gesture.
        touch.force_known = false;
        pointer_->touch_force = 0.0f;
        set_touch_gesture(TouchGesture::two_finger, touch.primary);
        // These are the baselines for the first move; the start event itself carries neutral
        // values, scale 1 with no pan or rotation.
        touch.gesture_widget = *widget;
        touch.centre = centre;
        touch.distance = distance(a, b);
        touch.angle = std::atan2(b.y - a.y, b.x - a.x);
        send_gesture(*widget, centre, 1.0f, Point{}, 0.0f, 0);
        return false;
    }
    if (state == TouchGesture::widget_drag) {
        finish_widget_drag();
        set_touch_gesture(TouchGesture::refused, touch.primary);
        return false;
    }
    if (state == TouchGesture::tap_pending) {
        set_touch_gesture(TouchGesture::refused, touch.primary);
        pointer_left();
    }
    return true;
}

bool Ui::touch_moved(std::uint64_t id, Point point) {
    TouchState& touch = *touch_;
    PointerState& pointer = *pointer_;
    TouchFinger* finger = touch.find(id);
    // An untracked id is ignored while other fingers are down. With none down, the move acts as
    // plain pointer movement without force.
    if (!finger) {
        if (!touch.fingers.empty()) return true;
        touch.force_known = false;
        pointer.touch_force = 0.0f;
        pointer_moved(point.x, point.y);
        return pointer.pressed.is_none() && pointer.hovered.is_none();
    }
    const Point previous = finger->current;
    finger->current = point;
    const Instant at = now();
    prune_pointer_samples(finger->samples, at);
    finger->samples.push_back(PointerSample{at, point});

    const auto state = static_cast<TouchGesture>(pointer.touch_gesture);
    if (state != TouchGesture::two_finger && id != touch.primary) return true;
    // The snap offset is kept for the whole touch, so the pressed widget sees no jump: a finger
    // that started at 95 and snapped to 101 reports 106 when it reaches 100.
    const Point shift{finger->snapped.x - finger->start_point.x,
                      finger->snapped.y - finger->start_point.y};
    switch (state) {
        case TouchGesture::tap_pending: {
            record_touch_force(*this);
            // The limit is inclusive and scaled: at scale factor 2, 16 pixels away is still a tap
            // and 17 is not.
            if (distance(point, finger->start_point) <= slop * scale_factor_) return false;
            const Point start = finger->start_point;
            const Point movement{point.x - start.x, point.y - start.y};
            // Judged from where the finger landed, not where it is now. A widget that takes the
            // pan comes first, then a refusal, then scrolling; if none applies, the delayed press
            // is made at last.
            const PanTarget pan = pan_target(start, movement);
            if (pan.kind == PanTarget::Kind::take) {
                set_touch_gesture(TouchGesture::widget_drag, id);
                touch.dragged = pan.widget;
                touch.drag_x = pan.x;
                touch.drag_y = pan.y;
                pointer.touch_feedback = WidgetId::none();
                send_widget_drag(pan.widget, 0,
                                 Point{pan.x ? movement.x : 0.0f, pan.y ? movement.y : 0.0f},
                                 Point{});
            } else if (pan.kind == PanTarget::Kind::refused) {
                set_touch_gesture(TouchGesture::refused, id);
                cancel_touch_press();
            } else if (const std::optional<WidgetId> scrolled = scrollable_at(start)) {
                set_touch_gesture(TouchGesture::scrolling, id);
                touch.scroll_widget = *scrolled;
                touch.scroll_container = nearest_scroll_container(*scrolled).value_or(WidgetId::none());
                // Measured from the start point, so the distance spent leaving the slop is
                // scrolled too; later steps go from the previous point.
                touch_scroll_step(*scrolled, start.x - point.x, start.y - point.y);
            } else {
                set_touch_gesture(TouchGesture::pressed, id);
                // The pointer still rests at the snapped start, so the press lands there before
                // the move is reported.
                handle_pointer(0, true);
                pointer_moved(point.x + shift.x, point.y + shift.y);
            }
            return false;
        }
        case TouchGesture::pressed:
            record_touch_force(*this);
            pointer_moved(point.x + shift.x, point.y + shift.y);
            return false;
        case TouchGesture::scrolling: {
            WidgetId target = touch.scroll_widget;
            // The scrolled widget can be removed under the finger; its container then takes over
            // the scroll.
            if (!contains(target)) target = touch.scroll_container;
            if (contains(target))
                touch_scroll_step(target, previous.x - point.x, previous.y - point.y);
            return false;
        }
        case TouchGesture::widget_drag:
            if (contains(touch.dragged)) {
                const Point start = finger->start_point;
                // Drags report the total movement since the start, unlike the two-finger values
                // below, which are changes since the last event.
                send_widget_drag(touch.dragged, 1,
                                 Point{touch.drag_x ? point.x - start.x : 0.0f,
                                       touch.drag_y ? point.y - start.y : 0.0f},
                                 Point{});
            } else {
                finish_widget_drag();
                set_touch_gesture(TouchGesture::refused, id);
            }
            return false;
        case TouchGesture::two_finger: {
            if (touch.fingers.size() < 2) return true;
            if (id != touch.fingers[0].id && id != touch.fingers[1].id) return false;
            const Point a = touch.fingers[0].current;
            const Point b = touch.fingers[1].current;
            const Point centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
            const float spread = distance(a, b);
            const float angle = std::atan2(b.y - a.y, b.x - a.x);
            // A ratio to the previous spread, so 200 to 220 gives 1.1. Below one pixel on either
            // side the scale stays 1, which avoids dividing by almost nothing.
            const float scale =
                spread >= 1.0f && touch.distance >= 1.0f ? spread / touch.distance : 1.0f;
            // Two angles from atan2 differ by at most a full turn, so one correction is enough.
            // Going from 3.1 to -3.1 gives 6.2, which wraps to about -0.08 and not nearly a full
            // turn.
            float rotation = touch.angle - angle;
            constexpr float pi = std::numbers::pi_v<float>;
            if (rotation > pi) rotation -= 2.0f * pi;
            if (rotation < -pi) rotation += 2.0f * pi;
            const Point pan{centre.x - touch.centre.x, centre.y - touch.centre.y};
            touch.centre = centre;
            touch.distance = spread;
            touch.angle = angle;
            if (contains(touch.gesture_widget))
                send_gesture(touch.gesture_widget, centre, scale, pan, rotation, 1);
            return false;
        }
        case TouchGesture::handle_drag:
            touch_selection_move(point);
            return false;
        case TouchGesture::menu_press:
            return false;
        case TouchGesture::idle:
        case TouchGesture::refused:
            return true;
    }
    return false;
}

// Losing the window focus ends a two-finger or trackpad gesture and forgets every finger.
void Ui::end_touch_gestures() {
    TouchState& touch = *touch_;
    // Has to run before the fingers are dropped and the gesture becomes idle, because the widget
    // is found through that state.
    if (pointer_->touch_gesture == static_cast<std::uint8_t>(TouchGesture::two_finger) &&
        contains(touch.gesture_widget))
        send_gesture(touch.gesture_widget, touch.centre, 1.0f, Point{}, 0.0f, 3);
    if (touch.trackpad) {
        if (contains(touch.trackpad->target))
            send_gesture(touch.trackpad->target, touch.trackpad->position, 1.0f, Point{}, 0.0f, 3);
        touch.trackpad.reset();
    }
    while (!touch.fingers.empty()) drop_touch_finger(touch.fingers.size() - 1);
    touch_select_->dragged.reset();
    touch_select_->drag_point.reset();
    touch.force_known = false;
    pointer_->touch_force = 0.0f;
    set_touch_gesture(TouchGesture::idle, 0);
}

// Press feedback after 100 ms and the long press after 500 ms of a finger resting alone; a
// drag whose widget went is cancelled.
void Ui::step_touch_hold(Instant now) {
    TouchState& touch = *touch_;
    PointerState& pointer = *pointer_;
    const auto state = static_cast<TouchGesture>(pointer.touch_gesture);
    // Checked here as well as in touch_moved, since the widget may go while the finger is still.
    if (state == TouchGesture::widget_drag && !contains(touch.dragged)) {
        finish_widget_drag();
        set_touch_gesture(TouchGesture::refused, touch.primary);
        return;
    }
    if (touch.fingers.size() != 1) return;
    const TouchFinger& finger = touch.fingers.front();
    // Only the current distance counts, so a pressed finger that strayed and came back is still
    // timed from its first contact.
    if (finger.id != touch.primary ||
        distance(finger.current, finger.start_point) > slop * scale_factor_)
        return;
    const auto rested = now - finger.start;
    if (state == TouchGesture::tap_pending && !finger.caught && rested >= feedback_delay &&
        pointer.touch_feedback.is_none())
        if (const std::optional<WidgetId> under = interactive_at(finger.snapped.x, finger.snapped.y)) {
            pointer.touch_feedback = *under;
            mark_frame();
        }
    // long_press refuses the gesture when it acts, so this does not fire again for the same touch.
    // Over a draggable spot it returns early and leaves the gesture unchanged.
    if ((state == TouchGesture::tap_pending || state == TouchGesture::pressed) &&
        rested >= long_press_delay)
        long_press(finger);
}

void Ui::long_press(const TouchFinger& finger) {
    const Point at = finger.snapped;
    if (draggable_at(at)) return;
    // The press must end before the tooltip is scheduled, as update_tooltip shows nothing while a
    // widget is pressed.
    if (!pointer_->pressed.is_none() ||
        pointer_->touch_gesture == static_cast<std::uint8_t>(TouchGesture::pressed))
        end_press();
    const std::optional<WidgetId> hit = hit_test(at.x, at.y);
    std::optional<WidgetId> interactive;
    if (hit) interactive = nearest_interactive_ancestor(*hit);
    if (interactive && kind_tag(node(*interactive).content) == WidgetKindTag::text_input) {
        long_press_text(*interactive, at);
    } else if (hit) {
        // Carries the widget actually hit, not its interactive ancestor; that ancestor only
        // decides whether this is a text input.
        push_pending_event(UiEvent::ContextMenu{at, *hit});
        schedule_tooltip(*hit);
    }
    set_touch_gesture(TouchGesture::refused, touch_->primary);
    mark_frame();
}

}  // namespace vorla
