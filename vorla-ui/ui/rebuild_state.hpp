#pragma once
// RebuildState: the state of a running keyed rebuild; the Ui holds one only while a rebuild
// runs. Widget building records here what it built; the matching of old widgets keeps its
// indexes beside these.

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct RebuildState {
    std::vector<WidgetId> popups_opened;  // in opening order
    std::unordered_set<WidgetId, WidgetIdHash> created;
    // Each parent's children built in this rebuild, new and re-used, in build order.
    std::unordered_map<WidgetId, std::vector<WidgetId>, WidgetIdHash> built_children;
    std::optional<WidgetId> saved_root;
    bool next_is_popup = false;  // set by Ui::popup, taken by the next build
};

}  // namespace vorla
