#pragma once
// Line sizes of a laid-out text: one item per paragraph (its widest visual line and its
// number of visual lines) grouped into blocks of at most 512 with their count sums and
// largest extents, so that totals over many paragraphs step over whole blocks and an edit
// touches one block (and a small neighbour it merges with), however long the text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorla-ui/ui/paragraph_ranges.hpp"

namespace vorla {

namespace text {
class TextBuffer;
}  // namespace text

struct LineSizeItem {
    float extent = 0;  // the line's largest glyph extent; 0 for a line that is not text
    std::uint32_t count = 0;
};

struct LineSizeBlock {
    std::vector<LineSizeItem> items;
    std::uint64_t count_sum = 0;
    float max_extent = 0;
};

// Visual lines and the widest of them over the paragraphs that are not hidden.
struct VisibleTotals {
    std::uint64_t lines = 0;
    float widest = 0;
};

struct LineSizes {
    static constexpr std::size_t kBlockItems = 512;
    // A block left smaller than this by an update takes in the block after it.
    static constexpr std::size_t kMergeBelow = 256;

    std::vector<LineSizeBlock> blocks;  // in paragraph order
    std::uint64_t total = 0;            // paragraphs

    // Groups the items, taken over, into blocks in line order: up to 512 items make one
    // block that keeps the given list itself.
    static std::vector<LineSizeBlock> group_blocks(std::vector<LineSizeItem>&& items);

    // The item of one paragraph of the buffer: its widest laid-out row and its row count,
    // (0, 0) while it has no current layout.
    static LineSizeItem item_of(const text::TextBuffer& buffer, std::size_t paragraph);
    // One item per paragraph of the buffer.
    static LineSizes row_extents(const text::TextBuffer& buffer);

    // Follows a paragraph update: the buffer already holds every range of the list, whose
    // new paragraphs are measured from it.
    void measure(const text::TextBuffer& buffer, std::span<const ChangedRange> ranges);

    // The totals over the paragraphs outside the hidden ranges (sorted, not overlapping).
    VisibleTotals visible_totals(std::span<const HiddenRange> hidden) const;
    // The visual lines of the paragraphs [first, end) outside the hidden ranges, stepping over
    // whole blocks by their sums.
    std::uint64_t visible_rows(std::span<const HiddenRange> hidden, std::size_t first,
                               std::size_t end) const;
    // The same within block b, which starts at paragraph `start`, from paragraph lo on.
    std::uint64_t block_visible_rows(std::size_t b, std::size_t start, std::size_t lo,
                                     std::span<const HiddenRange> hidden) const;

  private:
    // Kept between updates.
    std::vector<LineSizeItem> fresh_;
    std::vector<LineSizeItem> taken_;
};

}  // namespace vorla
