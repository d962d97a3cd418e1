// The node table and the tree queries of the Ui.

#include <algorithm>

#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

bool Ui::contains(WidgetId id) const {
    return nodes_->contains(id);
}

// The id is checked before the lookup, and `where` is passed on so that a failure is reported with
// the place given by the caller.
WidgetNode& Ui::node(WidgetId id, Where where) {
    if (!nodes_->contains(id)) [[unlikely]]
        fail_stale_widget(id, where);
    return nodes_->at(id);
}

const WidgetNode& Ui::node(WidgetId id, Where where) const {
    if (!nodes_->contains(id)) [[unlikely]]
        fail_stale_widget(id, where);
    return nodes_->at(id);
}

std::optional<WidgetId> Ui::parent(WidgetId id, Where where) const {
    const WidgetId parent = node(id, where).parent;
    if (parent.is_none()) return std::nullopt;
    return parent;
}

// Returns the node's own list, not a copy. Copy it before a loop that adds or removes children.
const std::vector<WidgetId>& Ui::children(WidgetId id, Where where) const {
    return node(id, where).children;
}

// Lists the widget itself first, then each child followed by its whole subtree, using a stack of
// its own instead of recursion.
std::vector<WidgetId> Ui::subtree(WidgetId id, Where where) const {
    std::vector<WidgetId> out;
    std::vector<WidgetId> stack{id};
    while (!stack.empty()) {
        const WidgetId next = stack.back();
        stack.pop_back();
        out.push_back(next);
        const std::vector<WidgetId>& kids = node(next, where).children;
        // Pushed in reverse because the last one pushed is popped first: children A, B go on as B,
        // A, so A and its descendants come out before B.
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

// Tells whether b is a itself or lies above it; the possible ancestor is the second argument.
bool Ui::is_ancestor(WidgetId a, WidgetId b, Where where) const {
    if (a == b) return true;
    for (WidgetId at = node(a, where).parent; !at.is_none(); at = node(at, where).parent)
        if (at == b) return true;
    return false;
}

// Keeps the order of `ids`, one entry for each, duplicates included.
std::vector<std::uint64_t> Ui::layout_nodes_of(std::span<const WidgetId> ids, Where where) const {
    std::vector<std::uint64_t> out;
    out.reserve(ids.size());
    for (WidgetId id : ids)
        out.push_back(node(id, where).layout_node);
    return out;
}

WidgetId Ui::insert_node(WidgetNode node) {
    return nodes_->insert(std::make_unique<WidgetNode>(std::move(node)));
}

void Ui::free_node(WidgetId id, Where where) {
    if (!nodes_->contains(id)) [[unlikely]]
        fail_stale_widget(id, where);
    nodes_->free(id);
    forget_widget_state(id);
}

const std::vector<WidgetId>& Ui::open_popups() const {
    return layers_->open_popups;
}

std::uint32_t Ui::live_widgets() const {
    return nodes_->live_count();
}

}  // namespace vorla
