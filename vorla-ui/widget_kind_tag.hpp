#pragma once
// WidgetKindTag: which kind a widget is, without its content, for the style rules that differ
// by kind.

#include <cstdint>

namespace vorla {

// The tag of each kind; the index of its alternative in WidgetKind.
enum class WidgetKindTag : std::uint8_t {
    panel,
    label,
    rich_text,
    button,
    checkbox,
    text_input,
    image,
    slider,
    custom,
    icon,
    splitter,
};

}  // namespace vorla
