/*
 * Searches, sorts and flattens a tree of items by recursion over the child lists. Flattening
 * writes two parallel lists, rows and their paths, in which a parent always stands before its
 * descendants. A path names its parent by row number, so rows may only be taken off the end while
 * the lists grow.
 */
#include "vorla-ui/widgets/tree_item.hpp"

#include <algorithm>

namespace vorla {

// The pointer leads into the given items and is good only until they are changed or moved.
const TreeItem* TreeItem::find(std::span<const TreeItem> items, std::uint64_t id) {
    for (const TreeItem& item : items) {
        if (item.id == id) return &item;
        if (const TreeItem* below = find(item.children, id)) return below;
    }
    return nullptr;
}

bool TreeItem::locate(std::uint64_t wanted) const {
    return id == wanted || find(children, wanted) != nullptr;
}

bool TreeItem::matches_below(const TreeFilter& accepts) const {
    if (accepts(*this)) return true;
    return std::ranges::any_of(children,
                               [&](const TreeItem& child) { return child.matches_below(accepts); });
}

bool TreeItem::collect_visible(std::span<const TreeItem> items, std::uint64_t depth,
                               std::optional<std::uint64_t> parent, const VisibleRules& rules,
                               std::vector<TreeRow>& rows, std::vector<TreeRowPath>& paths) {
    const bool filtering = rules.filter && *rules.filter;
    bool kept = false;
    for (std::uint64_t index = 0; index < items.size(); ++index) {
        const TreeItem& item = items[index];
        const std::size_t at = rows.size();
        rows.push_back({item.id, depth, item.expandable(), false});
        paths.push_back({parent, index});

        if (!filtering) {
            kept = true;
            if (!rules.expanded.contains(item.id)) continue;
            // An expanded item with nothing loaded gets one placeholder row, a level deeper, with
            // the item's own id and path.
            if (item.has_children && item.children.empty()) {
                rows.push_back({item.id, depth + 1, false, true});
                paths.push_back({parent, index});
            } else {
                (void)collect_visible(item.children, depth + 1, at, rules, rows, paths);
            }
            continue;
        }

        // Matches below show their ancestors expanded, whatever the expanded ids say; the
        // filter is not asked about an item that keeps descendants.
        std::size_t keep = at;
        // The item's row is already in place and is cut off again if unneeded. For A at row 0 with
        // children B, rejected, and C, accepted, B's row is added and removed, C takes row 1 with
        // path {0, 1}, and A keeps both rows.
        if (collect_visible(item.children, depth + 1, at, rules, rows, paths))
            keep = rules.collapsed_while_filtering.contains(item.id) ? at + 1 : rows.size();
        else if ((*rules.filter)(item))
            keep = at + 1;
        // A collapsed item still counts as kept, so its ancestors stay visible.
        if (keep > at) kept = true;
        rows.resize(keep);
        paths.resize(keep);
    }
    return kept;
}

namespace {

constexpr std::size_t insertion_sort_limit = 20;

// Both branches are stable: the insertion sort swaps only when the order is strictly less, so
// equal items keep their sequence.
void sort_level(std::vector<TreeItem>& items, const TreeOrder& order) {
    if (items.size() <= insertion_sort_limit) {
        for (std::size_t i = 1; i < items.size(); ++i)
            for (std::size_t j = i; j > 0 && order(items[j], items[j - 1]); --j)
                std::swap(items[j], items[j - 1]);
    } else {
        std::ranges::stable_sort(items, order);
    }
}

}  // namespace

void TreeItems::sort_all(std::vector<TreeItem>& items, const TreeOrder& order) {
    sort_level(items, order);
    for (TreeItem& item : items) sort_all(item.children, order);
}

// Adds to the set without clearing it; a caller wanting only this tree's ids empties it first.
void TreeItems::collect_ids(std::span<const TreeItem> items, ItemIdSet& ids) {
    for (const TreeItem& item : items) {
        ids.insert(item.id);
        collect_ids(item.children, ids);
    }
}

}  // namespace vorla
