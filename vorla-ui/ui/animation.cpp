// Animated values in widget slots, and the motion policy that decides how much a widget
// may move.

#include <cmath>
#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/style.hpp"
#include "vorla-ui/ui/animated_value.hpp"
#include "vorla-ui/ui/animation_slots.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

// Checks the widget itself and then each parent up to the root, so the flag on a container covers
// its whole subtree.
bool Ui::motion_off_for(WidgetId id) const {
    for (WidgetId at = id; !at.is_none();) {
        const WidgetNode& record = node(at);
        if (record.motion_off) return true;
        at = record.parent;
    }
    return false;
}

MotionPolicy Ui::motion_policy(WidgetId id) const {
    return MotionPolicy{theme_of(id).metrics.motion_fast, motion_.scale, motion_off_for(id),
                        motion_.reduce_motion};
}

void Ui::animate(WidgetId id, std::uint8_t slot, float from, float to,
                 const std::optional<Motion>& motion, bool allow_reduced) {
    // A widget not laid out yet has nothing on screen to move from.
    const std::optional<Motion> used =
        rect(id) ? Motion::for_widget(motion_policy(id), motion, allow_reduced) : std::nullopt;
    // slot_key sets bit 32, so slot 1 becomes 0x100000001 and cannot meet a 32-bit key of
    // animate_value in the same list. The `true` lets the record go once its motion has ended.
    AnimatedValue::animate(hooks().entry(id), id, slot_key(slot), from, to, used, true, now());
    mark_frame();
}

float Ui::animate_value(WidgetId id, std::uint32_t key, float target,
                        const std::optional<Motion>& motion, bool allow_reduced) {
    const std::optional<Motion> used = Motion::for_widget(motion_policy(id), motion, allow_reduced);
    return AnimatedValue::tick(hooks().entry(id), id, key, target, used, now());
}

// Checks that the widget still exists before animate_value reads its policy and asks for its hook
// entry.
float Ui::animate_number(WidgetId id, std::uint32_t key, float target,
                         const std::optional<Motion>& motion, bool allow_reduced) {
    if (!contains(id)) broken_invariant(fmt::format("Ui::animate: {} was removed", to_string(id)));
    return animate_value(id, key, target, motion, allow_reduced);
}

// Drops the record instead of finishing it, so the next animate on this slot starts from its own
// `from`.
void Ui::stop_animation(WidgetId id, std::uint8_t slot) {
    hooks().remove_keyed(id, slot_key(slot));
}

void Ui::animate_checked(WidgetId id, bool checked) {
    const WidgetNode& record = node(id);
    const Theme& theme = theme_of(id);
    // The opposite end serves as the origin only when the slot has no record; a quick second
    // toggle turns around from the value reached so far.
    const float from = checked ? 0.0f : 1.0f;
    const float to = checked ? 1.0f : 0.0f;
    const bool is_switch = record.is_switch;
    animate(id, check_amount_slot, from, to,
            Motion::timed(theme.metrics.motion_fast, Easing::cubic_out), true);
    if (is_switch)
        animate(id, switch_knob_slot, from, to,
                Motion::timed(theme.metrics.motion_normal, Easing::cubic_out), false);
}

void Ui::set_motion_scale(float scale) {
    // Written as a negated comparison so that NaN, for which each comparison is false, is refused
    // along with negative scales.
    if (!(scale >= 0.0f) || std::isinf(scale))
        broken_invariant(fmt::format(
            "Ui::set_motion_scale: the scale must be finite and not negative, got {}", scale));
    mark_frame();
    motion_.scale = scale;
    // Motions already under way got their policy from the earlier scale, so a scale of zero has to
    // settle them here as well as affect new ones.
    if (scale == 0.0f) settle_animations();
}

}  // namespace vorla
