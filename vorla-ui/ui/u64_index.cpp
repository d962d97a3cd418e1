/*
 * Looks up, inserts and rehashes by walking forward from a key's home cell, wrapping at the end,
 * until the key or a cell of another epoch turns up. Keeping the table at most half full
 * guarantees such a cell, so the walks end.
 */
#include "vorla-ui/ui/u64_index.hpp"

#include <bit>

namespace vorla {

std::uint32_t* U64Index::find(std::uint64_t key) {
    // Before the first growth there is no cell to probe.
    if (size_ == 0) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        Cell& cell = cells_[at];
        if (cell.epoch != epoch_) return nullptr;
        if (cell.key == key) return &cell.value;
    }
}

std::pair<std::uint32_t*, bool> U64Index::try_emplace(std::uint64_t key, std::uint32_t value) {
    // Tested before the lookup: with 8 entries in 16 cells even a key already present doubles the
    // table (18 > 16), and value pointers handed out earlier dangle.
    if ((size_ + 1) * 2 > cells_.size()) grow();
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = home(key);; at = (at + 1) & mask) {
        Cell& cell = cells_[at];
        if (cell.epoch != epoch_) {
            cell = Cell{key, value, epoch_};
            ++size_;
            return {&cell.value, true};
        }
        if (cell.key == key) return {&cell.value, false};
    }
}

void U64Index::clear() {
    size_ = 0;
    if (++epoch_ != 0) return;
    // Once in four billion clears: cells of an old epoch could read as current again.
    for (Cell& cell : cells_)
        cell.epoch = 0;
    epoch_ = 1;
}

void U64Index::grow() {
    const std::size_t capacity = cells_.empty() ? 16 : cells_.size() * 2;
    std::vector<Cell> old(capacity);
    old.swap(cells_);
    // 16 cells give a shift of 60, which leaves the product's top four bits, 0 to 15.
    shift_ = 64 - std::countr_zero(capacity);
    const std::size_t mask = capacity - 1;
    for (const Cell& cell : old) {
        if (cell.epoch != epoch_) continue;
        std::size_t at = home(cell.key);
        while (cells_[at].epoch == epoch_)
            at = (at + 1) & mask;
        cells_[at] = cell;
    }
}

}  // namespace vorla
