#pragma once
// FocusState: the widget with the keyboard focus and, when it is a text field, its caret
// offset and optional selection anchor (byte offsets into its text).

#include <cstdint>
#include <optional>

#include "vorla-ui/ui/widget_id.hpp"

namespace vorla {

struct FocusState {
    std::optional<WidgetId> focused;
    std::uint64_t caret = 0;
    std::optional<std::uint64_t> anchor;
};

}  // namespace vorla
