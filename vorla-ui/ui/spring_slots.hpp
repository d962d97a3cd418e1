#pragma once
// SpringSlots: a per-widget table of animated lengths that never show below 0, such as the
// displayed height of a widget that grows or collapses. The layout pass sets targets; the
// per-frame advance writes the current values and drops what finished.

#include <optional>
#include <vector>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct SpringSlot {
    Animation animation;
    float current = 0.0f;    // max(value, 0), written by the advance
    bool shrinking = false;  // the current value is above the target
};

class SpringSlots {
  public:
    // Animates the widget's length toward `to`: a new entry starts from `from`, an existing
    // one is redirected from where it is. Without a motion the entry goes (the length jumps)
    // and the answer is false.
    bool advance(WidgetId id, float from, float to, const std::optional<Motion>& motion,
                 Instant now);

    // Re-bases a running entry toward `to` so that its shown value goes on smoothly; false
    // without one.
    bool redirect(WidgetId id, float to, Instant now);

    // Brings every entry to `now`: entries whose widget is gone (`live(id)` false) or whose
    // animation finished are vacated.
    template <class Live>
    void step(Instant now, Live&& live) {
        table_.retain([&](WidgetId id, SpringSlot& slot) {
            if (!live(id) || slot.animation.finished_at(now)) return false;
            const float value = slot.animation.value_at(now);
            slot.current = value > 0.0f ? value : 0.0f;  // a NaN gives 0
            return true;
        });
    }

    const SpringSlot* find(WidgetId id) const { return table_.find(id); }
    std::optional<float> current(WidgetId id) const {
        const SpringSlot* slot = table_.find(id);
        return slot ? std::optional<float>(slot->current) : std::nullopt;
    }
    void vacate(WidgetId id) { table_.vacate(id); }
    void clear() { table_.clear(); }
    std::size_t live_count() const { return table_.live_count(); }

  private:
    SideTable<SpringSlot> table_;
};

// One running point animation of a per-widget table: its widget, its value now and whether it
// finished.
struct PointAnimationValue {
    WidgetId id;
    Point value;
    bool finished = false;
};

// The running entries of a table of point animations (idle ones are free), in slot order,
// into `out` (emptied first). The table is not changed.
void point_animations(const SideTable<Animation2>& table, Instant now,
                      std::vector<PointAnimationValue>& out);

}  // namespace vorla
