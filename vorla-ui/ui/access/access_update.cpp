// Accessibility tree updates: each update rebuilds the nodes of the whole shown tree and hands
// on only those that differ from what the bridge was last given, so an idle interface costs a
// walk and no traffic. A fresh AccessState (access_tree, reset_access) has given nothing, so
// its first update is the whole tree with the tree data.

#include <memory>
#include <unordered_map>
#include <utility>

#include "vorla-ui/ui/access/tree_update.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/focus_state.hpp"
#include "vorla-ui/ui/layers.hpp"
#include "vorla-ui/ui/layout_pass_state.hpp"
#include "vorla-ui/ui/secret_stack_wipe.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/widget_node.hpp"

namespace vorla {

namespace {

using NodeIndex = std::unordered_map<AccessNodeId, const AccessNode*>;

NodeIndex access_nodes_by_id(const std::vector<AccessRecord>& records) {
    NodeIndex index;
    index.reserve(records.size());
    for (const AccessRecord& r : records) index.emplace(r.id, &r.node);
    return index;
}

// A menu's selected item is what the reader follows while the menu is open; the tooltip and
// the touch-selection handles never take the reader's focus.
AccessNodeId access_focus(const Ui& ui, const Layers& layers, const FocusState& focus,
                                 const NodeIndex& index) {
    const std::vector<WidgetId>& popups = ui.open_popups();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        const WidgetId popup = *it;
        if (!ui.shown(popup) || popup == layers.tooltip || popup == layers.touch_selection) continue;
        if (std::optional<AccessNodeId> selected = access_selected_descendant(ui, popup, index)) return *selected;
        break;
    }
    if (!focus.focused) return access_root_id;
    const WidgetId focused = *focus.focused;
    if (kind_tag(ui.node(focused).content) == WidgetKindTag::rich_text) {
        const AccessNodeId link = access_link_id(focused.slot, static_cast<std::uint16_t>(focus.focused_link));
        if (focus.focused_link <= 0xFFFF && index.contains(link)) return link;
    }
    const AccessNodeId own = access_widget_id(focused);
    return index.contains(own) ? own : access_root_id;
}

}  // namespace

TreeUpdate Ui::access_update() {
    return wiping_secrets([&]() -> TreeUpdate {
        AccessState& state = *access_;
        const bool sent_before = !state.sent.empty();
        AccessBuild build = AccessBuild::begin(state);
        build.shown_area = layout_pass_->viewport;

        AccessNode root(AccessRole::window);
        if (right_to_left()) root.set(AccessProp::text_direction, AccessTextDirection::right_to_left);
        std::vector<AccessRecord> records;
        std::vector<AccessNodeId> root_children;
        if (root_ && !node(*root_).hidden) {
            root_children.push_back(access_widget_id(*root_));
            build_access_node(*root_, Point{}, records, build);
        }
        if (const std::optional<AccessRecord>& announcement = announcement_node()) {
            root_children.push_back(announcement->id);
            records.push_back(*announcement);
        }
        root.set(AccessProp::children, std::move(root_children));
        records.push_back(AccessRecord{access_root_id, std::move(root)});

        TreeUpdate update;
        update.focus = access_focus(*this, *layers_, *focus_, access_nodes_by_id(records));

        std::unordered_map<AccessNodeId, AccessNode> sent;
        sent.reserve(records.size());
        for (AccessRecord& record : records) {
            const auto old = state.sent.find(record.id);
            if (!sent_before || old == state.sent.end() || !(old->second == record.node))
                update.nodes.push_back(record);
            sent.emplace(record.id, std::move(record.node));
        }
        for (AccessRecord& record : build.changed) update.nodes.push_back(std::move(record));

        build.finish(state);
        state.sent = std::move(sent);
        if (!sent_before) update.tree = TreeData{};
        return update;
    });
}

TreeUpdate Ui::access_tree() {
    reset_access();
    return access_update();
}

void Ui::reset_access() { access_ = std::make_unique<AccessState>(); }

}  // namespace vorla
