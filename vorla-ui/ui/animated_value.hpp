#pragma once
// Animated values kept in a widget's hook list under a 64-bit key: a number or a point that
// follows a target with a motion, finished and released by the per-frame hook run.

#include <cstdint>
#include <optional>

#include "vorla-ui/anim/animation.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

// The key of `Ui::animate`'s slot; callers with keys of their own keep the upper half zero.
constexpr std::uint64_t slot_key(std::uint8_t slot) {
    return (std::uint64_t{1} << 32) | slot;
}

template <typename V>
class BasicAnimatedValue final : public WidgetHook {
  public:
    BasicAnimation<V> animation;
    V last_target{};  // also the value at rest while idle
    bool remove_when_finished = false;

    bool is_running() const override { return !animation.idle(); }
    bool advance(Instant now) override;
    void finish() override { animation = {}; }

    // The value now: the last target at rest or once finished, else the running value.
    V current(Instant now) const;

    // Follows `target`: the first call for a key answers the target unanimated; a changed
    // target starts afresh when the animation rests or finished, else redirects it in place.
    static V tick(HookList& list, WidgetId id, std::uint64_t key, V target,
                  const std::optional<Motion>& motion, Instant now);
    // Sets the target and restarts the motion from the current value (a missing record
    // starts at `from`).
    static void animate(HookList& list, WidgetId id, std::uint64_t key, V from, V to,
                        const std::optional<Motion>& motion, bool remove_when_finished,
                        Instant now);
    // The value while the record heads for `expected`, else `expected` itself.
    static V value_toward(HookList* list, WidgetId id, std::uint64_t key, V expected,
                          Instant now);
    // The record's value now, none without one.
    static std::optional<V> current(HookList* list, WidgetId id, std::uint64_t key,
                                    Instant now);
    // The record under `key`; one of another value type stops the program.
    static BasicAnimatedValue* find(HookList& list, WidgetId id, std::uint64_t key);
};

using AnimatedValue = BasicAnimatedValue<float>;
using AnimatedPoint = BasicAnimatedValue<Point>;

extern template class BasicAnimatedValue<float>;
extern template class BasicAnimatedValue<Point>;

}  // namespace vorla
