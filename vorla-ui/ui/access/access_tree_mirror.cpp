// The bridge's copy of the tree: updates overwrite nodes by id, then one walk from the root
// keeps what is still reachable and records each node's parent.

#include "vorla-ui/ui/access/access_tree_mirror.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "vorla-ui/ui/access_ids.hpp"

namespace vorla {

namespace {

// Null when the node has no children property, which the walk below takes as a leaf.
const std::vector<AccessNodeId>* children_of(const AccessNode& node) {
    return node.get_as<std::vector<AccessNodeId>>(AccessProp::children);
}

using Affine = std::array<double, 6>;

// `outer` applied after `inner`.
Affine compose(const Affine& outer, const Affine& inner) {
    // Each transform maps x to a*x + c*y + e and y to b*x + d*y + f. Order matters: an outer scale
    // by 2 over an inner shift by 5 in x gives a shift of 10, while swapping the two leaves it at
    // 5.
    const auto& [a, b, c, d, e, f] = outer;
    return {a * inner[0] + c * inner[1],
            b * inner[0] + d * inner[1],
            a * inner[2] + c * inner[3],
            b * inner[2] + d * inner[3],
            a * inner[4] + c * inner[5] + e,
            b * inner[4] + d * inner[5] + f};
}

}  // namespace

void AccessTreeMirror::apply(const TreeUpdate& update) {
    if (update.tree) tree_ = update.tree;
    // The whole node is replaced, not merged, so a record has to carry every property the node
    // should still have.
    for (const AccessRecord& record : update.nodes) nodes_.insert_or_assign(record.id, record.node);
    focus_ = update.focus;
    // Pruning waits until all records are in, since a child may come before the parent that lists
    // it and would be dropped too early.
    drop_unreachable();
}

void AccessTreeMirror::drop_unreachable() {
    parents_.clear();
    std::unordered_map<AccessNodeId, AccessNode> kept;
    kept.reserve(nodes_.size());
    std::vector<AccessNodeId> stack;
    // Without a root nothing is pushed, so the mirror ends up empty.
    if (nodes_.contains(access_root_id)) stack.push_back(access_root_id);
    while (!stack.empty()) {
        const AccessNodeId id = stack.back();
        stack.pop_back();
        auto found = nodes_.find(id);
        if (found == nodes_.end() || kept.contains(id)) continue;
        // The first parent visited claims a child. If the root lists 2 and 3 and both list 5, the
        // stack pops 3 first, so 5 belongs to 3. One parent per node and none for the root mean
        // that following parents always ends.
        if (const std::vector<AccessNodeId>* children = children_of(found->second))
            for (AccessNodeId child : *children)
                if (nodes_.contains(child) && !parents_.contains(child) && child != access_root_id) {
                    parents_.emplace(child, id);
                    stack.push_back(child);
                }
        // Moved only now, because the children list read above belongs to this node.
        kept.emplace(id, std::move(found->second));
    }
    nodes_ = std::move(kept);
}

const AccessNode* AccessTreeMirror::node(AccessNodeId id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

std::optional<AccessNodeId> AccessTreeMirror::parent(AccessNodeId id) const {
    const auto found = parents_.find(id);
    if (found == parents_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> AccessTreeMirror::index_in_parent(AccessNodeId id) const {
    const std::optional<AccessNodeId> up = parent(id);
    if (!up) return std::nullopt;
    // A parent is recorded only for a kept node whose list names this id, so the lookup, the
    // dereference and the search all succeed.
    const std::vector<AccessNodeId>& siblings = *children_of(nodes_.at(*up));
    return static_cast<std::size_t>(std::ranges::find(siblings, id) - siblings.begin());
}

std::optional<AccessRect> AccessTreeMirror::window_rect(AccessNodeId id) const {
    const AccessNode* own = node(id);
    if (!own) return std::nullopt;
    const AccessRect* bounds = own->get_as<AccessRect>(AccessProp::bounds);
    if (!bounds) return std::nullopt;
    Affine total{1, 0, 0, 1, 0, 0};
    // Goes from the node up to the root, so each ancestor's transform is applied after those below
    // it.
    for (std::optional<AccessNodeId> at = id; at; at = parent(*at))
        if (const AccessTransform* t = nodes_.at(*at).get_as<AccessTransform>(AccessProp::transform))
            total = compose(t->m, total);
    const auto map = [&](double x, double y) {
        return std::array<double, 2>{total[0] * x + total[2] * y + total[4], total[1] * x + total[3] * y + total[5]};
    };
    // All four corners are needed because a rotation can make any of them the extreme. A quarter
    // turn {0, 1, -1, 0, 0, 0} takes the rectangle 0,0 to 4,2 into -2,0 to 0,4.
    const std::array<std::array<double, 2>, 4> corners{map(bounds->x0, bounds->y0), map(bounds->x1, bounds->y0),
                                                       map(bounds->x0, bounds->y1), map(bounds->x1, bounds->y1)};
    AccessRect out{corners[0][0], corners[0][1], corners[0][0], corners[0][1]};
    for (const auto& [x, y] : corners) {
        out.x0 = std::min(out.x0, x);
        out.y0 = std::min(out.y0, y);
        out.x1 = std::max(out.x1, x);
        out.y1 = std::max(out.y1, y);
    }
    return out;
}

}  // namespace vorla
