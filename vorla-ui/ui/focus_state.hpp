#pragma once
// FocusState: the widget with the keyboard focus and, when it is a text field, its caret
// offset and optional selection anchor (byte offsets into its text); the text input being
// edited (the focused widget when it is one), the focused link of a rich text, and whether
// the focus ring shows.

#include <cstdint>
#include <optional>
#include <vector>

#include "vorla-ui/widget_id.hpp"

namespace vorla {

struct FocusState {
    std::optional<WidgetId> focused;
    std::uint64_t caret = 0;
    std::optional<std::uint64_t> anchor;
    std::optional<WidgetId> edited;
    std::uint32_t focused_link = 0;
    bool focus_visible = false;
    std::vector<WidgetId> modal_scope;  // Ui::modal_scope's answer, kept between calls
};

}  // namespace vorla
