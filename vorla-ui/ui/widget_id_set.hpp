#pragma once
// WidgetIdSet: a set of widget handles over a U64Index, for the rebuild's sets of thousands
// of widgets per call.

#include <cstddef>
#include <cstdint>

#include "vorla-ui/ui/u64_index.hpp"
#include "vorla-ui/widget_id.hpp"

namespace vorla {

class WidgetIdSet {
  public:
    // Answers whether the handle was new.
    bool insert(WidgetId id) { return index_.try_emplace(bits(id), 0).second; }
    bool contains(WidgetId id) const { return index_.find(bits(id)) != nullptr; }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    void clear() { index_.clear(); }

  private:
    static std::uint64_t bits(WidgetId id) { return std::uint64_t{id.generation} << 32 | id.slot; }

    U64Index index_;
};

}  // namespace vorla
