// The keyed rebuild: the pending key, the matching of built widgets to the widgets of the
// previous pass, and the end of a rebuild, which puts children in build order and removes
// what was not built again.

#include <algorithm>
#include <utility>

#include "vorla-ui/base/invariant.hpp"
#include "vorla-ui/ui/build_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_tree.hpp"
#include "vorla-ui/ui/rebuild_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"
#include "vorla-ui/ui/widget_kind.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

// Lets widgets built again keep their identity by matching them with the widgets of the previous
// pass. The order is begin_rebuild, then set_pending_key and match_rebuilt_widget while widgets
// are built, then end_rebuild; all share one RebuildState. On its first use in a rebuild, a
// parent's old children are sorted here into keyed, popup and plain lists, and matching draws only
// from these. A failed match answers nullopt, and end_rebuild removes old children that were not
// built again.
ParentRecord& old_children_of(Ui& ui, WidgetId parent) {
    ParentRecord& record = UiInternal::rebuild_state(ui)->record(parent);
    if (record.indexed) return record;
    record.indexed = true;

    // A snapshot: what is built under the parent from now on is no candidate.
    std::span<const WidgetId> children;
    // This local copy must live as long as the span made from it below.
    const std::optional<WidgetId> root = ui.root();
    if (!parent.is_none())
        children = ui.node(parent).children;
    else if (root)
        children = std::span<const WidgetId>(&*root, 1);
    const Layers& layers = UiInternal::layers(ui);
    for (const WidgetId child : children) {
        // These two popups are no candidates, so a built widget cannot take one over.
        if (child == layers.tooltip || child == layers.touch_selection) continue;
        const WidgetNode& old = ui.node(child);
        if (old.key) {
            // Entries with the same key form a chain of indices into keyed. Keys 7, 9, 7 give
            // first_with_key[7] = 0 and next_with_key = {2, no_next, no_next}.
            const auto index = static_cast<std::uint32_t>(record.keyed.size());
            record.keyed.push_back(child);
            record.next_with_key.push_back(ParentRecord::no_next);
            const auto [first, fresh] = record.first_with_key.try_emplace(*old.key, index);
            if (!fresh) {
                std::uint32_t last = *first;
                // Appending at the end of the chain keeps equal keys in their old child order.
                while (record.next_with_key[last] != ParentRecord::no_next)
                    last = record.next_with_key[last];
                record.next_with_key[last] = index;
            }
        } else if (std::find(layers.open_popups.begin(), layers.open_popups.end(), child) !=
                   layers.open_popups.end()) {
            record.popups.push_back(child);
        } else {
            record.plain.push_back(child);
        }
    }
    return record;
}

}  // namespace

Ui& Ui::set_pending_key(std::uint64_t key) {
    // A key belongs to the next widget built; a second one before that would silently replace the
    // first.
    if (build_->pending_key)
        broken_invariant("Ui::key called again before a widget took the previous key");
    build_->pending_key = key;
    return *this;
}

void Ui::begin_rebuild() {
    if (rebuild_) broken_invariant("a rebuild cannot start inside another");
    // The state of the last rebuild is used again if there is one; end_rebuild clears it before
    // putting it aside.
    rebuild_ = spare_rebuild_ ? std::move(spare_rebuild_) : std::make_unique<RebuildState>();
    // Kept so that end_rebuild can remove the old root if another one has taken its place.
    rebuild_->saved_root = root_;
}

std::optional<WidgetId> Ui::match_rebuilt_widget(std::optional<WidgetId> parent,
                                                 std::optional<std::uint64_t> key,
                                                 WidgetKindTag kind, bool popup) {
    RebuildState& state = *rebuild_;
    // A parent created in this rebuild had no children before, so nothing can match.
    if (parent && state.created.contains(*parent)) return std::nullopt;
    ParentRecord& old = old_children_of(*this, parent.value_or(WidgetId::none()));

    // The set keeps a widget from being matched twice; the list gives end_rebuild the parents to
    // clean up.
    auto take = [&state](WidgetId found) {
        state.reused.insert(found);
        state.reused_in_order.push_back(found);
        return found;
    };
    if (key) {
        const std::uint32_t* first = old.first_with_key.find(*key);
        if (!first) return std::nullopt;
        // Widgets that share a key are handed out in turn: the second one built with key 7 gets
        // the second old one. A candidate of another kind is passed over.
        for (std::uint32_t at = *first; at != ParentRecord::no_next; at = old.next_with_key[at]) {
            const WidgetId candidate = old.keyed[at];
            if (kind_tag(node(candidate).content) != kind || state.reused.contains(candidate))
                continue;
            return take(candidate);
        }
        return std::nullopt;
    }

    const std::vector<WidgetId>& list = popup ? old.popups : old.plain;
    // The position advances even when the match fails, so one changed kind does not shift the
    // rest: label, button, label rebuilt as label, slider, label still matches the first and
    // third. Popups count separately, so opening one moves no plain widget.
    const std::uint64_t position = popup ? old.popups_built++ : old.plain_built++;
    if (position >= list.size()) return std::nullopt;
    const WidgetId candidate = list[position];
    if (kind_tag(node(candidate).content) != kind || state.reused.contains(candidate))
        return std::nullopt;
    return take(candidate);
}

