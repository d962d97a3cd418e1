/*
 * Hands out widget slots and takes them back. A slot's generation turns odd on insert and even on
 * free, so a handle kept from before the free no longer matches. Freed slots are used up before
 * the two parallel vectors grow, and the live and secret counts follow both calls.
 */
#include "vorla-ui/ui/node_table.hpp"

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

NodeTable::NodeTable() : generations_{0}, nodes_(1) {}

NodeTable::~NodeTable() {
    for (auto& node : nodes_)
        if (node) node->release();
}

WidgetId NodeTable::insert(std::unique_ptr<WidgetNode> node) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        // A vacant slot's generation is even, so setting the lowest bit raises it by one: 2
        // becomes 3.
        generations_[slot] |= 1u;
    } else {
        ensure(generations_.size() < WidgetId::null_slot,
               "a Ui holds fewer than 4294967295 widget slots");
        slot = static_cast<std::uint32_t>(generations_.size());
        generations_.push_back(1);
        nodes_.emplace_back();
    }
    if (node->secret) ++secret_;
    nodes_[slot] = std::move(node);
    ++live_;
    return WidgetId{generations_[slot], slot};
}

void NodeTable::free(WidgetId id) {
    ++generations_[id.slot];
    free_.push_back(id.slot);
    --live_;
    // Must come before the reset below, which destroys the node that holds the flag.
    if (nodes_[id.slot]->secret) --secret_;
    // The node's destructor wipes a secret node's texts before anything else goes.
    nodes_[id.slot].reset();
}

}  // namespace vorla
