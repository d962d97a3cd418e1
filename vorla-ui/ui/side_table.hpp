#pragma once
// SideTable: per-widget state that only some widgets have, in a list indexed by the widget's
// slot. An entry counts only for the handle whose generation it carries, so entries of a
// removed widget read as absent for the next widget in the slot until that one makes its own.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

template <class T>
class SideTable {
  public:
    // The entry of `id`, or null when the slot has none of this widget's generation.
    T* find(WidgetId id) {
        if (id.slot >= entries_.size()) return nullptr;
        Entry& entry = entries_[id.slot];
        return entry.value && entry.generation == id.generation ? &*entry.value : nullptr;
    }
    const T* find(WidgetId id) const { return const_cast<SideTable*>(this)->find(id); }

    bool contains(WidgetId id) const { return find(id) != nullptr; }

    // The entry of `id`, made when missing. An entry of an older widget in the slot is
    // released and replaced. A handle older than the entry it finds, or the null slot, is a
    // broken invariant of the caller.
    T& entry(WidgetId id) {
        if (id.slot == WidgetId::null_slot) broken_invariant("a live widget");
        if (id.slot >= entries_.size()) entries_.resize(std::size_t{id.slot} + 1);
        Entry& entry = entries_[id.slot];
        if (entry.value) {
            const auto age = static_cast<std::int32_t>(id.generation - entry.generation);
            if (age < 0) broken_invariant("a live widget");
            if (age == 0) return *entry.value;
            entry.value.reset();
        } else {
            ++live_;
        }
        entry.generation = id.generation | 1u;
        return entry.value.emplace();
    }

    // Vacates the entry when it is `id`'s own; answers whether it was.
    bool vacate(WidgetId id) {
        if (!find(id)) return false;
        entries_[id.slot].value.reset();
        --live_;
        return true;
    }

    // Calls keep(id, value) for every entry and vacates those for which it answers false.
    template <class F>
    void retain(F&& keep) {
        for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
            Entry& entry = entries_[slot];
            if (!entry.value) continue;
            const WidgetId id{entry.generation, static_cast<std::uint32_t>(slot)};
            if (!keep(id, *entry.value)) {
                entry.value.reset();
                --live_;
            }
        }
    }

    template <class F>
    void for_each(F&& visit) {
        for (std::size_t slot = 0; slot < entries_.size(); ++slot)
            if (entries_[slot].value)
                visit(WidgetId{entries_[slot].generation, static_cast<std::uint32_t>(slot)},
                      *entries_[slot].value);
    }
    template <class F>
    void for_each(F&& visit) const {
        for (std::size_t slot = 0; slot < entries_.size(); ++slot)
            if (entries_[slot].value)
                visit(WidgetId{entries_[slot].generation, static_cast<std::uint32_t>(slot)},
                      std::as_const(*entries_[slot].value));
    }

    std::size_t live_count() const { return live_; }
    // The length of the list, vacant entries included.
    std::size_t size() const { return entries_.size(); }

    void clear() {
        entries_.clear();
        live_ = 0;
    }

  private:
    struct Entry {
        std::uint32_t generation = 0;
        std::optional<T> value;  // none while vacant
    };

    std::vector<Entry> entries_;
    std::size_t live_ = 0;
};

}  // namespace vorla
