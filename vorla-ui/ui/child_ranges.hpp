#pragma once
// ChildRanges: per container slot, the range of children that lie in view, cached so that
// hit testing and painting visit only those. Any build call may move children, so building
// marks every entry invalid.

#include <cstddef>
#include <vector>

namespace vorla {

struct ChildRanges {
    struct Entry {
        bool valid = false;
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
};

}  // namespace vorla
