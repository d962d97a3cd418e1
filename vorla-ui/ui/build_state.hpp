#pragma once
// BuildState: what widget building keeps between build calls: the key that the next built
// widget takes, the drag handles that hit testing checks before anything else, and the widgets
// whose paddings follow the window's insets.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct BuildState {
    std::optional<std::uint64_t> pending_key;
    std::vector<WidgetId> drag_handles;  // sliders and splitters, in build order
    std::vector<WidgetId> safe_area;     // widgets with a safe-area side, in build order
};

}  // namespace vorla
