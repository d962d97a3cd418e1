/*
 * Hands out the packer's bytes as read-only lists, copied either into a buffer of their own or
 * into a shared huge-page block.
 */
#include "storage/packed_timed_moves.hpp"

#include <new>

#include "storage/huge_pages.hpp"

namespace tarvolen {
namespace {

std::shared_ptr<char[]> new_block() {
    static_assert(TimedMovesPacker::block_size == huge_page_size);
    // Aligned to its own size, the block is exactly one huge page, so the advice covers it whole;
    // the deleter must pass the same alignment.
    constexpr std::align_val_t alignment{huge_page_size};
    auto* block = static_cast<char*>(::operator new(huge_page_size, alignment));
    advise_huge_pages(block, huge_page_size);
    return std::shared_ptr<char[]>(block, [](char* p) { ::operator delete(p, alignment); });
}

}  // namespace

PackedTimedMoves::PackedTimedMoves(std::span<const TimedMove> moves) {
    TimedMovesPacker packer;
    for (const TimedMove& move : moves) packer.push_back(move);
    *this = packer.list();
}

PackedTimedMoves TimedMovesPacker::list() const {
    if (bytes_.empty()) return {};
    std::shared_ptr<char[]> buffer = std::make_shared_for_overwrite<char[]>(bytes_.size());
    std::memcpy(buffer.get(), bytes_.data(), bytes_.size());
    const char* data = buffer.get();
    return PackedTimedMoves(std::move(buffer), data, static_cast<std::uint32_t>(bytes_.size()), size_);
}

PackedTimedMoves TimedMovesPacker::list_in_block() {
    if (bytes_.empty()) return {};
    if (bytes_.size() > block_size) return list();
    // block_used_ starts at block_size, so the first list gets here with no block yet. Replacing
    // block_ frees nothing that a list still shares.
    if (block_size - block_used_ < bytes_.size()) {
        block_ = new_block();
        block_used_ = 0;
    }
    char* at = block_.get() + block_used_;
    std::memcpy(at, bytes_.data(), bytes_.size());
    block_used_ += bytes_.size();
    return PackedTimedMoves(block_, at, static_cast<std::uint32_t>(bytes_.size()), size_);
}

}  // namespace tarvolen
