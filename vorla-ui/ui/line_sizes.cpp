/*
 * Keeps the visual line count and widest extent of each paragraph in blocks that carry their own
 * sums, so that totals over a long text need not visit every paragraph. row_extents builds the
 * blocks from a text buffer, and measure patches the ones an edit touches. The visible_* queries
 * walk the blocks in order and take out hidden paragraphs; they rely on hidden ranges being sorted
 * and disjoint. Paragraph numbers are not stored, so each walk adds up block sizes to find where a
 * block starts.
 */
#include "vorla-ui/ui/line_sizes.hpp"

#include <algorithm>

#include "vorla-ui/text/text_buffer.hpp"

namespace vorla {

namespace {

void total_of(LineSizeBlock& block) {
    // Computed afresh from the items, so it has to run after every change to them; the queries
    // trust these sums.
    block.count_sum = 0;
    block.max_extent = 0;
    for (const auto& item : block.items) {
        block.count_sum += item.count;
        // Not-a-number extents never compare greater, so they are skipped.
        if (item.extent > block.max_extent) block.max_extent = item.extent;
    }
}

// The visual lines of items [from, to) of a block.
std::uint64_t rows_of(const LineSizeBlock& block, std::size_t from, std::size_t to) {
    // A whole block answers from its sum; only a partial range is added up item by item.
    if (from == 0 && to == block.items.size()) return block.count_sum;
    std::uint64_t rows = 0;
    for (std::size_t i = from; i < to; ++i) rows += block.items[i].count;
    return rows;
}

// Visible lines of the paragraphs [lo, hi) of a block starting at `start`: all of them less
// those of the hidden ranges (disjoint) that reach into it.
std::uint64_t visible_in(const LineSizeBlock& block, std::size_t start, std::size_t lo, std::size_t hi,
                         std::span<const HiddenRange> hidden) {
    std::uint64_t rows = rows_of(block, lo - start, hi - start);
    // Skips ranges that end at or before lo by binary search, which needs them in ascending order.
    auto k = std::partition_point(hidden.begin(), hidden.end(),
                                  [&](const HiddenRange& range) { return range.end <= lo; });
    for (; k != hidden.end() && k->first < hi; ++k) {
        // Cuts the range to the part inside [lo, hi): for a block starting at 100 and a hidden
        // range of 95 to 103, items 0 to 3 (end excluded) are subtracted. Overlapping ranges would
        // subtract lines twice and could wrap the unsigned count.
        const std::size_t a = std::max(k->first, lo);
        const std::size_t b = std::min(k->end, hi);
        if (a < b) rows -= rows_of(block, a - start, b - start);
    }
    return rows;
}

void widen(float& widest, float extent) {
    if (extent > widest) widest = extent;
}

}  // namespace

std::vector<LineSizeBlock> LineSizes::group_blocks(std::vector<LineSizeItem>&& items) {
    std::vector<LineSizeItem> given = std::move(items);
    std::vector<LineSizeBlock> blocks;
    // Empty input gives no block at all, so no empty block enters the list.
    if (given.empty()) return blocks;
    if (given.size() <= kBlockItems) {
        blocks.emplace_back();
        blocks.back().items = std::move(given);
        total_of(blocks.back());
        return blocks;
    }
    // Rounds up: at 4 items a block, 10 items reserve 3 blocks, filled with 4, 4 and 2.
    blocks.reserve((given.size() + kBlockItems - 1) / kBlockItems);
    for (std::size_t start = 0; start < given.size(); start += kBlockItems) {
        std::size_t end = std::min(given.size(), start + kBlockItems);
        LineSizeBlock block;
        block.items.assign(given.begin() + std::ptrdiff_t(start),
                           given.begin() + std::ptrdiff_t(end));
        total_of(block);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

LineSizeItem LineSizes::item_of(const text::TextBuffer& buffer, std::size_t paragraph) {
    const auto& lines = buffer.lines();
    // A paragraph past the end or not yet laid out gets a default item, which keeps one item per
    // paragraph.
    if (paragraph >= lines.size()) return {};
    const std::vector<text::LayoutLine>* rows = lines[paragraph].layout();
    if (!rows) return {};
    LineSizeItem item;
    for (const text::LayoutLine& row : *rows)
        widen(item.extent, row.width);
    item.count = static_cast<std::uint32_t>(rows->size());
    return item;
}

LineSizes LineSizes::row_extents(const text::TextBuffer& buffer) {
    const std::size_t count = buffer.lines().size();
    std::vector<LineSizeItem> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(item_of(buffer, i));
    LineSizes sizes;
    sizes.blocks = group_blocks(std::move(items));
    sizes.total = count;
    return sizes;
}

// Ranges are applied in order, each to the list as the earlier ones left it, so their positions
// must be given in that sense. fresh_ and taken_ are working storage kept between calls.
void LineSizes::measure(const text::TextBuffer& buffer, std::span<const ChangedRange> ranges) {
    std::vector<LineSizeItem>& fresh = fresh_;
    std::vector<LineSizeItem>& taken = taken_;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const ChangedRange& range = ranges[r];
        // The new paragraphs, read where they stand once every range is in the buffer; a
        // later range that replaces them again measures them itself.
        fresh.clear();
        // Without a settled position the paragraphs get default items, which keep the count right
        // for the ranges that follow.
        const std::optional<std::size_t> settled = settled_first(ranges, r);
        for (std::size_t i = 0; i < range.inserted; ++i)
            fresh.push_back(settled ? item_of(buffer, *settled + i) : LineSizeItem{});

        if (blocks.empty()) {
            total = fresh.size();
            blocks = group_blocks(std::vector<LineSizeItem>(fresh));
            continue;
        }

        // Out-of-range positions are pulled in: with a total of 10, a range of 12 to 15 becomes an
        // append at 10. An end before first becomes an empty range.
        const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(range.first, total));
        const std::size_t end =
            static_cast<std::size_t>(std::clamp<std::uint64_t>(range.end, first, total));
        // The block holding the first paragraph (the last block for an append), then the
        // blocks up to the one holding the end of the replaced paragraphs.
        std::size_t block = 0;
        std::size_t base = 0;
        while (block + 1 < blocks.size() && base + blocks[block].items.size() <= first) {
            base += blocks[block].items.size();
            ++block;
        }
        std::size_t last = block;
        std::size_t reach = base + blocks[block].items.size();
        while (last + 1 < blocks.size() && reach < end) {
            ++last;
            reach += blocks[last].items.size();
        }

        // Example: blocks of 4, 4 and 2 with paragraphs 5 to 9 (end excluded) replaced. The walk
        // gives block 1, base 4 and last 2, so 6 items are taken, those at 1 to 5 are erased, and
        // the fresh ones go in at 1.
        taken.clear();
        for (std::size_t b = block; b <= last; ++b)
            taken.insert(taken.end(), blocks[b].items.begin(), blocks[b].items.end());
        taken.erase(taken.begin() + std::ptrdiff_t(first - base),
                    taken.begin() + std::ptrdiff_t(end - base));
        taken.insert(taken.begin() + std::ptrdiff_t(first - base), fresh.begin(), fresh.end());
        // A small remainder absorbs the following block, so that repeated deletions do not leave a
        // trail of tiny blocks.
        if (taken.size() < kMergeBelow && last + 1 < blocks.size()) {
            ++last;
            taken.insert(taken.end(), blocks[last].items.begin(), blocks[last].items.end());
        }

        if (!taken.empty() && taken.size() <= kBlockItems) {
            // The common case: the taken paragraphs fit one block, which keeps its storage.
            blocks[block].items.assign(taken.begin(), taken.end());
            total_of(blocks[block]);
            blocks.erase(blocks.begin() + std::ptrdiff_t(block + 1),
                         blocks.begin() + std::ptrdiff_t(last + 1));
        } else {
            // Reached when the items exceed one block or none are left; in the latter case `cut`
            // is empty and the old blocks simply vanish. Passing a copy lets taken_ keep its
            // storage.
            std::vector<LineSizeBlock> cut = group_blocks(std::vector<LineSizeItem>(taken));
            blocks.erase(blocks.begin() + std::ptrdiff_t(block),
                         blocks.begin() + std::ptrdiff_t(last + 1));
            blocks.insert(blocks.begin() + std::ptrdiff_t(block),
                          std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
        }
        // Replacing 4 of 10 paragraphs with 3 leaves 9.
        total = total + fresh.size() - (end - first);
    }
}

VisibleTotals LineSizes::visible_totals(std::span<const HiddenRange> hidden) const {
    VisibleTotals totals;
    std::size_t h = 0;
    std::size_t start = 0;
    for (const LineSizeBlock& block : blocks) {
        const std::size_t end = start + block.items.size();
        // h only moves forward, as ranges that end before this block cannot touch later ones.
        while (h < hidden.size() && hidden[h].end <= start)
            ++h;
        // A block no range touches adds its sums, and one inside a single range adds nothing. Any
        // other is walked item by item.
        if (h == hidden.size() || hidden[h].first >= end) {
            totals.lines += block.count_sum;
            widen(totals.widest, block.max_extent);
        } else if (!(hidden[h].first <= start && hidden[h].end >= end)) {
            // A separate cursor, so h still points at a range that may reach into the next block.
            std::size_t k = h;
            for (std::size_t i = 0; i < block.items.size(); ++i) {
                const std::size_t paragraph = start + i;
                while (k < hidden.size() && hidden[k].end <= paragraph)
                    ++k;
                if (k < hidden.size() && hidden[k].first <= paragraph) continue;
                totals.lines += block.items[i].count;
                widen(totals.widest, block.items[i].extent);
            }
        }
        start = end;
    }
    return totals;
}

std::uint64_t LineSizes::visible_rows(std::span<const HiddenRange> hidden, std::size_t first,
                                      std::size_t end) const {
    std::uint64_t rows = 0;
    std::size_t start = 0;
    for (const LineSizeBlock& block : blocks) {
        const std::size_t stop = start + block.items.size();
        // Later blocks start farther on still, so none of them can hold a paragraph before `end`.
        if (start >= end) break;
        if (stop > first) rows += visible_in(block, start, std::max(start, first), std::min(stop, end), hidden);
        start = stop;
    }
    return rows;
}

std::uint64_t LineSizes::block_visible_rows(std::size_t b, std::size_t start, std::size_t lo,
                                            std::span<const HiddenRange> hidden) const {
    const LineSizeBlock& block = blocks[b];
    // `start` must be the number of the block's first paragraph, as it is not checked here. A lo
    // before the block counts all of it, and one past its end gives 0.
    return visible_in(block, start, std::max(start, lo), start + block.items.size(), hidden);
}

}  // namespace vorla
