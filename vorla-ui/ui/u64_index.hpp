#pragma once
// U64Index: a hash map from u64 keys to u32 values in one flat array (open addressing, linear
// probing). The rebuild and removal fill maps and sets of thousands of widgets per call:
// this one allocates only when it grows, and clearing it is one counter step (each cell
// carries the epoch it was written in), so it keeps its room from one frame to the next.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorla {

class U64Index {
  public:
    std::uint32_t* find(std::uint64_t key);
    const std::uint32_t* find(std::uint64_t key) const {
        return const_cast<U64Index*>(this)->find(key);
    }
    // The value under `key`, stored as `value` when the key is new; whether it was new.
    std::pair<std::uint32_t*, bool> try_emplace(std::uint64_t key, std::uint32_t value);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Forgets every entry and keeps the room.
    void clear();

  private:
    struct Cell {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
        std::uint32_t epoch = 0;  // the cell is in use while this is the index's epoch
    };

    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void grow();

    std::vector<Cell> cells_;
    std::size_t size_ = 0;
    int shift_ = 63;
    std::uint32_t epoch_ = 1;
};

}  // namespace vorla
