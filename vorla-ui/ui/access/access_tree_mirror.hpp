#pragma once
// AccessTreeMirror: the copy of the accessibility tree a screen-reader bridge keeps, fed the
// Ui's tree updates. An update names only nodes that are new or changed, so the mirror keeps
// the rest; nodes no longer reachable from the root are dropped after each update. It answers
// what a bridge is asked: a node, its parent and place among its siblings, the focus, and a
// node's rectangle in window coordinates (every transform on the way down composed).

#include <cstddef>
#include <optional>
#include <unordered_map>

#include "vorla-ui/ui/access/tree_update.hpp"

namespace vorla {

class AccessTreeMirror {
  public:
    void apply(const TreeUpdate& update);

    const AccessNode* node(AccessNodeId id) const;
    std::optional<AccessNodeId> parent(AccessNodeId id) const;
    // The node's index in its parent's children; none for the root and unknown nodes.
    std::optional<std::size_t> index_in_parent(AccessNodeId id) const;
    AccessNodeId focus() const { return focus_; }
    const std::optional<TreeData>& tree_data() const { return tree_; }
    // The node's bounds under its own and its ancestors' transforms; none without bounds.
    std::optional<AccessRect> window_rect(AccessNodeId id) const;
    const std::unordered_map<AccessNodeId, AccessNode>& nodes() const { return nodes_; }

  private:
    void drop_unreachable();

    std::unordered_map<AccessNodeId, AccessNode> nodes_;
    std::unordered_map<AccessNodeId, AccessNodeId> parents_;
    std::optional<TreeData> tree_;
    AccessNodeId focus_ = 0;
};

}  // namespace vorla
