#pragma once
// RemovalState: the room Ui::remove works in, kept between calls, since every rebuild ends in
// one removal.

#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct RemovalState {
    std::vector<WidgetId> topmost;  // the given widgets none of whose ancestors is given
    std::vector<WidgetId> removed;  // their subtrees, parents before children
    std::vector<WidgetId> parents;  // the topmost widgets' parents
    std::vector<WidgetId> stack;
};

}  // namespace vorla
