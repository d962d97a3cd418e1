/*
 * Stores widget handles as 64-bit keys in one array, stepping from a key's home cell, with
 * wrap-around, to a match or to a zero cell, which means free. insert grows the array before it
 * probes, so at least half the cells are free and the probe loops end. Capacities are powers of
 * two, as the index mask requires.
 */
#include "vorla-ui/ui/widget_id_set.hpp"

#include <algorithm>
#include <bit>

#include "vorla-ui/invariant.hpp"

namespace vorla {

bool WidgetIdSet::insert(WidgetId id) {
    ensure(!id.is_none(), "a widget set holds widgets, never none");
    if ((size_ + 1) * 2 > cells_.size()) rehash(std::max<std::size_t>(16, cells_.size() * 2));
    const std::uint64_t key = bits(id);
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        if (cells_[at] == key) return false;
        if (cells_[at] == 0) {
            cells_[at] = key;
            ++size_;
            return true;
        }
    }
}

bool WidgetIdSet::contains(WidgetId id) const {
    // The none test keeps a zero key from matching a free cell; the size test covers a table with
    // no cells yet, where the mask would wrap.
    if (size_ == 0 || id.is_none()) return false;
    const std::uint64_t key = bits(id);
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        if (cells_[at] == key) return true;
        if (cells_[at] == 0) return false;
    }
}

void WidgetIdSet::clear() {
    if (size_ == 0) return;
    std::fill(cells_.begin(), cells_.end(), 0);
    size_ = 0;
}

void WidgetIdSet::reserve(std::size_t count) {
    // Room for 100 handles asks for 200 cells, rounded up to 256.
    if (count * 2 > cells_.size()) rehash(std::bit_ceil(std::max<std::size_t>(16, count * 2)));
}

void WidgetIdSet::rehash(std::size_t capacity) {
    std::vector<std::uint64_t> old(capacity, 0);
    old.swap(cells_);
    shift_ = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (std::uint64_t key : old) {
        if (key == 0) continue;
        std::size_t at = home(key);
        while (cells_[at] != 0)
            at = (at + 1) & mask;
        cells_[at] = key;
    }
}

}  // namespace vorla
