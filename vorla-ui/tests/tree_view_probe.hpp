#pragma once
// TreeViewProbe: how tests and benchmarks reach a tree view's own state, to set up a case
// (ids expanded without the rows recorded as a toggle, a current item without its sync) or
// to look at what an operation left (the pending toggle, the list's rows, a drag). It hands
// out the fields as they are; nothing in the program uses it.

#include <cstdint>
#include <optional>
#include <set>

#include "vorla-ui/widgets/tree_view.hpp"

namespace vorla {

struct TreeViewProbe {
    TreeView& tree;

    std::optional<std::uint64_t>& current_item() { return tree.current_item_; }
    VirtualList& list() { return tree.list_; }
    bool& dragging() { return tree.dragging_; }
    ItemIdSet& expanded() { return tree.expanded_; }
    ItemIdSet& requested() { return tree.requested_; }
    ItemIdSet& vanished_requests() { return tree.vanished_requests_; }
    std::set<std::uint64_t>& selected_ids() { return tree.selected_ids_; }
    std::uint64_t& last_toggle_token() { return tree.last_toggle_token_; }
    std::uint64_t& rows_added() { return tree.rows_added_; }
    TreeView::Toggle& last_toggle() { return tree.last_toggle_; }
};

}  // namespace vorla
