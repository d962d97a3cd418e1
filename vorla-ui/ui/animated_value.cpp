/*
 * Keeps one value record per key in a widget's hook list and moves it toward a target. tick and
 * animate look the record up through find, add it when absent, and set its target and animation;
 * the read functions look it up without changing it. While the animation is idle the value is
 * last_target, so clearing the animation puts the value exactly on its target. advance does that
 * once the end has passed, and tick does it too if it gets there first.
 */
#include "vorla-ui/ui/animated_value.hpp"

#include <fmt/format.h>

#include "vorla-ui/base/invariant.hpp"

namespace vorla {

namespace {

template <typename V>
constexpr const char* value_type_name();
template <>
constexpr const char* value_type_name<float>() {
    return "a number";
}
template <>
constexpr const char* value_type_name<Point>() {
    return "a point";
}

}  // namespace

// Answers remove_when_finished once the value is at rest and false while it still moves, so a
// record that tick follows stays in the list after its motion ends.
template <typename V>
bool BasicAnimatedValue<V>::advance(Instant now) {
    if (animation.idle()) return remove_when_finished;
    if (animation.finished_at(now)) {
        animation = {};
        return remove_when_finished;
    }
    return false;
}

template <typename V>
V BasicAnimatedValue<V>::current(Instant now) const {
    if (animation.idle() || animation.finished_at(now)) return last_target;
    return animation.value_at(now);
}

template <typename V>
BasicAnimatedValue<V>* BasicAnimatedValue<V>::find(HookList& list, WidgetId id,
                                                   std::uint64_t key) {
    for (HookEntry& entry : list) {
        if (entry.key != key) continue;
        // The list holds hooks of different types, so a matching key does not prove the value
        // type. A number and a point therefore cannot share a key within one widget.
        auto* record = dynamic_cast<BasicAnimatedValue*>(entry.hook.get());
        if (!record)
            broken_invariant(fmt::format("Ui::animate: slot {} of {} holds a value of another "
                                         "type than {}",
                                         key, to_string(id), value_type_name<V>()));
        return record;
    }
    return nullptr;
}

template <typename V>
V BasicAnimatedValue<V>::tick(HookList& list, WidgetId id, std::uint64_t key, V target,
                              const std::optional<Motion>& motion, Instant now) {
    BasicAnimatedValue* record = find(list, id, key);
    if (!record) {
        auto added = std::make_unique<BasicAnimatedValue>();
        added->last_target = target;
        list.push_back(HookEntry{key, std::move(added)});
        return target;
    }
    // animate may have set this flag on the same record. Left set, the record would go at the end
    // of its motion, and the next changed target would be taken as a first call and jump.
    record->remove_when_finished = false;
    // Compared with the previous target, not with the moving value, so repeating one target frame
    // after frame leaves a running motion alone.
    if (!same_value(target, record->last_target)) {
        if (!motion) {
            record->animation = {};
        } else if (record->animation.idle() || record->animation.finished_at(now)) {
            record->animation =
                BasicAnimation<V>::start(record->last_target, target, motion, now);
        } else {
            // Only the target and the time are handed over here; the motion given to this call is
            // used just for a fresh start.
            record->animation.redirect(target, now);
        }
        // Set after the start above, which needs the old target as its origin: going from 0 to 1,
        // the motion starts at 0 and only then does last_target become 1.
        record->last_target = target;
    }
    if (record->animation.idle()) return target;
    if (record->animation.finished_at(now)) {
        record->animation = {};
        return target;
    }
    return record->animation.value_at(now);
}

template <typename V>
void BasicAnimatedValue<V>::animate(HookList& list, WidgetId id, std::uint64_t key, V from, V to,
                                    const std::optional<Motion>& motion,
                                    bool remove_when_finished, Instant now) {
    V at = from;
    if (BasicAnimatedValue* record = find(list, id, key)) {
        // An existing record overrides `from`: if it stands at 0.4 on its way to 1, a call from 1
        // to 0 starts at 0.4, without a jump. This has to be read before last_target changes,
        // since at rest it is that field.
        at = record->current(now);
    } else {
        auto added = std::make_unique<BasicAnimatedValue>();
        added->last_target = from;
        added->remove_when_finished = remove_when_finished;
        list.push_back(HookEntry{key, std::move(added)});
    }
    BasicAnimatedValue* record = find(list, id, key);
    ensure(record != nullptr, "just found or added");
    record->last_target = to;
    record->remove_when_finished = remove_when_finished;
    // Without a motion, or when already at `to`, the animation stays idle and the value is `to` at
    // once. The record remains until advance reports its flag.
    record->animation = motion && !same_value(at, to)
                            ? BasicAnimation<V>::start(at, to, motion, now)
                            : BasicAnimation<V>{};
}

template <typename V>
V BasicAnimatedValue<V>::value_toward(HookList* list, WidgetId id, std::uint64_t key,
                                      V expected, Instant now) {
    if (!list) return expected;
    const BasicAnimatedValue* record = find(*list, id, key);
    if (!record || !(record->last_target == expected)) return expected;
    return record->current(now);
}

template <typename V>
std::optional<V> BasicAnimatedValue<V>::current(HookList* list, WidgetId id, std::uint64_t key,
                                                Instant now) {
    if (!list) return std::nullopt;
    const BasicAnimatedValue* record = find(*list, id, key);
    if (!record) return std::nullopt;
    return record->current(now);
}

// The member definitions are in this file, so another value type needs a line here, an extern
// declaration in the header and its own value_type_name, whose general form has no body.
template class BasicAnimatedValue<float>;
template class BasicAnimatedValue<Point>;

}  // namespace vorla
