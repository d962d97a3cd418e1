#pragma once
// Line size blocks: the per-line size items of a laid-out text grouped into blocks of 512
// with their count sums and largest extents, so questions over ranges of lines can step
// over whole blocks.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorla {

struct LineSizeItem {
    float extent = 0;  // the line's largest glyph extent; 0 for a line that is not text
    std::uint32_t count = 0;
};

struct LineSizeBlock {
    std::vector<LineSizeItem> items;
    std::uint64_t count_sum = 0;
    float max_extent = 0;
};

struct LineSizes {
    static constexpr std::size_t kBlockItems = 512;

    // Groups the items, taken over, into blocks in line order: up to 512 items make one
    // block that keeps the given list itself.
    static std::vector<LineSizeBlock> group_blocks(std::vector<LineSizeItem>&& items);
};

}  // namespace vorla
