#pragma once
// ChildRanges: per container slot, whether the container's children follow each other along
// y (vertical) or x in their painted bounds, so that painting and hit testing find the
// children that meet a viewport by two binary searches. The painted-bounds walk of each full
// layout pass writes the entries, only for containers with more than 7 children. Any build
// call may move children, so building marks every entry invalid; moving one widget
// invalidates the entries up to its nearest clipping ancestor.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct ChildRanges {
    struct Entry {
        bool valid = false;
        bool vertical = false;
        std::uint32_t generation = 0;
    };

    std::vector<Entry> entries;  // by widget slot
    std::size_t valid = 0;

    // Every entry but slot 0's becomes invalid; nothing to do while none is valid.
    void invalidate_all() {
        if (valid == 0) return;
        for (std::size_t slot = 1; slot < entries.size(); ++slot)
            if (entries[slot].valid) {
                entries[slot].valid = false;
                --valid;
            }
    }

    // The entry of `id`, or null when its slot has no valid entry of that generation.
    const Entry* find(WidgetId id) const {
        if (id.slot >= entries.size()) return nullptr;
        const Entry& entry = entries[id.slot];
        return entry.valid && entry.generation == id.generation ? &entry : nullptr;
    }

    void set(WidgetId id, bool vertical) {
        if (id.slot >= entries.size()) entries.resize(std::size_t{id.slot} + 1);
        Entry& entry = entries[id.slot];
        if (!entry.valid) ++valid;
        entry = Entry{true, vertical, id.generation};
    }

    void invalidate(WidgetId id) {
        if (!find(id)) return;
        entries[id.slot].valid = false;
        --valid;
    }
};

}  // namespace vorla
