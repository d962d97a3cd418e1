#pragma once
// InteractionSnapshot: what the pointer and a held touch pointed at when the last layout
// call ran. The frame upkeep compares each new snapshot with it and starts control motions
// only for the controls whose hover or press changed, so an idle frame does nothing.

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct InteractionSnapshot {
    WidgetId hovered;
    WidgetId pressed;
    WidgetId touch_target;   // the touch's pressed widget while it is only touching down
    bool touching = false;   // a touch gesture other than a plain press runs
    bool suppressed = false; // hover feedback is off: every pointer state answers 0

    bool operator==(const InteractionSnapshot&) const = default;

    // A removed widget leaves no reference behind.
    void forget(WidgetId id) {
        for (WidgetId* ref : {&hovered, &pressed, &touch_target})
            if (*ref == id) *ref = WidgetId::none();
    }
};

}  // namespace vorla
