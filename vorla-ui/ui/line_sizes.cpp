#include "vorla-ui/ui/line_sizes.hpp"

#include <algorithm>

namespace vorla {

namespace {
void total(LineSizeBlock& block) {
    block.count_sum = 0;
    block.max_extent = 0;
    for (const auto& item : block.items) {
        block.count_sum += item.count;
        // Not-a-number extents never compare greater, so they are skipped.
        if (item.extent > block.max_extent) block.max_extent = item.extent;
    }
}
}  // namespace

std::vector<LineSizeBlock> LineSizes::group_blocks(std::vector<LineSizeItem>&& items) {
    std::vector<LineSizeItem> given = std::move(items);
    std::vector<LineSizeBlock> blocks;
    if (given.empty()) return blocks;
    if (given.size() <= kBlockItems) {
        blocks.emplace_back();
        blocks.back().items = std::move(given);
        total(blocks.back());
        return blocks;
    }
    blocks.reserve((given.size() + kBlockItems - 1) / kBlockItems);
    for (std::size_t start = 0; start < given.size(); start += kBlockItems) {
        std::size_t end = std::min(given.size(), start + kBlockItems);
        LineSizeBlock block;
        block.items.assign(given.begin() + std::ptrdiff_t(start),
                           given.begin() + std::ptrdiff_t(end));
        total(block);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}  // namespace vorla
