#pragma once
// TreeItem: one node of a tree view's items, owned by its parent (or the owner's top-level
// list), and the flat rows a tree of them shows. Rows are derived: they are made again from
// the items and the id sets that say what is expanded, so nothing in a row outlives a change
// of the items but its item id.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace vorla {

struct TreeItem;

// Only the items it accepts, and their ancestors, are shown while a filter is set.
using TreeFilter = std::function<bool(const TreeItem&)>;
// A strict less-than over items; every level of the items is sorted stably by it.
using TreeOrder = std::function<bool(const TreeItem&, const TreeItem&)>;

// One visible row. A loading row stands under an expanded item whose children are still to
// be loaded and carries that item's id.
struct TreeRow {
    std::uint64_t id = 0;
    std::uint64_t depth = 0;
    bool expandable = false;
    bool loading = false;

    bool operator==(const TreeRow&) const = default;
};

// Where a row's item sits: its parent's row (none at the top level) and its index among its
// siblings. A loading row has its item's path.
struct TreeRowPath {
    std::optional<std::uint64_t> parent;
    std::uint64_t index = 0;

    bool operator==(const TreeRowPath&) const = default;
};

using ItemIdSet = std::unordered_set<std::uint64_t>;

// What decides the rows besides the items: the expanded ids when no filter is set, the
// filter with the items collapsed while it is set.
struct VisibleRules {
    const ItemIdSet& expanded;
    const ItemIdSet& collapsed_while_filtering;
    const TreeFilter* filter = nullptr;  // none or empty: no filter
};

struct TreeItem {
    std::string label;
    std::vector<TreeItem> children;
    std::uint64_t id = 0;
    // The item may have children that are not loaded yet: it shows an expander regardless.
    bool has_children = false;

    bool expandable() const { return has_children || !children.empty(); }

    // The first item with the id, depth first, an item before its children; none.
    static const TreeItem* find(std::span<const TreeItem> items, std::uint64_t id);
    // Whether the item or one of its descendants has the id.
    bool locate(std::uint64_t id) const;
    // Whether the filter accepts the item or any of its descendants.
    bool matches_below(const TreeFilter& filter) const;

    // Appends the rows and paths of `items` (siblings at `depth` under the row `parent`) by
    // the rules; answers whether any of them kept a row.
    static bool collect_visible(std::span<const TreeItem> items, std::uint64_t depth,
                                std::optional<std::uint64_t> parent, const VisibleRules& rules,
                                std::vector<TreeRow>& rows, std::vector<TreeRowPath>& paths);
};

struct TreeItems {
    // Stable-sorts the list and, in the same way, every child list below it.
    static void sort_all(std::vector<TreeItem>& items, const TreeOrder& order);
    // Inserts every id of the tree.
    static void collect_ids(std::span<const TreeItem> items, ItemIdSet& ids);
};

}  // namespace vorla
