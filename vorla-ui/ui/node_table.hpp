#pragma once
// NodeTable: the Ui's slot table of widget nodes. Each slot carries a generation: odd while a
// widget lives in it, even while it is vacant. Slot 0 never holds a widget, so the first
// widget of a Ui is WidgetId(1v1). Freed slots are reused last in, first out.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct WidgetNode;

class NodeTable {
  public:
    NodeTable();
    ~NodeTable();
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    // One bounds test and one comparison. Subtracting 1 first makes slot 0 (and the null
    // slot) fall outside the bounds, so no handle of slot 0 is ever live.
    bool contains(WidgetId id) const {
        return id.slot - 1u < generations_.size() - 1u && generations_[id.slot] == id.generation;
    }

    // The widget living in the slot, whatever its generation.
    std::optional<WidgetId> live_at(std::uint32_t slot) const {
        if (slot - 1u >= generations_.size() - 1u || !nodes_[slot]) return std::nullopt;
        return WidgetId{generations_[slot], slot};
    }

    // Only for a live handle.
    WidgetNode& at(WidgetId id) { return *nodes_[id.slot]; }
    const WidgetNode& at(WidgetId id) const { return *nodes_[id.slot]; }

    // Stores the node in the most recently freed slot, with its generation's lowest bit set,
    // or in a new slot of generation 1.
    WidgetId insert(std::unique_ptr<WidgetNode> node);

    // The handle that the next insert will answer.
    WidgetId next_id() const {
        if (free_.empty()) return WidgetId{1, static_cast<std::uint32_t>(generations_.size())};
        return WidgetId{generations_[free_.back()] | 1u, free_.back()};
    }

    // Vacates a live widget's slot: raises its generation by one, puts it on the free list
    // and releases the node.
    void free(WidgetId id);

    std::uint32_t live_count() const { return live_; }
    // Live password fields (WidgetNode::secret): counted as they are inserted or become one,
    // until they are freed.
    std::uint32_t secret_count() const { return secret_; }
    // Counts a live node whose secret flag was just set.
    void count_new_secret() { ++secret_; }
    // Slots in the table, slot 0 included.
    std::size_t slot_count() const { return generations_.size(); }

    // Visits every live widget.
    template <class F>
    void for_each_live(F&& visit) {
        for (std::size_t slot = 1; slot < nodes_.size(); ++slot)
            if (nodes_[slot])
                visit(WidgetId{generations_[slot], static_cast<std::uint32_t>(slot)},
                      *nodes_[slot]);
    }

  private:
    std::vector<std::uint32_t> generations_;
    std::vector<std::unique_ptr<WidgetNode>> nodes_;
    std::vector<std::uint32_t> free_;  // the last freed slot at the back
    std::uint32_t live_ = 0;
    std::uint32_t secret_ = 0;
};

}  // namespace vorla
