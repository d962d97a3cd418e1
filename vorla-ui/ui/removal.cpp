// Widget removal: the only way a widget ends. Removal is immediate: when Ui::remove returns,
// no removed widget is in the tree, its slot is free, every handle of it is stale, and no
// table, reference or list of the Ui names it. An area that keeps per-widget state adds one
// line to forget_widget_state; one that keeps a reference adds one to forget_references.

#include <algorithm>
#include <utility>

#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/node_table.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_id_set.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

template <class T>
void erase_removed(std::vector<T>& list, const WidgetIdSet& removed) {
    std::erase_if(list, [&removed](WidgetId id) { return removed.contains(id); });
}

void clear_if_removed(std::optional<WidgetId>& reference, WidgetId removed) {
    if (reference == removed) reference.reset();
}

}  // namespace

void Ui::remove(WidgetId id) {
    remove(std::span<const WidgetId>(&id, 1));
}

void Ui::remove(std::span<const WidgetId> ids) {
    WidgetIdSet live;
    for (const WidgetId id : ids)
        if (contains(id)) live.insert(id);
    if (live.empty()) return;

    // Only widgets none of whose ancestors is given; each goes with its subtree.
    std::vector<WidgetId> topmost;
    WidgetIdSet removed;
    for (const WidgetId id : ids) {
        if (!live.contains(id) || removed.contains(id)) continue;
        bool below_given = false;
        for (WidgetId at = node(id).parent; !at.is_none() && !below_given; at = node(at).parent)
            below_given = live.contains(at);
        if (below_given) continue;
        topmost.push_back(id);
        removed.insert(id);
    }

    mark_frame();
    leave_behind(topmost);
    layout_pass_->child_ranges.invalidate_all();

    std::vector<WidgetId> subtrees;
    for (const WidgetId id : topmost)
        append_subtree(id, subtrees);
    removed.reserve(subtrees.size());
    for (const WidgetId id : subtrees)
        removed.insert(id);

    // Each parent's lists are rewritten once, however many of its children go.
    WidgetIdSet parents_done;
    for (const WidgetId id : topmost) {
        const WidgetId parent = node(id).parent;
        if (parent.is_none() || !parents_done.insert(parent)) continue;
        WidgetNode& record = node(parent);
        erase_removed(record.children, removed);
        layout_tree_->set_children(record.layout_node, layout_nodes_of(record.children));
    }

    for (const WidgetId id : subtrees) {
        if (node(id).secret) forget_text_state(id);
        layout_tree_->remove(node(id).layout_node);
        free_node(id);
        forget_references(id);
    }
    forget_in_lists(removed);
}

void Ui::append_subtree(WidgetId id, std::vector<WidgetId>& out) {
    std::vector<WidgetId>& stack = scratch_stack_;
    stack.assign(1, id);
    while (!stack.empty()) {
        const WidgetId next = stack.back();
        stack.pop_back();
        out.push_back(next);
        const std::vector<WidgetId>& kids = node(next).children;
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}

void Ui::forget_widget_state(WidgetId id) {
    widget_tables_->remove(id);
    hooks_->forget(id);
    forget_text_state(id);
    custom_widgets_->vacate(id);
    forget_layout_pass_state(id);
}

// The layout pass's per-widget tables.
void Ui::forget_layout_pass_state(WidgetId id) {
    layout_pass_->rects.vacate(id);
}

// Runs after the widget's slot is freed: what a reference kept with the id goes with it.
void Ui::forget_references(WidgetId id) {
    if (focus_->focused == id) set_focus(std::nullopt);
    if (input_->last_press.widget == id) input_->last_press = LastPress{};
    clear_if_removed(input_->last_changed_field, id);
    clear_if_removed(layers_->tooltip, id);
    clear_if_removed(layers_->touch_selection, id);
    if (root_ == id) root_.reset();
}

void Ui::forget_in_lists(const WidgetIdSet& removed) {
    forget_pending_events(removed);
    erase_removed(build_->drag_handles, removed);
    erase_removed(build_->safe_area, removed);
    erase_removed(layers_->open_popups, removed);
    for (const WidgetId id : build_->drag_handles)
        if (auto* splitter = std::get_if<SplitterContent>(&node(id).content);
            splitter && removed.contains(splitter->target))
            splitter->target = WidgetId::none();
}

}  // namespace vorla
