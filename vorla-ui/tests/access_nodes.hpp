#pragma once
// The accessibility nodes of a laid-out Ui's main tree as one update builds them, found by
// the widget they stand for; and a mirror's nodes with text node ids by place, to compare a
// tree kept through edits with a fresh one.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorla-ui/access_node.hpp"
#include "vorla-ui/ui/access/access_tree_mirror.hpp"
#include "vorla-ui/ui/access_ids.hpp"
#include "vorla-ui/ui/access_state.hpp"
#include "vorla-ui/ui/ui.hpp"
#include "vorla-ui/ui/ui_internal.hpp"

namespace vorla::testing {

struct AccessNodes {
    std::vector<AccessRecord> records;

    explicit AccessNodes(Ui& ui) {
        if (!ui.root()) return;
        AccessBuild pass = AccessBuild::begin(UiInternal::access_state(ui));
        ui.build_access_node(*ui.root(), Point{}, records, pass);
        pass.finish(UiInternal::access_state(ui));
    }

    const AccessNode& of(WidgetId id) const {
        const auto at = std::ranges::find(records, access_widget_id(id), &AccessRecord::id);
        EXPECT_NE(at, records.end()) << "no node for " << id;
        static const AccessNode none;
        return at == records.end() ? none : at->node;
    }
    // The property as text, "(unset)" when the node does not hold it.
    std::string text(WidgetId id, AccessProp key) const {
        return access_property_text(of(id), key).value_or("(unset)");
    }
};

// The mirror's nodes with the ids of text nodes (whose keys depend on the edits that made
// them) replaced by their place in a walk from the root, and every reference to them too.
inline std::unordered_map<AccessNodeId, AccessNode> text_ids_by_place(const AccessTreeMirror& mirror) {
    std::unordered_map<AccessNodeId, AccessNodeId> place;
    std::vector<AccessNodeId> stack{access_root_id};
    while (!stack.empty()) {
        const AccessNodeId id = stack.back();
        stack.pop_back();
        if ((id & 0xC000000000000000ull) == access_text_bit) place.emplace(id, access_text_bit | place.size());
        const AccessNode* node = mirror.node(id);
        if (const auto* children = node ? node->get_as<std::vector<AccessNodeId>>(AccessProp::children) : nullptr)
            stack.insert(stack.end(), children->rbegin(), children->rend());
    }
    const auto moved = [&](AccessNodeId id) {
        const auto at = place.find(id);
        return at == place.end() ? id : at->second;
    };
    std::unordered_map<AccessNodeId, AccessNode> out;
    for (const auto& [id, kept] : mirror.nodes()) {
        AccessNode node = kept;
        if (const auto* children = node.get_as<std::vector<AccessNodeId>>(AccessProp::children)) {
            std::vector<AccessNodeId> ids = *children;
            std::ranges::transform(ids, ids.begin(), moved);
            node.set(AccessProp::children, std::move(ids));
        }
        for (const AccessProp key : {AccessProp::next_on_line, AccessProp::previous_on_line})
            if (const auto* ref = node.get_as<AccessNodeRef>(key)) node.set(key, AccessNodeRef{moved(ref->id)});
        if (const auto* selection = node.get_as<AccessTextSelection>(AccessProp::text_selection)) {
            AccessTextSelection s = *selection;
            s.anchor.node = moved(s.anchor.node);
            s.focus.node = moved(s.focus.node);
            node.set(AccessProp::text_selection, s);
        }
        out.emplace(moved(id), std::move(node));
    }
    return out;
}

}  // namespace vorla::testing
