#pragma once
// RebuildState: the state of a running keyed rebuild; the Ui holds one only while a rebuild
// runs. Widget building records here what it built; the matching of old widgets keeps its
// indexes beside these.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "vorla-ui/ui/widget_id.hpp"
#include "vorla-ui/ui/widget_id_set.hpp"

namespace vorla {

// A parent's children as they were when the rebuild first built under it: the candidates
// that its builds are matched against. Later builds under the parent are not candidates.
struct OldChildren {
    std::vector<WidgetId> plain;   // unkeyed children that are not open popups, in child order
    std::vector<WidgetId> popups;  // unkeyed open popups, in child order
    // Keyed children in child order, each key's children chained in that order.
    std::vector<WidgetId> keyed;
    std::vector<std::uint32_t> next_with_key;  // per keyed child; no_next ends a chain
    std::unordered_map<std::uint64_t, std::uint32_t> first_with_key;
    // How many unkeyed widgets were built under the parent in this rebuild, by class.
    std::uint64_t plain_built = 0;
    std::uint64_t popups_built = 0;

    static constexpr std::uint32_t no_next = 0xFFFFFFFFu;
};

struct RebuildState {
    std::vector<WidgetId> popups_opened;  // in opening order
    WidgetIdSet created;
    WidgetIdSet reused;
    std::vector<WidgetId> reused_in_order;  // the members of `reused`, in matching order
    // By parent; none stands for the top level, where the root lives.
    std::unordered_map<WidgetId, OldChildren, WidgetIdHash> old_children;
    // Each parent's children built in this rebuild, new and re-used, in build order.
    std::unordered_map<WidgetId, std::vector<WidgetId>, WidgetIdHash> built_children;
    std::optional<WidgetId> saved_root;
    bool next_is_popup = false;  // set by Ui::popup, taken by the next build
};

}  // namespace vorla
