/*
 * Starts, redirects and drops the animated lengths of widgets, and samples tables of point
 * animations. The calls here only set targets; an entry's shown value follows when
 * SpringSlots::step runs.
 */
#include "vorla-ui/ui/spring_slots.hpp"

namespace vorla {

bool SpringSlots::advance(WidgetId id, float from, float to, const std::optional<Motion>& motion,
                          Instant now) {
    if (!motion) {
        table_.vacate(id);
        return false;
    }
    // An idle entry counts as missing: it falls through and is started afresh from `from`.
    if (SpringSlot* slot = table_.find(id); slot && !slot->animation.idle()) {
        // Compares the value last shown, not the old target: a length at 40 on its way to 80 that
        // is sent to 30 now shrinks.
        slot->shrinking = slot->current > to;
        slot->animation.redirect(to, now);
        return true;
    }
    SpringSlot& slot = table_.entry(id);
    slot.animation = Animation::start(from, to, motion, now);
    slot.current = from;
    slot.shrinking = from > to;
    return true;
}

bool SpringSlots::redirect(WidgetId id, float to, Instant now) {
    SpringSlot* slot = table_.find(id);
    if (!slot || slot->animation.idle()) return false;
    slot->shrinking = slot->current > to;
    slot->animation.redirect(to, now);
    return true;
}

void point_animations(const SideTable<Animation2>& table, Instant now,
                      std::vector<PointAnimationValue>& out) {
    out.clear();
    table.for_each([&](WidgetId id, const Animation2& animation) {
        if (animation.idle()) return;
        out.push_back({id, animation.value_at(now), animation.finished_at(now)});
    });
}

}  // namespace vorla
