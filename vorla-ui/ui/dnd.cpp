// Widget drag and drop, as the pointer's press, move and release steps and input dispatch
// reach it.

#include <utility>

#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"

namespace vorla {

bool Ui::widget_drag_started() const {
    const WidgetDrag& drag = pointer_->drag;
    return drag.exists() && drag.started;
}

bool Ui::has_widget_drag() const {
    return pointer_->drag.exists();
}

// Drag and drop fills this: a primary press picks the widget a drag would start from.
void Ui::choose_drag_candidate() {}

// Drag and drop fills this: a move past the threshold starts the drag (DragStarted).
void Ui::check_drag_threshold() {}

// Drag and drop fills this: the primary release drops a started drag (Dropped).
void Ui::end_widget_drag() {}

// Where a drag that left the window ended, as the platform reports it.
bool Ui::route_drag_outcome(std::uint8_t value) {
    PointerState& pointer = *pointer_;
    WidgetDrag& drag = pointer.drag;
    if (drag.state == WidgetDrag::handed_on && drag.started) {
        const WidgetId source = std::exchange(drag, WidgetDrag{}).source;
        pointer.pressed = WidgetId::none();
        push_pending_event(UiEvent::Dropped{WidgetId::none(), source});
        push_pending_event(UiEvent::DragOutcome{source, value});
        return false;
    }
    const WidgetId left = std::exchange(pointer.drag_left_window, WidgetId::none());
    if (left.is_none()) return true;
    push_pending_event(UiEvent::DragOutcome{left, value});
    return false;
}

// Losing the window focus ends a drag made by a primary press, with no target.
void Ui::cancel_widget_drag() {
    WidgetDrag& drag = pointer_->drag;
    if (drag.state != WidgetDrag::by_press) return;
    const WidgetDrag ended = std::exchange(drag, WidgetDrag{});
    if (ended.started) push_pending_event(UiEvent::Dropped{WidgetId::none(), ended.source});
}

}  // namespace vorla
