// Control motion: the hover and press amounts of controls in animation slot 0. The frame
// upkeep starts a motion for each control whose pointer state changed since the last layout
// call; painters read the amounts toward the pointer state they see now, so a change the
// upkeep has not met yet shows at once.

#include <algorithm>

#include "vorla-ui/theme.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/control_tint.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

constexpr std::uint64_t control_motion_key = slot_key(0);

// (hover, press) that pointer state 0 none, 1 hovered or 2 pressed heads for.
Point control_targets(std::uint8_t state) {
    return Point{state == 0 ? 0.0f : 1.0f, state == 2 ? 1.0f : 0.0f};
}

}  // namespace

Point Ui::control_motion(WidgetId id) const {
    return AnimatedPoint::value_toward(hooks_->find(id), id, control_motion_key,
                                       control_targets(pointer_state(id)), now());
}

InteractionSnapshot Ui::interaction_snapshot() const {
    const PointerState& pointer = *pointer_;
    InteractionSnapshot snapshot;
    snapshot.hovered = pointer.hovered;
    snapshot.pressed = pointer.pressed;
    if (pointer.touch_gesture == 1) snapshot.touch_target = pointer.touch_feedback;
    snapshot.touching = pointer.touch_gesture != 0 && pointer.touch_gesture != 2;
    snapshot.suppressed = widget_drag_started() || pointer.touch_gesture >= 3;
    return snapshot;
}

void Ui::retarget_control_motion(Instant at) {
    PointerState& pointer = *pointer_;
    const InteractionSnapshot next = interaction_snapshot();
    const InteractionSnapshot previous = std::exchange(pointer.last_frame, next);
    if (next == previous) return;

    // Each named widget with its ancestors; a chain stops where an earlier one joined it.
    std::vector<WidgetId>& affected = pointer.snapshot_widgets;
    affected.clear();
    for (const WidgetId named : {previous.hovered, previous.pressed, previous.touch_target,
                                 next.hovered, next.pressed, next.touch_target}) {
        for (WidgetId at_widget = named; !at_widget.is_none(); at_widget = node(at_widget).parent) {
            if (std::find(affected.begin(), affected.end(), at_widget) != affected.end()) break;
            affected.push_back(at_widget);
        }
    }

    for (const WidgetId id : affected) {
        if (!is_control(node(id), ControlRule::motion)) continue;
        const std::uint8_t state = pointer_state(id);
        const Point target = control_targets(state);
        HookList* list = hooks_->find(id);
        const std::optional<Point> current = AnimatedPoint::current(list, id, control_motion_key, at);
        if (!current && state == 0) continue;
        const Point from = current.value_or(Point{});

        const ThemeMetrics& metrics = theme_of(id).metrics;
        // A hover ending or a press let go eases out more slowly than it came.
        const bool falling = from.x > target.x || from.y > target.y;
        const Motion motion = Motion::timed(falling ? metrics.motion_fast * 3 / 2 : metrics.motion_fast,
                                            Easing::cubic_out);
        const std::optional<Motion> used =
            rect(id) ? Motion::for_widget(motion_policy(id), motion, true) : std::nullopt;
        const bool at_rest = target.x == 0.0f && target.y == 0.0f;
        AnimatedPoint::animate(hooks_->entry(id), id, control_motion_key, from, target, used,
                               at_rest, at);
    }
}

}  // namespace vorla
