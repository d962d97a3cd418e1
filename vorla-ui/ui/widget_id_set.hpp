#pragma once
// WidgetIdSet: a hash set of widget handles in one flat array (open addressing, linear
// probing), so that the rebuild and removal, which fill sets of thousands of widgets per
// call, allocate once per growth instead of once per member. Clearing keeps the room.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

class WidgetIdSet {
  public:
    // Answers whether the handle was new. None is never a member.
    bool insert(WidgetId id);
    bool contains(WidgetId id) const;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear();
    // Room for `count` members without growing.
    void reserve(std::size_t count);

  private:
    static std::uint64_t bits(WidgetId id) { return std::uint64_t{id.generation} << 32 | id.slot; }
    std::size_t home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void rehash(std::size_t capacity);

    std::vector<std::uint64_t> cells_;  // 0 marks an empty cell: no live handle has generation 0
    std::size_t size_ = 0;
    int shift_ = 64;
};

}  // namespace vorla
