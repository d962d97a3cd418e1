// Widget removal: the only way a widget ends. Removal is immediate: when Ui::remove returns,
// no removed widget is in the tree, its slot is free, every handle of it is stale, and no
// table, reference or list of the Ui names it. An area that keeps per-widget state adds one
// line to forget_widget_state, one that keeps a reference one to forget_references, and one
// that keeps a list of widgets one to forget_in_lists.
//
// The widgets of one call are marked on their nodes while they go, so that membership costs
// no hashing; the lists, which hold only live widgets, drop what is no longer live.

#include <algorithm>
#include <utility>

#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/chord_state.hpp"
#include "vorla-ui/ui/custom_widget.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/input_refs.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/pointer_state.hpp"
#include "vorla-ui/ui/removal_state.hpp"
#include "vorla-ui/ui/side_table.hpp"
#include "vorla-ui/ui/text_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_event.hpp"
#include "vorla-ui/ui/widget_hooks.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"
#include "vorla-ui/ui/widget_tables.hpp"

namespace vorla {

namespace {

void clear_if_removed(std::optional<WidgetId>& reference, WidgetId removed) {
    if (reference == removed) reference.reset();
}

}  // namespace

void Ui::remove(WidgetId id) {
    remove(std::span<const WidgetId>(&id, 1));
}

void Ui::remove(std::span<const WidgetId> ids) {
    if (!removal_) removal_ = std::make_unique<RemovalState>();
    RemovalState& state = *removal_;
    state.topmost.clear();
    state.removed.clear();
    state.parents.clear();

    bool any = false;
    for (const WidgetId id : ids)
        if (contains(id)) {
            node(id).removing = true;
            any = true;
        }
    if (!any) return;
    const std::optional<WidgetId> focused_before = focus_->focused;

    // Only the given widgets none of whose ancestors is given; each goes with its subtree.
    for (const WidgetId id : ids) {
        if (!contains(id)) continue;
        bool below_given = false;
        for (WidgetId at = node(id).parent; !at.is_none() && !below_given; at = node(at).parent)
            below_given = node(at).removing;
        if (!below_given) state.topmost.push_back(id);
    }
    for (const WidgetId id : ids)
        if (contains(id)) node(id).removing = false;

    // The subtrees, parents before children; a widget given twice is listed once.
    std::size_t kept = 0;
    for (const WidgetId top : state.topmost) {
        if (node(top).removing) continue;
        state.topmost[kept++] = top;
        if (const WidgetId parent = node(top).parent; !parent.is_none())
            state.parents.push_back(parent);
        state.stack.assign(1, top);
        while (!state.stack.empty()) {
            const WidgetId next = state.stack.back();
            state.stack.pop_back();
            WidgetNode& record = node(next);
            record.removing = true;
            state.removed.push_back(next);
            state.stack.insert(state.stack.end(), record.children.rbegin(), record.children.rend());
        }
    }
    state.topmost.resize(kept);

    mark_frame();
    request_reveal_anchors(state.topmost);
    leave_behind(state.topmost);
    layout_pass_->child_ranges.invalidate_all();

    // Each parent's lists are rewritten once, however many of its children go.
    std::sort(state.parents.begin(), state.parents.end());
    state.parents.erase(std::unique(state.parents.begin(), state.parents.end()),
                        state.parents.end());
    for (const WidgetId parent : state.parents) {
        WidgetNode& record = node(parent);
        std::erase_if(record.children, [this](WidgetId child) { return node(child).removing; });
        layout_tree_->set_children(record.layout_node, layout_nodes_of(record.children));
    }

    for (const WidgetId id : state.removed) {
        if (node(id).secret) forget_text_state(id);
        layout_tree_->remove(node(id).layout_node);
        free_node(id);
        forget_references(id);
    }
    forget_in_lists();
    // The app hears of the focus the removal took away, although its widget is gone; the
    // events that named removed widgets were withdrawn above.
    if (focus_->focused != focused_before)
        push_pending_event(UiEvent::FocusChanged{*focused_before,
                                                 focus_->focused.value_or(WidgetId::none())});
}

void Ui::forget_widget_state(WidgetId id) {
    widget_tables_->remove(id);
    hooks_->forget(id);
    forget_text_state(id);
    custom_widgets_->vacate(id);
    forget_layout_pass_state(id);
}

// Runs after the widget's slot is freed: what a reference kept with the id goes with it.
void Ui::forget_references(WidgetId id) {
    if (focus_->focused == id) set_focus(std::nullopt);
    if (input_->last_press.widget == id) input_->last_press = LastPress{};
    clear_if_removed(input_->last_changed_field, id);
    clear_if_removed(layers_->tooltip, id);
    clear_if_removed(layers_->touch_selection, id);
    layers_->anchor_entries.vacate(id);
    pointer_->forget(id);
    if (input_->file_hover && input_->file_hover->target == id)
        input_->file_hover->target = WidgetId::none();
    if (chord_->capturing == id) cancel_chord_capture();
    if (root_ == id) root_.reset();
}

void Ui::forget_in_lists() {
    auto gone = [this](WidgetId id) { return !contains(id); };
    forget_pending_events();
    std::erase_if(build_->drag_handles, gone);
    std::erase_if(build_->safe_area, gone);
    std::erase_if(layers_->open_popups, gone);
    chord_->shortcuts.forget_scopes(gone);
    for (const WidgetId id : build_->drag_handles)
        if (auto* splitter = std::get_if<SplitterContent>(&node(id).content);
            splitter && !splitter->target.is_none() && !contains(splitter->target))
            splitter->target = WidgetId::none();
}

}  // namespace vorla