void Ui::end_rebuild() {
    wiping_secrets([&] {
        if (!rebuild_) broken_invariant("a rebuild in progress");
        // Moved out first, so that rebuild_ is empty and the removals below run with no rebuild in
        // progress.
        std::unique_ptr<RebuildState> state = std::move(rebuild_);
        if (std::exchange(build_->pending_key, std::nullopt))
            broken_invariant(
                "Ui::key was called at the end of the rebuild, with no widget built after it");

        // Children in build order, those not built again behind them. An unchanged rebuild built
        // exactly the current list, which is then left as it is.
        WidgetIdSet& built_here = state->scratch;
        for (const ParentRecord& record : state->records()) {
            if (record.parent.is_none() || !contains(record.parent)) continue;
            const std::vector<WidgetId>& built = record.built;
            std::vector<WidgetId>& children = node(record.parent).children;
            // It is enough that the built widgets lead the list: children {1, 2, 3} with built {1,
            // 2} stay as they are, and 3 already stands behind them for removal.
            if (children.size() >= built.size() &&
                std::equal(built.begin(), built.end(), children.begin()))
                continue;
            built_here.clear();
            for (const WidgetId id : built)
                built_here.insert(id);
            // Children {1, 2, 3} with built {3, 1} become {3, 1, 2}.
            std::vector<WidgetId> order = built;
            for (const WidgetId id : children)
                if (!built_here.contains(id)) order.push_back(id);
            if (order == children) continue;
            // The layout tree gets the same order as the widget list; the two must agree.
            layout_tree_->set_children(node(record.parent).layout_node, layout_nodes_of(order));
            children = std::move(order);
        }

        // What a re-used widget had before and was not built under it again goes, except below
        // widgets that were not built again themselves.
        std::vector<WidgetId>& reused = state->reused_in_order;
        // Sorting makes the order of removal follow the ids rather than the order of matching.
        std::sort(reused.begin(), reused.end());
        std::vector<WidgetId>& removal = state->removal;
        for (const WidgetId id : reused) {
            if (!contains(id)) continue;
            const std::vector<WidgetId>& children = node(id).children;
            const ParentRecord* record = state->find(id);
            // Relies on the reordering above: the first built.size() children are the ones to
            // keep. A re-used widget with no record had nothing built under it, so all its
            // children go.
            const std::size_t kept = record ? record->built.size() : 0;
            removal.insert(removal.end(), children.begin() + static_cast<std::ptrdiff_t>(kept),
                           children.end());
        }

        // Must come before the removal, while the old widgets still exist. It is skipped when
        // motion is off or no widget was created that could take over.
        if (!removal.empty() && !motion_.reduce_motion && motion_.scale != 0.0f &&
            !state->created.empty())
            hand_over_keyed_widgets(removal, *state);
        remove(removal);
        forget_moved_away();

        // The old root may already be gone, hence the test with contains.
        if (const std::optional<WidgetId> saved = state->saved_root;
            saved && saved != root_ && contains(*saved))
            remove(*saved);

        // The list is made anew from the popups opened in this rebuild, in their opening order,
        // leaving out those removed above.
        std::vector<WidgetId>& open = layers_->open_popups;
        open.clear();
        for (const WidgetId id : state->popups_opened)
            if (contains(id)) open.push_back(id);

        state->clear();
        spare_rebuild_ = std::move(state);
    });
}

void Ui::remove_replaced_root(WidgetId old_root) {
    remove(old_root);
}

}  // namespace vorla
