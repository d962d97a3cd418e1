#pragma once
// StyleChange: one animated property that a restyle changed, with the value the node showed
// before, handed to widget motion so that the property moves instead of jumping.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vorla-ui/palette.hpp"

namespace vorla {

struct Style;
struct WidgetNode;

struct StyleChange {
    enum class Kind : std::uint8_t { background, text_color, border_color, opacity, offset };

    Kind kind = Kind::background;
    std::array<float, 4> old_value{};  // a colour's r g b a, the opacity, or the offset's x y

    bool operator==(const StyleChange&) const = default;
};

// At most one change per kind, in the order background, text colour, offset, border colour,
// opacity.
struct StyleChanges {
    std::array<StyleChange, 5> items;
    std::size_t count = 0;

    std::span<const StyleChange> view() const { return {items.data(), count}; }
};

// The properties that differ between two Styles (a float differs from a NaN too; a text colour
// that comes or goes counts), each with the node's value: a node without a text colour shows
// `theme_text`.
StyleChanges style_changes(const Style& old, const Style& now, const WidgetNode& node,
                           Rgba theme_text);

}  // namespace vorla
